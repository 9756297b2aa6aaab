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

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>

namespace {

// Which file the name leads to now: its volume and its index there, the
// same for every name of the file and new for a file that replaced it.
// Empty when it cannot be asked.
QString fileIdentity(const std::wstring &name)
{
    // Attributes only, sharing everything: no reader or writer is kept out.
    const HANDLE file = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return QString();
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known)
        return QString();
    return QStringLiteral("%1-%2%3")
        .arg(info.dwVolumeSerialNumber, 8, 16, QLatin1Char('0'))
        .arg(info.nFileIndexHigh, 8, 16, QLatin1Char('0'))
        .arg(info.nFileIndexLow, 8, 16, QLatin1Char('0'));
}

} // namespace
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
#ifdef Q_OS_WIN
    if (mutex) {
        ::ReleaseMutex(mutex);
        ::CloseHandle(mutex);
    }
#endif
    fd = -1;
    mutex = nullptr;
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
#elif defined(Q_OS_WIN)
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const QDeadlineTimer deadline(waitMs);
    while (true) {
        const QString identity = fileIdentity(name);
        if (identity.isEmpty())
            return true;
        const std::wstring mutexName = (QStringLiteral("Local\\velkaro-edit-") + identity).toStdWString();
        const HANDLE named = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
        if (!named)
            return true; // no mutex to be had: nothing to wait for
        const qint64 remaining = deadline.remainingTime();
        // A holder that ended without letting go leaves it abandoned: ours.
        switch (::WaitForSingleObject(named, remaining < 0 ? INFINITE : DWORD(remaining))) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            mutex = named;
            // The lock holds the file that the name leads to now, or an
            // older one that another edit has replaced: then again.
            if (fileIdentity(name) == identity)
                return true;
            release();
            break;
        case WAIT_TIMEOUT:
            ::CloseHandle(named);
            break;
        default:
            ::CloseHandle(named);
            return true;
        }
        if (deadline.hasExpired()) {
            *error = QStringLiteral("being edited by another program");
            return false;
        }
    }
#else
    Q_UNUSED(path)
    Q_UNUSED(error)
    Q_UNUSED(waitMs)
    return true;
#endif
}
