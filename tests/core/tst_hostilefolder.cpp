// A replay folder is whatever the user, the game or a download left there.
// The reading rules get through a folder of traps: they end, list exactly the
// replays, never open what is not a regular file, and read only the head of
// each file.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "fixture/hostilefolder.h"
#include "fixture/messagelog.h"
#include "fixture/watchdog.h"
#include "list/replayfolder.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

class TestHostileFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyEntryHasItsOutcome();
    void onlyHeadsAreRead();

private:
    QTemporaryDir dir;
    HostileFolder folder;
};

void TestHostileFolder::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY2(folder.create(dir.path()), qPrintable(folder.error));
    if (!folder.permissionsHonoured)
        qInfo("running with the right to read any file (root): the replay without read permission is read and listed");
}

void TestHostileFolder::everyEntryHasItsOutcome()
{
    MessageLog quiet;
    Watchdog watchdog(120, "reading the hostile folder");
    ReplayParser parser;
    const QStringList names = ReplayFolder::entries(dir.path());
    QStringList listed;
    int rejected = 0;
    for (const QString &name : names) {
        const ReplayFolder::Entry entry = ReplayFolder::read(parser, dir.path(), name);
        std::unique_ptr<ReplayInfo> info(entry.info);
        switch (entry.outcome) {
        case ReplayFolder::Entry::Accepted:
            listed << name;
            QCOMPARE(info->fileName, name);
            QCOMPARE(info->players.size(), 2);
            break;
        case ReplayFolder::Entry::Rejected:
            QVERIFY2(folder.rejected.contains(name), qPrintable(name));
            QVERIFY(entry.code > 0);
            if (name == folder.chunks)
                QCOMPARE(entry.code, int(ReplayParser::TooManyPlayerChunks));
            ++rejected;
            break;
        case ReplayFolder::Entry::Hidden:
            QFAIL("no version is hidden here");
        case ReplayFolder::Entry::Unreadable:
            QVERIFY2(folder.notFiles.contains(name) || name == folder.unreadable, qPrintable(name));
            QVERIFY(!entry.reason.isEmpty());
            break;
        }
    }
    QCOMPARE(listed, folder.listed);
    QCOMPARE(rejected, folder.rejected.size());
    for (const QString &name : folder.notFiles)
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" is not among the entries")));
}

// The 1 GiB file is mostly a hole, /dev/zero never ends, and the file of
// 2,000,000 player chunks is 40 MB: a reader that went past the head, or
// walked all the chunks, would show here, as would one that read the rejected
// files to their end (they are small, so that costs little anyway).
void TestHostileFolder::onlyHeadsAreRead()
{
    const qint64 before = bytesReadSoFar();
    if (before < 0)
        QSKIP(qPrintable(bytesReadUncounted()));
    MessageLog quiet;
    ReplayParser parser;
    const QStringList names = ReplayFolder::entries(dir.path());
    qint64 sizes = 0;
    for (const QString &name : names) {
        const QFileInfo fi(ReplayFolder::entryPath(dir.path(), name));
        if (fi.isFile() && name != folder.sparse && name != folder.chunks)
            sizes += fi.size();
        delete ReplayFolder::read(parser, dir.path(), name).info;
    }
    const qint64 read = bytesReadSoFar() - before;
    // Every small file at most once, the big one's head with a few buffers.
    const qint64 allowed = sizes + 1024 * 1024;
    QVERIFY2(read <= allowed, qPrintable(QStringLiteral("read %1 bytes, expected at most %2").arg(read).arg(allowed)));
}

QTEST_GUILESS_MAIN(TestHostileFolder)
#include "tst_hostilefolder.moc"
