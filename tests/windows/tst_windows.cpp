// What only Windows does, run only in the Windows build (under Wine in CI):
// the game's folder in the 32-bit view of the registry, renames that never
// replace a file, the Recycle Bin, the console of velkaro-cli, the
// resources windres compiles into the programs, and threads of the MinGW-w64
// runtime that end after matching a pattern.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <pthread.h>
#include <windows.h>

#include "app/installlocation.h"
#include "fixture/platform.h"
#include "fixture/replaybuilder.h"
#include "fixture/replayfiles.h"
#include "fixture/watchdog.h"
#include "mainwindowtestaccess.h"
#include "operations/replayfilename.h"
#include "operations/replayremoval.h"
#include "replay/threadsafepattern.h"

namespace {

const QString gameKey = QStringLiteral("HKLM\\SOFTWARE\\%1\\Dawn of War - Soulstorm");

// Runs Windows' reg.exe; true when it succeeded.
bool reg(const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("reg.exe"), arguments);
    if (!process.waitForFinished(60000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase();
    void cleanup();
    void installLocation_data();
    void installLocation();
    void noReplaceRename_data();
    void noReplaceRename();
    void recycleBin();
    void consoleCodePage();
    void resources_data();
    void resources();
    void patternOnEndedThread();
};

void TestWindows::initTestCase()
{
    QVERIFY(dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
}

void TestWindows::cleanup()
{
    for (const char *publisher : { "THQ", "SEGA", "thq" })
        reg({ "delete", gameKey.arg(QLatin1String(publisher)), "/f", "/reg:32" });
}

void TestWindows::installLocation_data()
{
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("location");

    QTest::newRow("THQ") << "THQ" << "Dawn of War - Soulstorm" << "C:\\Games\\Soulstorm";
    QTest::newRow("SEGA, letter case of its own") << "sega" << "DAWN OF WAR - SOULSTORM"
                                                  << "D:\\Spiele\\Тёмный Крестовый поход";
}

// The game is a 32-bit program: its installer writes to the 32-bit view of
// HKEY_LOCAL_MACHINE (Wow6432Node on 64-bit Windows), where the first start
// finds it and makes <install location>/Playback the replay folder.
void TestWindows::installLocation()
{
    QFETCH(QString, publisher);
    QFETCH(QString, key);
    QFETCH(QString, location);

    QString output;
    const QString fullKey = QStringLiteral("HKLM\\SOFTWARE\\%1\\%2").arg(publisher, key);
    if (!reg({ "add", fullKey, "/v", "installlocation", "/d", location, "/reg:32", "/f" }, &output))
        QSKIP(qPrintable(QStringLiteral("reg add needs an administrator here: ") + output));
    // Written where a 32-bit installer writes, not in the 64-bit view.
    QVERIFY(reg({ "query", QStringLiteral("HKLM\\SOFTWARE\\Wow6432Node\\%1\\%2").arg(publisher, key),
                  "/v", "installlocation", "/reg:64" }));

    QCOMPARE(InstallLocation::find(), location);

    QSettings(QStringLiteral("Ostmarch"), QStringLiteral("Dramwell")).clear();
    const QString expected = location + QStringLiteral("/Playback");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Playback")));
    MainWindow window;
    window.init();
    QCOMPARE(MainWindowTestAccess(window).replayPath(), expected);
    QCOMPARE(QSettings(QStringLiteral("Ostmarch"), QStringLiteral("Dramwell"))
                 .value(QStringLiteral("settings/replay_path")).toString(),
             expected);
    QSettings(QStringLiteral("Ostmarch"), QStringLiteral("Dramwell")).clear();
}

void TestWindows::noReplaceRename_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("status");

    QTest::newRow("free name") << "a.rec" << "2P_A.rec" << false << int(OperationResult::Done);
    QTest::newRow("taken name") << "a.rec" << "2P_B.rec" << true << int(OperationResult::TargetExists);
    QTest::newRow("taken in other letter case") << "a.rec" << "2p_b.REC" << true
                                                << int(OperationResult::TargetExists);
}

// A rename never replaces a replay: the name's owner keeps its bytes. The
// file system of Windows ignores letter case, so a name taken in another
// case is taken too.
void TestWindows::noReplaceRename()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, existing);
    QFETCH(int, status);

    QDir(dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(dir.path()));
    QVERIFY(writeBytes(path(from), "moving"));
    if (existing)
        QVERIFY(writeBytes(path(QStringLiteral("2P_B.rec")), "staying"));

    const OperationResult result = renameReplayFile(path(from), path(to));
    QCOMPARE(int(result.status), status);
    if (status == OperationResult::Done) {
        QCOMPARE(fileBytes(path(to)), QByteArray("moving"));
        QVERIFY(!QFile::exists(path(from)));
    } else {
        QCOMPARE(fileBytes(path(from)), QByteArray("moving"));
        QCOMPARE(fileBytes(path(QStringLiteral("2P_B.rec"))), QByteArray("staying"));
    }
}

