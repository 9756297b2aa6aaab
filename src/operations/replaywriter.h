#ifndef VELKARO_REPLAYWRITER_H
#define VELKARO_REPLAYWRITER_H

#include <QByteArray>
#include <QString>

class QFileInfo;

// Whole-file reads and all-or-nothing writes for the edits. A replay is
// rewritten by writing the complete new content beside it and putting it in
// the original's place only when every byte is written: a failure at any
// point leaves the original as it was and no temporary file behind.
//
// The new content of "x.rec" is written to ".x.rec.velkaro-new" (by way of a
// temporary file of that name and six more letters or digits), which then
// takes the replay's place. A write that is cut short, because the process
// was killed or the power went, can leave those behind; they bear a mark no
// replay and no user's file bears, and removeLeftovers() clears them away.
namespace ReplayWriter {

// A file without write permission for this process, or without any write
// permission bit at all (read-only also for a user whom the system would let
// write it, such as the superuser).
bool isReadOnly(const QFileInfo &info);

// Reads an existing regular file that is not read-only (the edits could not
// replace anything else). False with `error` set when it cannot be read, or
// is larger than any replay could be.
bool read(const QString &path, QByteArray *bytes, QString *error);

// Replaces the content of the existing file `path` with `bytes`, keeping its
// permissions. A read-only file is never replaced. False with `error` set
// when nothing was changed.
bool replace(const QString &path, const QByteArray &bytes, QString *error);

// Where replace() puts the new content of the replay `path` before it takes
// the replay's place.
QString stagingPath(const QString &path);

// Whether a file name is that of a leftover of an interrupted replace().
bool isLeftoverName(const QString &fileName);

// Removes the leftovers of interrupted writes from `folder`, those not
// written to for `minimumAgeSeconds` (a younger one may belong to a write
// under way in another process). Returns how many it removed.
int removeLeftovers(const QString &folder, int minimumAgeSeconds = 300);

} // namespace ReplayWriter

#endif
