#include "operations/editlock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

EditLock::~EditLock()
{
    release();
}

void EditLock::release()
{
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd); // ends the lock
#endif
    fd = -1;
}

bool EditLock::acquire(const QString &path, QString *error, int waitMs)
{
    release();
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const QDeadlineTimer deadline(waitMs);
    while (true) {
        // Non-blocking: a pipe swapped in for the replay does not hang here.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The lock holds the file that the name leads to now, or an
            // older one that another edit has replaced: then again.
            struct stat locked = {};
            struct stat named = {};
            if (::fstat(fd, &locked) != 0 || ::stat(name.constData(), &named) != 0)
                return true;
            if (locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
                return true;
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: nothing to wait for.
            return true;
        }
        release();
        if (deadline.hasExpired()) {
            *error = QStringLiteral("being edited by another program");
            return false;
        }
        QThread::msleep(5);
    }
#else
    Q_UNUSED(path)
    Q_UNUSED(error)
    Q_UNUSED(waitMs)
    return true;
#endif
}