// Removal goes to the Recycle Bin. Where the system has none (Wine without
// a trash of the desktop's), the replay stays and the reason is told.
void TestWindows::recycleBin()
{
    const QString file = path(QStringLiteral("binned.rec"));
    QVERIFY(writeBytes(file, "replay bytes"));
    const OperationResult result = removeReplay(file);
    if (result.status == OperationResult::Done) {
        QVERIFY(!QFile::exists(file));
        return;
    }
    QCOMPARE(result.status, OperationResult::WriteFailed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(fileBytes(file), QByteArray("replay bytes"));
    if (runsUnderWine())
        QSKIP(qPrintable(QStringLiteral("Wine has no Recycle Bin here: ") + result.error));
    QFAIL(qPrintable(result.error));
}

// velkaro-cli writes to a console whose code page is not UTF-8 (866, the
// Russian one of cmd.exe): the names come out right, and the console keeps
// its code page after the program ends.
void TestWindows::consoleCodePage()
{
    const QString name = QStringLiteral("Тёмный матч.rec");
    FixtureReplay replay;
    replay.gameName = QStringLiteral("Ночной бой");
    QVERIFY(replay.writeTo(path(name)));

    if (!GetConsoleWindow() && GetConsoleOutputCP() == 0 && !AllocConsole())
        QSKIP("no console can be made for this process");
    const UINT before = GetConsoleOutputCP();
    QVERIFY(SetConsoleOutputCP(866));

    SECURITY_ATTRIBUTES inherit = { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    QVERIFY(screen != INVALID_HANDLE_VALUE);

    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setCreateProcessArgumentsModifier([screen](QProcess::CreateProcessArguments *args) {
        args->startupInfo->hStdOutput = screen;
        args->startupInfo->hStdError = screen;
    });
    process.start(QStringLiteral(VELKARO_CLI), { QStringLiteral("show"), name });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);

    wchar_t text[4096] = {};
    DWORD read = 0;
    const COORD origin = { 0, 0 };
    QVERIFY(ReadConsoleOutputCharacterW(screen, text, 4000, origin, &read));
    const QString shown = QString::fromWCharArray(text, int(read));
    const UINT after = GetConsoleOutputCP();
    CloseHandle(screen);
    SetConsoleOutputCP(before);

    QVERIFY2(shown.contains(name), qPrintable(shown.simplified()));
    QVERIFY2(shown.contains(QStringLiteral("Ночной бой")), qPrintable(shown.simplified()));
    QCOMPARE(after, UINT(866));
}

void TestWindows::resources_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("velkaro.exe") << QStringLiteral(VELKARO_GUI);
    QTest::newRow("velkaro-cli.exe") << QStringLiteral(VELKARO_CLI);
}

// windres compiled the icon IDI_ICON1 (16, 32, 48 and 64 pixels) and the
// version information into both programs.
void TestWindows::resources()
{
    QFETCH(QString, program);
    const std::wstring file = QDir::toNativeSeparators(program).toStdWString();

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    QVERIFY(size > 0);
    QByteArray block(int(size), '\0');
    QVERIFY(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
    const auto text = [&block](const wchar_t *name) {
        wchar_t *value = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
        if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void **>(&value), &length))
            return QString();
        return QString::fromWCharArray(value).trimmed();
    };
    QCOMPARE(text(L"FileVersion"), QStringLiteral("1.0.0.5"));
    QCOMPARE(text(L"ProductVersion"), QStringLiteral("1.0"));
    QCOMPARE(text(L"OriginalFilename"), QFileInfo(program).fileName());
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QCOMPARE(fixed->dwFileVersionMS, DWORD(0x00010000));
    QCOMPARE(fixed->dwFileVersionLS, DWORD(0x00000005));
    QCOMPARE(fixed->dwProductVersionLS, DWORD(0));

    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module);
    const HRSRC group = FindResourceW(module, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QVERIFY(group);
    const auto *data = static_cast<const uchar *>(LockResource(LoadResource(module, group)));
    QVERIFY(data);
    // GRPICONDIR: reserved, type, count, then 14-byte entries led by width.
    const int count = data[4] | (data[5] << 8);
    QList<int> widths;
    for (int i = 0; i < count; ++i)
        widths.append(data[6 + 14 * i] ? data[6 + 14 * i] : 256);
    std::sort(widths.begin(), widths.end());
    FreeLibrary(module);
    QCOMPARE(widths, QList<int>({ 16, 32, 48, 64 }));
}

// A thread that matched one of the core's patterns ends cleanly. Were the
// pattern matched by Qt's JIT, the thread's end would fault in the runtime's
// thread-exit callback and leave the thread library's lock on its keys
// taken: the next key made (as the process's own exit does) would wait for
// ever.
void TestWindows::patternOnEndedThread()
{
    const QRegularExpression pattern = threadSafePattern(QStringLiteral("^(\\d+)P_(.+)\\.rec$"));
    // Threads such as an operation's worker, one after another; what a
    // thread leaves behind shows only some of the time.
    for (int i = 0; i < 20; ++i) {
        bool matched = false;
        const std::unique_ptr<QThread> thread(QThread::create([&] {
            const QString name = QStringLiteral("%1P_Evening game %2.rec").arg(i % 8 + 1).arg(i);
            matched = pattern.match(name).hasMatch() && !pattern.match(name + QLatin1Char('~')).hasMatch();
        }));
        thread->start();
        QVERIFY(thread->wait(30000));
        QVERIFY(matched);
    }

    const Watchdog watchdog(30, "making a thread key after a thread that matched a pattern had ended");
    pthread_key_t key;
    QCOMPARE(pthread_key_create(&key, nullptr), 0);
    QCOMPARE(pthread_key_delete(key), 0);
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
