#ifndef VELKARO_GAMEKEEPER_H
#define VELKARO_GAMEKEEPER_H

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class ReplayInfo;

// Keeps every game: the game writes the replay of the last match to one
// fixed name ("temp.rec") and overwrites it with the next match. Each new
// content of that file is copied beside it under a name of its own:
//   <players>P_<in-game name>_<yyyy-MM-dd_HH-mm>.rec
// the file rename's name with the file's date and time added (the players'
// names stand in for a missing in-game name). A copy never replaces
// anything: "_2", "_3" and so on are added to a taken name. The file itself
// is only read.
//
// Which contents were kept is remembered by their hash, one list per
// folder in the per-user data folder, so no game is copied twice, also
// across runs of the window and of the command line tool.
class GameKeeper
{
public:
    struct Result
    {
        enum Status {
            Kept,        // copied to `path`
            AlreadyKept, // this content was kept before (`path` when known)
            Failed,      // nothing copied: `error` says why
        };
        Status status = Failed;
        QString path;
        // Kept: a copy was made, but remembering it failed (it may be made
        // again after a restart). Failed: why nothing was copied.
        QString error;
    };

    // `storeFolder`: where the lists of kept contents live; empty: the
    // per-user data folder's "velkaro/kept-games".
    explicit GameKeeper(const QString &storeFolder = QString());

    // Whether `fileName` is the game's file of the last match.
    static bool isGameFile(const QString &fileName);

    // The copy's file name (no folder, no "_2") for the replay read from
    // the file, whose last change is `modified` (shown in local time).
    static QString copyName(const ReplayInfo &replay, const QDateTime &modified);

    // Copies the game file `path`, which `replay` was read from, unless its
    // content was kept before.
    Result keep(const QString &path, const ReplayInfo &replay);

    // The list file for `folder` (for tests and the command line's help).
    QString storePath(const QString &folder) const;

private:
    struct Store
    {
        QSet<QByteArray> hashes;
        bool loaded = false;
    };

    Store &storeOf(const QString &folder);
    bool remember(const QString &folder, const QByteArray &hash, const QString &copy, QString *error);

    QString storeFolder;
    QHash<QString, Store> stores;
};

#endif
