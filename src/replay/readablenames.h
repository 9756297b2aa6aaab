#ifndef VELKARO_READABLENAMES_H
#define VELKARO_READABLENAMES_H

#include <QString>

// Names for people where the file stores identifiers: races and maps.
namespace ReadableNames {

// The race of PlayerInfo::raceIndex() `index` (1..9) as the game calls it,
// in English ("Space Marines") or in Russian ("Космодесант"). Empty for 0,
// a race outside the list.
QString raceEnglish(int index);
QString raceRussian(int index);

// A map's name without its player-count prefix and underscores, each word
// capitalised: "2p_fata_morgana" gives "Fata Morgana", "6pteam_streets_of_vogen"
// "Streets of Vogen". A name without a prefix keeps all its words.
QString map(const QString &mapName);

} // namespace ReadableNames

#endif
