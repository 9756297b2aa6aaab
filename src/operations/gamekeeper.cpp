#include "operations/gamekeeper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "list/settlerule.h"
#include "operations/gamename.h"
#include "operations/replayfilename.h"
#include "operations/replaywriter.h"
#include "replay/playerinfo.h"
#include "replay/replayinfo.h"

namespace {

// Replays are a few megabytes; nothing larger is taken into memory.
constexpr qint64 sizeLimit = qint64(256) << 20;

// The in-game name part of a copy's name stays short enough for any file
// system's name limit, with room for the date and a number.
constexpr int nameLimit = 64;

// Names "x_2" ... tried before giving up.
constexpr int maxNumber = 10000;

QByteArray contentHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The whole file, read only; its stamp before and after the read must agree.
bool readStable(const QString &path, QByteArray *bytes, QString *error)
{
    const FileStamp before = FileStamp::of(path);
    if (before.type != FileStamp::Regular) {
        *error = before.type == FileStamp::Missing ? QStringLiteral("no such file")
                                                   : QStringLiteral("not a regular file");
        return false;
    }
    if (before.size > sizeLimit) {
        *error = QStringLiteral("too large for a replay");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) {
        *error = file.isOpen() ? QStringLiteral("not a regular file") : file.errorString();
        return false;
    }
    *bytes = file.read(sizeLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    file.close();
    if (FileStamp::of(path) != before || bytes->size() != before.size) {
        *error = QStringLiteral("changed while being read");
        return false;
    }
    return true;
}

// The folder as the list files know it: one key for every way of writing it.
QString folderKey(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

QString numbered(const QString &base, int n)
{
    return n == 1 ? base + QStringLiteral(".rec") : base + QStringLiteral("_%1.rec").arg(n);
}

} // namespace

GameKeeper::GameKeeper(const QString &storeFolder)
    : storeFolder(storeFolder)
{
    if (this->storeFolder.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!data.isEmpty())
            this->storeFolder = data + QStringLiteral("/velkaro/kept-games");
    }
}

bool GameKeeper::isGameFile(const QString &fileName)
{
    return fileName.compare(QLatin1String("temp.rec"), Qt::CaseInsensitive) == 0;
}

QString GameKeeper::copyName(const ReplayInfo &replay, const QDateTime &modified)
{
    QString name = replay.gameName;
    if (name.isEmpty()) {
        // The players stand in: the name the in-game rename would give a
        // two-player replay, the players' names otherwise.
        if (replay.players.size() == 2) {
            name = composeGameName(*replay.players.at(0), *replay.players.at(1), replay.mapInitials());
        } else {
            QStringList names;
            for (const PlayerInfo *player : replay.players)
                names.append(stripClanTag(player->name));
            name = names.join(QLatin1Char('V'));
        }
    }
    QString sanitised = sanitisedGameName(name);
    if (sanitised.size() > nameLimit) {
        sanitised.truncate(nameLimit);
        if (sanitised.back().isHighSurrogate())
            sanitised.chop(1);
    }
    return QString::number(replay.playerCount) + QStringLiteral("P_") + sanitised + QLatin1Char('_')
        + modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm")) + QStringLiteral(".rec");
}

QString GameKeeper::storePath(const QString &folder) const
{
    if (storeFolder.isEmpty())
        return QString();
    const QByteArray key = QCryptographicHash::hash(folderKey(folder).toUtf8(), QCryptographicHash::Sha1).toHex();
    return storeFolder + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".txt");
}

GameKeeper::Store &GameKeeper::storeOf(const QString &folder)
{
    Store &store = stores[folderKey(folder)];
    if (!store.loaded) {
        store.loaded = true;
        // One line per kept content: its hash, a blank, the copy's name.
        QFile file(storePath(folder));
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                const QByteArray line = file.readLine(4096);
                const QByteArray hash = line.left(line.indexOf(' ')).trimmed();
                if (hash.size() == 64)
                    store.hashes.insert(hash);
            }
        }
    }
    return store;
}

bool GameKeeper::remember(const QString &folder, const QByteArray &hash, const QString &copy, QString *error)
{
    storeOf(folder).hashes.insert(hash);
    const QString path = storePath(folder);
    if (path.isEmpty()) {
        *error = QStringLiteral("no per-user data folder");
        return false;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray line = hash + ' ' + QFileInfo(copy).fileName().toUtf8() + '\n';
    if (file.write(line) != line.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

GameKeeper::Result GameKeeper::keep(const QString &path, const ReplayInfo &replay)
{
    Result result;
    QByteArray bytes;
    if (!readStable(path, &bytes, &result.error))
        return result;
    const QFileInfo info(path);
    const QString folder = info.path();
    const QByteArray hash = contentHash(bytes);
    if (storeOf(folder).hashes.contains(hash)) {
        result.status = Result::AlreadyKept;
        return result;
    }

    const QString name = copyName(replay, info.lastModified());
    const QString base = QDir(folder).filePath(name.left(name.size() - 4));
    for (int n = 1; n <= maxNumber; ++n) {
        const QString candidate = numbered(base, n);
        // A copy made by an earlier run that could not note it (killed
        // between the two) is found by its content.
        const FileStamp existing = FileStamp::of(candidate);
        if (existing.type == FileStamp::Regular && existing.size == bytes.size()) {
            QByteArray other;
            QString ignored;
            if (readStable(candidate, &other, &ignored) && other == bytes) {
                result.status = Result::AlreadyKept;
                result.path = candidate;
                remember(folder, hash, candidate, &ignored);
                return result;
            }
        }
        if (existing.type != FileStamp::Missing || QFileInfo(candidate).isSymLink())
            continue;
        bool exists = false;
        if (!ReplayWriter::create(candidate, bytes, &result.error, &exists)) {
            if (exists)
                continue;
            return result;
        }
        result.status = Result::Kept;
        result.path = candidate;
        result.error.clear();
        remember(folder, hash, candidate, &result.error);
        return result;
    }
    result.error = QStringLiteral("every name is taken");
    return result;
}
