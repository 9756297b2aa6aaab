#include "operations/replayremoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The freedesktop trash lives in the per-user data folder. Qt creates the
// "Trash" folder in it but not the data folder itself, and when it cannot
// make the trash there it moves the file into the current working folder
// instead of failing. So the data folder is made first, and the move is not
// tried when no trash can be made in it.
bool prepareTrash(QString *error)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) {
        *error = QStringLiteral("no folder for the trash");
        return false;
    }
    const QFileInfo trash(dataHome + QStringLiteral("/Trash"));
    if (!trash.isDir() && !QFileInfo(dataHome).isWritable()) {
        *error = QStringLiteral("cannot make the trash in ") + dataHome;
        return false;
    }
#else
    Q_UNUSED(error)
#endif
    return true;
}

// Only files: a folder that took the replay's name since the scan stays.
bool isRegularFile(const QString &path, OperationResult &result)
{
    if (QFileInfo(path).isFile())
        return true;
    result.status = OperationResult::WriteFailed;
    result.error = QFileInfo::exists(path) ? QStringLiteral("not a regular file")
                                           : QStringLiteral("no such file");
    return false;
}

OperationResult removeForGood(QFile &file, OperationResult result)
{
    if (file.remove()) {
        result.status = OperationResult::Deleted;
    } else {
        result.status = OperationResult::WriteFailed;
        result.error = file.errorString();
    }
    return result;
}

} // namespace

bool platformHasTrash()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS) || defined(Q_OS_TVOS) || defined(Q_OS_WATCHOS) \
    || defined(Q_OS_WASM)
    return false;
#else
    return true;
#endif
}

OperationResult removeReplay(const QString &path)
{
    OperationResult result;
    if (!isRegularFile(path, result))
        return result;

    if (!prepareTrash(&result.error)) {
        result.status = OperationResult::WriteFailed;
        return result;
    }
    QFile file(path);
    if (file.moveToTrash()) {
        // The file's name is now its place in the trash (empty where the
        // system does not tell).
        result.path = file.fileName();
        return result;
    }
    if (platformHasTrash()) {
        // A trash exists but refused the file (permissions, another
        // partition, ...): the file stays, and the caller hears why.
        result.status = OperationResult::WriteFailed;
        result.error = QStringLiteral("could not move it to the trash: ") + file.errorString();
        return result;
    }

    // No trash on this platform: the file is deleted for good.
    return removeForGood(file, result);
}

OperationResult deleteReplay(const QString &path)
{
    OperationResult result;
    if (!isRegularFile(path, result))
        return result;
    QFile file(path);
    return removeForGood(file, result);
}
