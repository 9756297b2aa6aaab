#ifndef VELKARO_GAMENAME_H
#define VELKARO_GAMENAME_H

#include <QString>

class PlayerInfo;

// Drops a clan tag from a player name. Five rules, in order: when the name
// (as the earlier rules left it) contains one of a rule's tags anywhere, the
// rule cuts its number of characters from the front of the name, once.
//   "Cg|" "AZ|" "sF|" "HG|" 3, "RuW|" 4, "SWS}{" "AZ | " 5, "Sugar_" 6,
//   "[TOXiC]" "{KILLA}" 7.
QString stripClanTag(const QString &name);

// The in-game name of a two-player replay: up to 7 characters of each
// stripped player name around a "V", the two race codes, the map initials:
// AlexandVBob|SM/OR|FC.
QString composeGameName(const PlayerInfo &first, const PlayerInfo &second,
                        const QString &mapInitials);

#endif
