#ifndef VELKARO_REPLAYWRITER_H
#define VELKARO_REPLAYWRITER_H

#include <QByteArray>
#include <QString>

class QFileInfo;

// Whole-file reads and all-or-nothing writes for the edits. A replay is
// rewritten by writing the complete new content beside it and putting it in
// the original's place only when every byte is written: a failure at any
// point leaves the original as it was and no temporary file behind.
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

} // namespace ReplayWriter

#endif
