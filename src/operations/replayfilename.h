#ifndef VELKARO_REPLAYFILENAME_H
#define VELKARO_REPLAYFILENAME_H

#include <QString>

#include "operations/operationresult.h"

// The file name a replay gets after its in-game name:
//   folder/<playerCount>P_<sanitised game name><kept suffix>.rec
// The sanitised name has every character that is not a letter, a number, a
// combining mark or "_" replaced by "_". The kept suffix preserves a
// numbered stamp: for "replay.2011-05-20.18-30.rec" it is ".2011-05-20.18-30"
// (the part behind the first ".", cut at "-", is digits only, or empty);
// otherwise it is empty. Empty for a player count outside 1 to 8, so that no
// name made begins with "-" or ".".
QString newReplayFilePath(const QString &folder, const QString &fileName,
                          const QString &gameName, int playerCount);

// The two pieces of that rule.
QString sanitisedGameName(const QString &gameName);
QString keptFileNameSuffix(const QString &fileName);

// Renames `from` to `to` in place, in one step that never replaces any
// entry (a link, one that leads nowhere too, counts as an entry). Done with
// `path` = to, TargetExists, WriteFailed, or BadPlayerCount for an empty
// `to` (no name could be made).
OperationResult renameReplayFile(const QString &from, const QString &to);

#endif
