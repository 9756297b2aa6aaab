#include "replay/replayinfo.h"

#include <QStringList>

ReplayInfo::ReplayInfo(const QString &filePath)
    : filePath(filePath)
{
}

ReplayInfo::~ReplayInfo()
{
    qDeleteAll(players);
}

QString ReplayInfo::mapInitials() const
{
    const QStringList parts = mapName.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    QString initials;
    for (int i = 1; i < parts.size(); ++i) {
        if (!parts.at(i).isEmpty())
            initials += parts.at(i).at(0).toUpper();
    }
    return initials;
}

QString ReplayInfo::versionText() const
{
    if (edition == DefinitiveEdition)
        return QStringLiteral("DE");
    switch (version) {
    case 9:
        return QStringLiteral("1.2");
    case 10:
        return QStringLiteral("1.3");
    default:
        return QString();
    }
}

QString ReplayInfo::editionText() const
{
    return edition == DefinitiveEdition ? QStringLiteral("DE") : QStringLiteral("Soulstorm");
}
