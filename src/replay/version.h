#ifndef VELKARO_VERSION_H
#define VELKARO_VERSION_H

#include <QString>

namespace Velkaro {
// The program's version as the build states it (e.g. "1.0.0.5").
QString versionString();

// Files the settings store and the per-user data folder under the same
// names for the window and the command line tool, so that both find the
// undo journal the other wrote. Call before the application object exists.
void setApplicationNames();
}

#endif
