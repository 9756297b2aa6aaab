#include "replay/version.h"

namespace Velkaro {
QString versionString()
{
    return QStringLiteral(VELKARO_VERSION);
}
}
