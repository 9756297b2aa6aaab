// The window's scan on a folder of traps (fixture/hostilefolder.h): it ends,
// lists just the replays, never blocks on the pipe, and reads no more than
// the head of any file.
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "fixture/hostilefolder.h"
#include "fixture/messagelog.h"
#include "fixture/watchdog.h"
#include "mainwindowtestaccess.h"
#include "replay/replayinfo.h"

namespace {

// Bytes this process has read through read() and friends so far, or -1
// where the system does not tell.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

class TestHostileScan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scanGetsThrough();

private:
    QTemporaryDir home;
    QTemporaryDir dir;
    HostileFolder folder;
};

void TestHostileScan::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    QVERIFY2(folder.create(dir.path()), qPrintable(folder.error));
    if (!folder.permissionsHonoured)
        qInfo("running with the right to read any file (root): the replay without read permission is listed");
}

void TestHostileScan::scanGetsThrough()
{
    Watchdog watchdog(300, "the window's scan of the hostile folder");
    MessageLog log;
    QSettings(QStringLiteral("Ostmarch"), QStringLiteral("Dramwell"))
        .setValue(QStringLiteral("settings/replay_path"), dir.path());
    MainWindow window;
    window.show();
    window.init(); // the first scan
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MainWindowTestAccess access(window);

    // Once more, now that the window has loaded what it needs (fonts,
    // pictures), to count what the scan itself reads.
    const qint64 before = bytesReadSoFar();
    access.scanReplays();
    const qint64 read = bytesReadSoFar() - before;

    QStringList listed;
    for (const ReplayInfo *info : access.replays())
        listed << info->fileName;
    QCOMPARE(listed, folder.listed);
    QCOMPARE(access.listWidget()->count(), folder.listed.size());
    QCOMPARE(access.child<QProgressBar>(QStringLiteral("progressBar"))->value(), 100);
    QVERIFY(!access.scanning());
    QVERIFY(access.statusLabel().text().startsWith(QString::number(folder.listed.size()) + QLatin1Char(' ')));
    // One line for every file the parser refused, in each of the two scans.
    const QStringList rejections = log.lines().filter(QStringLiteral("error while read replay"));
    QCOMPARE(rejections.size(), 2 * folder.rejected.size());

    if (before < 0)
        QSKIP("this system does not count the bytes a process reads (/proc/self/io)");
    qint64 sizes = 0;
    for (const QString &name : folder.rejected + folder.listed) {
        if (name != folder.sparse)
            sizes += QFileInfo(dir.filePath(name)).size();
    }
    const qint64 allowed = sizes + 4 * 1024 * 1024;
    QVERIFY2(read <= allowed, qPrintable(QStringLiteral("read %1 bytes, expected at most %2").arg(read).arg(allowed)));
}

QTEST_MAIN(TestHostileScan)
#include "tst_hostilescan.moc"
