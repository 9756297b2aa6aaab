// A replay is never left half written. velkaro-cli is killed with SIGKILL
// (no chance to tidy up) at many moments of an edit of a large replay, and
// at every system call with which the edit writes, links, renames or removes
// a file. Afterwards the replay holds all its old bytes or all its new ones;
// anything an interrupted write left beside it bears the writer's own mark
// and goes with the next run of the edit or the next scan of the folder. A
// full disk leaves the replay as it was.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "fixture/replaybuilder.h"
#include "fixture/replayfiles.h"
#include "operations/replaywriter.h"

namespace {

const QString cli = QStringLiteral(VELKARO_CLI);
const QString replayName = QStringLiteral("big.rec");

// Everything in the folder but the replay, hidden entries included.
QStringList othersIn(const QString &folder)
{
    QStringList names = folderListing(folder);
    names.removeAll(replayName);
    return names;
}

// A version 1.2 replay of eight players. At the large size, 5 MB, its
// rewrite takes long enough to be interrupted in every stage; the small one
// makes the same system calls in a fraction of the time.
QByteArray replayOfSize(int scale)
{
    FixtureReplay r;
    r.version = 9;
    r.mapPath = QStringLiteral("DATA:Scenarios\\MP\\8p_burial_grounds");
    r.players.clear();
    for (int i = 0; i < 8; ++i) {
        r.players.append(FixturePlayer(QStringLiteral("Player%1").arg(i), QStringLiteral("ork_race"), i ? 2 : 0, i % 2));
        r.players.last().extraLength = 1000 * scale;
    }
    r.playerCount = 2; // so that the in-game name change takes it too
    r.bodyLength = 4000 * scale;
    return r.build();
}

struct Edit
{
    QString command;
    QByteArray before;
    QByteArray after;
    qint64 nanoseconds = 0; // one run, from start to exit
};

// The exit code of a program run to its end, -1 when it did not end by
// itself.
int run(const QString &program, const QStringList &args, QByteArray *err = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return -1;
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedAtAnyMoment_data();
    void killedAtAnyMoment();
    void killedAtEverySystemCall_data();
    void killedAtEverySystemCall();
    void fullDisk_data();
    void fullDisk();

private:
    // The folder is fresh for each test function's rows.
    QString folderFor(const char *row);
    void checkAfterKill(const Edit &edit, const QString &folder, int *old, int *fresh, int *leftovers);

    // By command: the edits of the large replay, timed, and of the small one.
    QHash<QString, Edit> edits;
    QHash<QString, Edit> smallEdits;
    QTemporaryDir dir;
};

void TestCrashSafety::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("SIGKILL and the small file systems these tests use are Unix things");
#endif
    QVERIFY(QFileInfo(cli).isExecutable());
    QVERIFY(dir.isValid());
    // The undo journal goes to a data folder of the test's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    // What each edit makes of the replay when nothing stops it, and how long
    // the whole run takes on the large one (best of three).
    for (const QString &command : { QStringLiteral("convert"), QStringLiteral("rename-ingame") }) {
        for (const bool large : { true, false }) {
            Edit edit;
            edit.command = command;
            edit.before = replayOfSize(large ? 400 : 10);
            const QString path = dir.filePath(QStringLiteral("control-") + replayName);
            for (int round = 0; round < (large ? 3 : 1); ++round) {
                QVERIFY(writeBytes(path, edit.before));
                QElapsedTimer timer;
                timer.start();
                QCOMPARE(run(cli, { command, path }), 0);
                const qint64 ns = timer.nsecsElapsed();
                edit.nanoseconds = round ? qMin(edit.nanoseconds, ns) : ns;
            }
            edit.after = fileBytes(path);
            QVERIFY(edit.after != edit.before);
            QVERIFY(QFile::remove(path));
            qInfo("%s of a %lld byte replay: %.1f ms", qPrintable(command), qint64(edit.before.size()),
                  edit.nanoseconds / 1e6);
            (large ? edits : smallEdits).insert(command, edit);
        }
    }
}

