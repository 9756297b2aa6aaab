#include "list/replaysearch.h"

#include "replay/playerinfo.h"
#include "replay/readablenames.h"
#include "replay/replayinfo.h"

#include <QRegularExpression>

#include "replay/threadsafepattern.h"

ReplaySearch::ReplaySearch(const QString &text)
    : words(text.toCaseFolded().split(
          threadSafePattern(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption),
          Qt::SkipEmptyParts))
{
}

bool ReplaySearch::matchesText(const QString &searchText) const
{
    for (const QString &word : words) {
        if (!searchText.contains(word))
            return false;
    }
    return true;
}

bool ReplaySearch::matches(const ReplayInfo &replay) const
{
    return isEmpty() || matchesText(searchText(replay));
}

QString ReplaySearch::searchText(const ReplayInfo &replay)
{
    // A line break between fields, so that no word matches across two;
    // no word holds one.
    const QChar apart = QLatin1Char('\n');
    QString text = replay.fileName + apart + replay.gameName + apart + replay.mapName + apart
        + ReadableNames::map(replay.mapName);
    for (const PlayerInfo *player : replay.players) {
        const int race = player->raceIndex();
        text += apart + player->name + apart + player->race;
        if (race != 0) {
            text += apart + player->raceAbbreviation() + apart + ReadableNames::raceEnglish(race) + apart
                + ReadableNames::raceRussian(race);
        }
    }
    return text.toCaseFolded();
}
