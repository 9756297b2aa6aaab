#include "operations/replaywriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Replays are a few megabytes; a file far beyond that is not one, and is not
// taken into memory.
constexpr qint64 sizeLimit = qint64(256) << 20;

} // namespace

namespace ReplayWriter {

bool isReadOnly(const QFileInfo &info)
{
    constexpr QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & writeBits);
}

bool read(const QString &path, QByteArray *bytes, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("no such file");
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    if (isReadOnly(info)) {
        *error = QStringLiteral("the file is read-only");
        return false;
    }
    // Opened for writing too, as an edit needs it: a pipe swapped in since
    // the look above then does not block the open, and is not read.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.isSequential()) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    if (file.size() > sizeLimit) {
        *error = QStringLiteral("too large for a replay");
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool replace(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile puts a new file in the old one's place, which the folder's
    // permissions allow even when the file itself is read-only: ask first.
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("the file is gone");
        return false;
    }
    if (isReadOnly(info)) {
        *error = QStringLiteral("the file is read-only");
        return false;
    }

    // The new content goes to a temporary file in the same folder, which
    // takes the original's permissions and replaces it on commit; on any
    // failure the temporary file is removed and the original stays.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ReplayWriter