QString TestCrashSafety::folderFor(const char *row)
{
    const QString folder = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                                        + QString::fromLatin1(row).replace(QLatin1Char(' '), QLatin1Char('-')));
    QDir().mkpath(folder);
    return folder;
}

// The replay is old or new, never anything between; whatever else is in the
// folder is a leftover of the writer. The next run of the edit then does its
// work, and clears the leftovers away or leaves only what a later scan of the
// folder clears.
void TestCrashSafety::checkAfterKill(const Edit &edit, const QString &folder, int *old, int *fresh, int *leftovers)
{
    const QString path = QDir(folder).filePath(replayName);
    const QByteArray now = fileBytes(path);
    QVERIFY2(now == edit.before || now == edit.after,
             qPrintable(QStringLiteral("the replay holds %1 bytes, neither the old nor the new content").arg(now.size())));
    ++(now == edit.before ? *old : *fresh);
    auto onlyLeftovers = [&] {
        const QStringList others = othersIn(folder);
        for (const QString &name : others) {
            if (!ReplayWriter::isLeftoverName(name))
                return name + QStringLiteral(" is not a leftover of the writer");
        }
        return QString();
    };
    QString stray = onlyLeftovers();
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    *leftovers += othersIn(folder).size();

    QCOMPARE(run(cli, { edit.command, path }), 0);
    QVERIFY(fileBytes(path) == edit.after);
    stray = onlyLeftovers();
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    ReplayWriter::removeLeftovers(folder, 0);
    QCOMPARE(othersIn(folder), QStringList());
}

void TestCrashSafety::killedAtAnyMoment_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("conversion") << QStringLiteral("convert");
    QTest::newRow("in-game name") << QStringLiteral("rename-ingame");
}

// Kills spread evenly from the start of the process to a little after the
// time a whole run takes: reading, building the new content, writing it,
// and putting it in place are all hit.
void TestCrashSafety::killedAtAnyMoment()
{
    QFETCH(QString, command);
    const Edit &edit = edits[command];
    const QString folder = folderFor(QTest::currentDataTag());
    const QString path = QDir(folder).filePath(replayName);
    const int kills = 40;
    int old = 0, fresh = 0, leftovers = 0;
    auto killAfter = [&](qint64 nanoseconds) {
        QVERIFY(writeBytes(path, edit.before));
        QProcess p;
        p.start(cli, { command, path });
        QVERIFY(p.waitForStarted());
        QThread::usleep(nanoseconds / 1000);
        p.kill();
        QVERIFY(p.waitForFinished());
        checkAfterKill(edit, folder, &old, &fresh, &leftovers);
    };
    for (int i = 0; i < kills; ++i) {
        killAfter(qint64(edit.nanoseconds * 1.2 * i / (kills - 1)));
        if (QTest::currentTestFailed())
            return;
    }
    // A run under kill can be slower than the best of the timed ones (a slow
    // sync, a busy machine): the late kills then all land before the edit
    // ends. Later kills still have to find the new replay.
    int late = 0;
    for (qint64 delay = edit.nanoseconds * 2; fresh == 0 && late < 8; delay *= 2, ++late) {
        killAfter(delay);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d kills (%d of them late): %d left the old replay, %d the new one, %d leftover files", kills + late,
          late, old, fresh, leftovers);
    // The first kills come before the edit could write, the last after it.
    QVERIFY(old > 0);
    QVERIFY(fresh > 0);
}

void TestCrashSafety::killedAtEverySystemCall_data()
{
    killedAtAnyMoment_data();
}

