#ifndef VELKARO_NORENAMEREPLACE_H
#define VELKARO_NORENAMEREPLACE_H

#include <QString>

// Gives a file a new name in one step that never replaces anything: when
// any entry bears the new name (a file, a folder, a link, a link that leads
// nowhere), nothing happens and the caller hears that the target exists.
// There is no existence check before it (another process could make the
// name in between) and no copy behind it (a copy would follow a link at the
// target and write outside the folder).
//
// Linux: renameat2() with RENAME_NOREPLACE, or where the file system lacks
// that flag, link() then unlink(); other Unix systems: link() then unlink();
// Windows: MoveFileEx() without MOVEFILE_REPLACE_EXISTING or
// MOVEFILE_COPY_ALLOWED, after a look whether both names are one (the
// look cannot race: no other process can make two names one).
namespace NoReplaceRename {

enum Outcome {
    Renamed,
    TargetExists,
    Failed, // `error` holds the system's words
};

Outcome rename(const QString &from, const QString &to, QString *error);

} // namespace NoReplaceRename

#endif
