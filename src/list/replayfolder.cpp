#include "list/replayfolder.h"

#include "list/sharedopen.h"
#include "operations/replaywriter.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

// The last change of an open file, in UTC. On Linux straight from the file's
// status: QFileDevice gives local time, and each conversion to local time
// reads the system's time zone again (a cost per file, and not safe on the
// scan's reader threads, which read files side by side).
QDateTime modifiedUtc(QFile &file)
{
#ifdef Q_OS_LINUX
    struct stat status;
    if (::fstat(file.handle(), &status) == 0) {
        const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    }
#endif
    return file.fileTime(QFileDevice::FileModificationTime).toUTC();
}

} // namespace

namespace ReplayFolder {

QStringList entries(const QString &folder)
{
    // The same as a QDir with the name filter "*.rec" sorted by name
    // ignoring case, done by hand: half the cost on a folder of thousands
    // of replays. Files and directories alike, hidden ones excluded;
    // non-files are weeded out when each entry is read. Names equal but for
    // letter case keep a fixed order.
    QList<QPair<QString, QString>> keyed; // lower-cased name, name
    auto take = [&keyed](const QString &name) {
        if (name.endsWith(QLatin1String(".rec"), Qt::CaseInsensitive))
            keyed.append({ name.toLower(), name });
    };
#ifdef Q_OS_UNIX
    // Read with the system's own calls: Qt passes over names that are not
    // text in the system's encoding, and they would vanish from the count.
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                take(QFile::decodeName(entry->d_name));
        }
        ::closedir(dir);
    }
#else
    QDirIterator it(folder, QDir::AllEntries | QDir::System);
    while (it.hasNext())
        take(it.nextFileInfo().fileName());
#endif
    std::sort(keyed.begin(), keyed.end());
    QStringList names;
    names.reserve(keyed.size());
    for (const auto &entry : std::as_const(keyed))
        names.append(entry.second);
    return names;
}

QString entryPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

Entry readFile(ReplayParser &parser, const QString &path)
{
    Entry entry;
    // One stat answers the type and the permission bits; the rest is asked
    // only for the reason of a refusal. A scan does this for every entry.
    const QFileInfo fileInfo(path);
    if (!fileInfo.isFile()) {
        // A name whose bytes are not text in the system's encoding is
        // listed with U+FFFD in their place, and so never found again.
        entry.reason = !fileInfo.exists() && !fileInfo.isSymLink() && fileInfo.fileName().contains(QChar(0xFFFD))
            ? QStringLiteral("the file name cannot be read in this system's encoding")
            : !fileInfo.exists() ? QStringLiteral("no such file")
            : fileInfo.isDir()            ? QStringLiteral("a directory")
                                          : QStringLiteral("not a regular file");
        return entry;
    }
    // Listed replays are the ones that can be edited.
    if (ReplayWriter::isReadOnly(fileInfo)) {
        entry.reason = QStringLiteral("read-only");
        return entry;
    }

    // Unbuffered: the parser reads a few blocks of the head and seeks over
    // the rest, and a buffered file would read 16 KiB for each block.
    // Shared for deletion and renaming too: the game or the user may remove
    // or replace the replay while it is being read.
    QFile file;
    if (!SharedOpen::open(file, path, QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        entry.reason = file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError
            ? QStringLiteral("cannot be opened for reading and writing: ") + file.errorString()
            : file.errorString();
        return entry;
    }
    // The entry may have been swapped for a pipe or a device since it was
    // looked at; reading one could block forever.
    if (file.isSequential()) {
        entry.reason = QStringLiteral("not a regular file");
        return entry;
    }

    QDataStream stream(&file);
    entry.code = parser.parse(stream, path);
    ReplayInfo *info = parser.info();
    if (entry.code != 0) {
        delete info;
        entry.outcome = Entry::Rejected;
        entry.reason = rejectionReason(entry.code);
        return entry;
    }
    info->fileName = fileInfo.fileName();
    // Of the file that was read: another program may have put a new file
    // in its place since the look above.
    info->modified = modifiedUtc(file);
    info->fileSize = file.size();
    file.close();
    entry.info = info;
    entry.outcome = Entry::Accepted;
    return entry;
}

Entry read(ReplayParser &parser, const QString &folder, const QString &name, VersionFilter filter)
{
    Entry entry = readFile(parser, entryPath(folder, name));
    if (!entry.info)
        return entry;
    if (!filter.shows(*entry.info)) {
        delete entry.info;
        entry.info = nullptr;
        entry.outcome = Entry::Hidden;
        return entry;
    }
    entry.info->fileName = name;
    return entry;
}

bool VersionFilter::shows(const ReplayInfo &replay) const
{
    if (replay.edition == ReplayInfo::DefinitiveEdition)
        return showDE;
    return (replay.version == 9 && show12) || (replay.version == 10 && show13);
}

QString rejectionReason(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("not a replay of game version 1.2 or 1.3");
    case 2:
        return QStringLiteral("no DATADATA chunk at its place");
    case 3:
        return QStringLiteral("no FOLDINFO chunk at its place");
    case 4:
        return QStringLiteral("no GameInfo folder");
    case 5:
        return QStringLiteral("no FOLDWMAN chunk at its place");
    case 6:
        return QStringLiteral("no DATABASE chunk behind the map fields");
    case 7:
        return QStringLiteral("no player chunk behind the DATABASE chunk");
    case 8:
        return QStringLiteral("more than %1 player chunks: not a replay of this game")
            .arg(ReplayParser::maxPlayerChunks);
    default:
        return QStringLiteral("unreadable (code %1)").arg(code);
    }
}

} // namespace ReplayFolder