// strace records the calls with which the edit opens, reads, writes, syncs,
// links, renames and removes files, from the moment it opens the replay;
// then, for each of them in turn, strace kills the process with SIGKILL as it
// enters that call.
void TestCrashSafety::killedAtEverySystemCall()
{
    QFETCH(QString, command);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    const Edit &edit = smallEdits[command];
    const QString folder = folderFor(QTest::currentDataTag());
    const QString path = QDir(folder).filePath(replayName);
    const QString calls = QStringLiteral("open,openat,close,read,pread64,write,pwrite64,writev,fsync,fdatasync,"
                                         "ftruncate,chmod,fchmod,fchmodat,link,linkat,rename,renameat,renameat2,"
                                         "unlink,unlinkat");
    auto traced = [&](const QStringList &options) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // In a sanitizer build, the leak check at exit cannot trace a process
        // that strace traces already.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
        p.setProcessEnvironment(environment);
        p.start(strace, QStringList{ QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                     QStringLiteral("trace=") + calls } + options + QStringList{ cli, command, path });
        p.waitForFinished(120000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };

    // The calls of one run, each as its name and how many calls of that name
    // the process had made up to it.
    QVERIFY(writeBytes(path, edit.before));
    const QString log = dir.filePath(QStringLiteral("strace.log"));
    if (traced({ QStringLiteral("-o"), log }) != 0)
        QSKIP("strace cannot trace velkaro-cli here (no ptrace?)");
    QVERIFY(fileBytes(path) == edit.after);
    QList<std::pair<QString, int>> points;
    QHash<QString, int> seen;
    bool opened = false;
    static const QRegularExpression call(QStringLiteral("^\\d+\\s+(\\w+)\\("));
    for (const QString &line : QString::fromLocal8Bit(fileBytes(log)).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const int count = ++seen[name];
        opened = opened || (name.startsWith(QLatin1String("open")) && line.contains(path));
        if (opened)
            points.append({ name, count });
    }
    QVERIFY2(points.size() > 3, "the replay was never opened");

    int old = 0, fresh = 0, leftovers = 0;
    QStringList names;
    for (const auto &[name, count] : points) {
        QVERIFY(writeBytes(path, edit.before));
        traced({ QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                 QStringLiteral("inject=%1:signal=KILL:when=%2").arg(name).arg(count) });
        checkAfterKill(edit, folder, &old, &fresh, &leftovers);
        names << name;
    }
    qInfo("killed at each of %lld calls (%s): the old replay stayed %d times, the new one %d times; %d leftover files",
          qint64(points.size()), qPrintable(names.join(QLatin1Char(' '))), old, fresh, leftovers);
    QVERIFY(old > 0);
}

void TestCrashSafety::fullDisk_data()
{
    killedAtAnyMoment_data();
}

// The replay stands on a file system with no room for its new content: a
// tmpfs of 1 MiB where the tests may mount one (as root), otherwise a file
// size limit on the process, which makes its writes fail the same way.
void TestCrashSafety::fullDisk()
{
    QFETCH(QString, command);
    const QString folder = folderFor(QTest::currentDataTag());
    FixtureReplay r;
    r.version = 9;
    r.bodyLength = 700000;
    const QByteArray before = r.build();

    QProcess mount;
    mount.start(QStringLiteral("mount"), { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                           QStringLiteral("size=1m"), QStringLiteral("tmpfs"), folder });
    const bool mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    const QString path = QDir(folder).filePath(replayName);
    QVERIFY(writeBytes(path, before));
    QByteArray err;
    int exitCode;
    if (mounted) {
        qInfo("on a tmpfs of 1 MiB");
        exitCode = run(cli, { command, path }, &err);
    } else {
        // The shell ignores SIGXFSZ, so writes past the limit fail with an
        // error instead of ending the process; velkaro-cli inherits both.
        qInfo("no tmpfs could be mounted (not root?): a file size limit stands in for the full disk");
        exitCode = run(QStringLiteral("/bin/sh"),
                       { QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 512; exec \"$0\" \"$@\""),
                         cli, command, path },
                       &err);
    }
    const QByteArray after = fileBytes(path);
    const QStringList others = othersIn(folder);
    if (mounted)
        QCOMPARE(QProcess::execute(QStringLiteral("umount"), { folder }), 0);
    QCOMPARE(exitCode, 1);
    QVERIFY2(err.contains(replayName.toUtf8()), err.constData());
    // The system's own words for the failure.
    const QByteArray reason = mounted ? "No space left on device" : "File too large";
    QVERIFY2(err.contains(reason), err.constData());
    QVERIFY(after == before);
    QCOMPARE(others, QStringList());
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
