#ifndef VELKARO_EDITLOCK_H
#define VELKARO_EDITLOCK_H

#include <QString>

// Keeps two edits of one replay from running at once, in this process or in
// any other that uses it (the window, velkaro-cli): the second waits a
// moment for the first to end and then works on its result, or gives up
// with "being edited by another program". Without it both would read the
// same old content, and the later write would silently undo the earlier.
//
// On Unix it is an flock() lock on the replay file itself, so no lock file
// is ever left behind; a lock won on a file that an edit replaced meanwhile
// is dropped and taken again on the new one. On Windows, where a lock on
// the file would stop others from reading it and from replacing it, it is a
// named mutex of the session that bears the file's identity (volume and
// file index), held by the locking thread and let go by the system when
// the process ends; it too is taken again when the file was replaced.
class EditLock
{
public:
    EditLock() = default;
    ~EditLock();
    EditLock(const EditLock &) = delete;
    EditLock &operator=(const EditLock &) = delete;

    // Locks the file at `path`, waiting up to `waitMs` for another edit to
    // end. False with `error` set when it is still being edited then. A
    // file that cannot be opened is not locked and not an error here: the
    // edit's own read says what is wrong with it.
    bool acquire(const QString &path, QString *error, int waitMs = 2000);

    void release();

private:
    int fd = -1;
    void *mutex = nullptr; // Windows: the HANDLE of the held mutex
};

#endif
