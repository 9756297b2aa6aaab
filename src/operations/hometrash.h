#ifndef VELKARO_HOMETRASH_H
#define VELKARO_HOMETRASH_H

#include <QString>

// The trash of freedesktop systems (Linux and the BSDs), as the desktops'
// file managers read it: "$XDG_DATA_HOME/Trash" (by default
// ~/.local/share/Trash) with "files/", which holds the removed files, and
// "info/", which holds for each a "name.trashinfo" that says where it came
// from (Path=, percent-encoded) and when it was removed (DeletionDate=).
// A file on another file system than the home folder goes to the trash of
// that file system's top folder, ".Trash-<uid>" there, as the desktops do.
//
// Every folder of the trash must be a real folder, not a link, that this
// process may write; a missing one is made (mode 0700). The name in the
// trash is found in a bounded number of tries. When any of this fails, the
// file stays where it was and the reason is told: nothing is copied, and
// nothing is put anywhere but in the trash.
namespace HomeTrash {

// Whether this platform's trash is the freedesktop one, kept by this code.
bool used();

// Moves the file at `path` (a regular file) to the trash. True with
// `trashedPath` set to its place there; false with `error` set, the file
// untouched.
bool moveToTrash(const QString &path, QString *trashedPath, QString *error);

} // namespace HomeTrash

#endif
