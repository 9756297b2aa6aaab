// Removal moves a replay to the trash, and when that is impossible leaves it
// where it is. The test runs with its own home and data folder, so no user's
// trash is touched.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "fixture/replayfiles.h"
#include "operations/replayremoval.h"

namespace {

// Set in main() before the application starts.
QTemporaryDir *home = nullptr;

QString dataHome()
{
    return home->filePath(QStringLiteral("data"));
}

class DataHomeScope
{
public:
    explicit DataHomeScope(const QString &path) { qputenv("XDG_DATA_HOME", QFile::encodeName(path)); }
    ~DataHomeScope() { qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome())); }
};

} // namespace

class TestReplayRemoval : public QObject
{
    Q_OBJECT

    QString folder;

private slots:
    void init();
    void movesToTrash();
    void sameNameTwice();
    void leftInPlace_data();
    void leftInPlace();
};

void TestReplayRemoval::init()
{
    folder = home->filePath(QStringLiteral("Playback"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
}

void TestReplayRemoval::movesToTrash()
{
#ifdef Q_OS_WIN
    QSKIP("The trash of the desktop's data folder; the Recycle Bin is tried by tst_windows");
#endif
    QVERIFY(platformHasTrash());
    // A new account has no data folder yet; the trash is made all the same.
    QVERIFY(QDir(dataHome()).removeRecursively());
    const QString file = folder + QStringLiteral("/replay.rec");
    QVERIFY(writeBytes(file, "replay bytes"));

    const OperationResult result = removeReplay(file);
    QCOMPARE(result.status, OperationResult::Done);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(result.path, dataHome() + QStringLiteral("/Trash/files/replay.rec"));
    QCOMPARE(fileBytes(result.path), QByteArray("replay bytes"));
    QVERIFY(QFile::exists(dataHome() + QStringLiteral("/Trash/info/replay.rec.trashinfo")));
}

void TestReplayRemoval::sameNameTwice()
{
#ifdef Q_OS_WIN
    QSKIP("The trash of the desktop's data folder; the Recycle Bin is tried by tst_windows");
#endif
    const QString file = folder + QStringLiteral("/replay.rec");
    QVERIFY(writeBytes(file, "first"));
    const OperationResult first = removeReplay(file);
    QVERIFY(writeBytes(file, "second"));
    const OperationResult second = removeReplay(file);

    QCOMPARE(first.status, OperationResult::Done);
    QCOMPARE(second.status, OperationResult::Done);
    QVERIFY(first.path != second.path);
    QCOMPARE(fileBytes(first.path), QByteArray("first"));
    QCOMPARE(fileBytes(second.path), QByteArray("second"));
}

void TestReplayRemoval::leftInPlace_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("no such file") << "gone";
    QTest::newRow("a folder of that name") << "folder";
    QTest::newRow("no trash can be made") << "no trash";
    QTest::newRow("read-only folder") << "read-only";
}

void TestReplayRemoval::leftInPlace()
{
    QFETCH(QString, fault);

    const QString file = folder + QStringLiteral("/replay.rec");
    std::unique_ptr<DataHomeScope> dataHomeScope;
    if (fault == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(file));
    } else if (fault != QLatin1String("gone")) {
        QVERIFY(writeBytes(file, "replay bytes"));
    }
    if (fault == QLatin1String("no trash")) {
#ifdef Q_OS_WIN
        QSKIP("Windows has its Recycle Bin, not a trash in the data folder");
#endif
        // The data folder is a file: no trash can be made in it.
        const QString blocked = home->filePath(QStringLiteral("blocked"));
        QVERIFY(writeBytes(blocked, "not a folder"));
        dataHomeScope = std::make_unique<DataHomeScope>(blocked + QStringLiteral("/data"));
    } else if (fault == QLatin1String("read-only")) {
        if (!permissionsBind(folder))
            QSKIP("Permission bits do not bind this process (root)");
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList before = folderListing(folder);
    const QStringList trashBefore = folderListing(dataHome() + QStringLiteral("/Trash/files"));

    const OperationResult result = removeReplay(file);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QCOMPARE(result.status, OperationResult::WriteFailed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(folderListing(folder), before);
    QCOMPARE(folderListing(dataHome() + QStringLiteral("/Trash/files")), trashBefore);
    if (fault != QLatin1String("gone") && fault != QLatin1String("folder"))
        QCOMPARE(fileBytes(file), QByteArray("replay bytes"));
    // Nothing went to a trash made in the working folder instead.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("files/replay.rec"))));
}

int main(int argc, char **argv)
{
    // The trash lives under the home and data folders; both are the test's
    // own, on the same file system as the replays.
    QTemporaryDir ownHome;
    home = &ownHome;
    qputenv("HOME", QFile::encodeName(ownHome.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    QCoreApplication app(argc, argv);
    TestReplayRemoval test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replayremoval.moc"
