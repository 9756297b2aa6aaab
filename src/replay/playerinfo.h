#ifndef VELKARO_PLAYERINFO_H
#define VELKARO_PLAYERINFO_H

#include <QString>

// One player slot of a replay, as stored in its player chunk.
class PlayerInfo
{
public:
    // 0 host, 1/3/11 computer, 2 other player, 4 spectator, else empty slot.
    int slotType = 0;
    QString name;
    // Counted from 1 (the file counts from 0).
    int team = 0;
    // Race identifier as stored, e.g. "space_marine_race".
    QString race;

    // 1..9 for the known races (letter case ignored), 0 for anything else.
    int raceIndex() const;
    // Two capital letters for the race, "BD" when it is not a known one.
    QString raceAbbreviation() const;
    // The slot type's name: "Host", "Computer", "OtherPlayer", "Spectator"
    // or "EmptySlot".
    QString slotTypeName() const;
};

#endif
