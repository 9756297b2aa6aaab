#ifndef VELKARO_VERSION_H
#define VELKARO_VERSION_H

#include <QString>

namespace Velkaro {
// The program's version as the build states it (e.g. "1.0.0.5").
QString versionString();
}

#endif
