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
