#include "operations/replaywriter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace {

// Replays are a few megabytes; a file far beyond that is not one, and is not
// taken into memory.
constexpr qint64 sizeLimit = qint64(256) << 20;

// ".x.rec.velkaro-new", and QSaveFile's temporary files for it: that name
// and a dot and six letters or digits.
const QLatin1String stagingMark(".velkaro-new");

const QRegularExpression &leftoverPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.velkaro-new(\\.[A-Za-z0-9]{6})?$"));
    return pattern;
}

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
    // The new content takes the old one's place by a rename, which the
    // folder's permissions allow even when the file itself is read-only: ask
    // first.
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("the file is gone");
        return false;
    }
    if (isReadOnly(info)) {
        *error = QStringLiteral("the file is read-only");
        return false;
    }
    // A link to a replay stays a link; the replay it leads to is rewritten.
    const QString target = info.canonicalFilePath();
    const QString staged = stagingPath(target);
    // What an earlier rewrite of this replay left when it was cut short
    // after the new content was complete. (Cut short while writing, it
    // leaves a temporary file only where the system cannot make nameless
    // ones; the scan clears those.)
    QFile::remove(staged);

    // The complete new content goes to the staging file, which QSaveFile
    // writes all or nothing (on any failure its temporary file is removed);
    // it gets the original's permissions, then takes the original's place in
    // one rename, which replaces the original.
    QSaveFile file(staged);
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
    std::error_code failure;
    if (!QFile::setPermissions(staged, info.permissions())) {
        *error = QStringLiteral("cannot give the new content the replay's permissions");
    } else {
        std::filesystem::rename(QFileInfo(staged).filesystemFilePath(), QFileInfo(target).filesystemFilePath(), failure);
        if (!failure)
            return true;
        *error = QString::fromStdString(failure.message());
    }
    QFile::remove(staged);
    return false;
}

QString stagingPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + stagingMark);
}

bool isLeftoverName(const QString &fileName)
{
    return leftoverPattern().match(fileName).hasMatch();
}

int removeLeftovers(const QString &folder, int minimumAgeSeconds)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minimumAgeSeconds);
    int removed = 0;
    QDirIterator entries(folder, { QStringLiteral(".*") + stagingMark + QLatin1Char('*') },
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (isLeftoverName(entry.fileName()) && entry.lastModified() < before && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace ReplayWriter
