/*
 * Turns the stored race identifier and slot number of a player into the short forms shown to
 * people. raceIndex() looks the identifier up in one table, and raceAbbreviation() reads the same
 * table at the index it gets back. Row order therefore fixes the numbers that callers receive, and
 * other tables indexed by them must keep it.
 */
#include "replay/playerinfo.h"

#include <QLatin1String>

#include <iterator>

namespace {
struct Race
{
    QLatin1String identifier;
    QLatin1String abbreviation;
};

// Index 0 stands for every race outside the list.
const Race races[] = {
    { QLatin1String(), QLatin1String("BD") },
    { QLatin1String("space_marine_race"), QLatin1String("SM") },
    { QLatin1String("ork_race"), QLatin1String("OR") },
    { QLatin1String("eldar_race"), QLatin1String("EL") },
    { QLatin1String("chaos_marine_race"), QLatin1String("CM") },
    { QLatin1String("dark_eldar_race"), QLatin1String("DE") },
    { QLatin1String("necron_race"), QLatin1String("NE") },
    { QLatin1String("sisters_race"), QLatin1String("SB") },
    { QLatin1String("tau_race"), QLatin1String("TE") },
    { QLatin1String("guard_race"), QLatin1String("IG") },
};
}

int PlayerInfo::raceIndex() const
{
    if (race.isEmpty())
        return 0;
    const QString lower = race.toLower();
    // Starts at 1 because entry 0 has no identifier to compare with. "Ork_Race" is lowered to
    // "ork_race", matches the third row and gives 2.
    for (int i = 1; i < int(std::size(races)); ++i) {
        if (lower == races[i].identifier)
            return i;
    }
    return 0;
}

QString PlayerInfo::raceAbbreviation() const
{
    return races[raceIndex()].abbreviation;
}

QString PlayerInfo::slotTypeName() const
{
    switch (slotType) {
    case 0:
        return QStringLiteral("Host");
    case 1:
    case 3:
    case 11:
        return QStringLiteral("Computer");
    case 2:
        return QStringLiteral("OtherPlayer");
    case 4:
        return QStringLiteral("Spectator");
    default:
        return QStringLiteral("EmptySlot");
    }
}
