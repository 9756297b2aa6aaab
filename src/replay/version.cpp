#include "replay/version.h"

#include <QCoreApplication>

namespace Velkaro {
QString versionString()
{
    return QStringLiteral(VELKARO_VERSION);
}

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Ostmarch"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(VELKARO_ORG_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Dramwell"));
}
}
