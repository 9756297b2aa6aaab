#include "operations/norenamereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace NoReplaceRename {

#if defined(Q_OS_WIN)

Outcome rename(const QString &from, const QString &to, QString *error)
{
    // A name the file already bears is taken, as on Unix; MoveFileEx()
    // would report the move of a file onto its own name as done. A change
    // of letter case only is a true rename here and goes through.
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return TargetExists;
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), 0))
        return Renamed;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return TargetExists;
    *error = qt_error_string(int(code));
    return Failed;
}

#else

namespace {

// Both names stand for the file until the old one goes; should that fail,
// the new one goes again and the file keeps its name.
Outcome linkThenUnlink(const QByteArray &source, const QByteArray &target, QString *error)
{
    if (::link(source.constData(), target.constData()) != 0) {
        if (errno == EEXIST)
            return TargetExists;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return Failed;
    }
    if (::unlink(source.constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(target.constData());
        return Failed;
    }
    return Renamed;
}

} // namespace

Outcome rename(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Renamed;
    if (errno == EEXIST)
        return TargetExists;
    // Only where the kernel or the file system does not know the flag.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return Failed;
    }
#endif
    return linkThenUnlink(source, target, error);
}

#endif

} // namespace NoReplaceRename
