// Keeping every game: the copy's name, and copies that are never made twice
// and never replace anything.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "fixture/replaybuilder.h"
#include "fixture/replayfiles.h"
#include "operations/gamekeeper.h"
#include "replay/playerinfo.h"
#include "replay/replayinfo.h"

namespace {

FixtureReplay game(const QString &gameName, const QList<FixturePlayer> &players = {}, int body = 0)
{
    FixtureReplay replay;
    replay.gameName = gameName;
    if (!players.isEmpty())
        replay.players = players;
    replay.bodyLength = body;
    return replay;
}

const QDateTime evening(QDate(2026, 12, 14), QTime(21, 3, 40));

} // namespace

class TestGameKeeper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copyName_data();
    void copyName();
    void keep();
    void sameGameAgain();
    void collision();
    void copyOfAnEarlierRunFound();
    void failures();

private:
    // Writes the game file and returns its record.
    std::unique_ptr<ReplayInfo> writeGame(const FixtureReplay &replay);
    QString gamePath() const { return folder->filePath(QStringLiteral("temp.rec")); }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QTemporaryDir> store;
};

void TestGameKeeper::init()
{
    folder = std::make_unique<QTemporaryDir>();
    store = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid() && store->isValid());
}

std::unique_ptr<ReplayInfo> TestGameKeeper::writeGame(const FixtureReplay &replay)
{
    if (!replay.writeTo(gamePath()))
        return nullptr;
    QFile file(gamePath());
    file.open(QIODevice::ReadWrite);
    file.setFileTime(evening, QFileDevice::FileModificationTime);
    file.close();
    return scannedRecord(gamePath());
}

void TestGameKeeper::copyName_data()
{
    QTest::addColumn<FixtureReplay>("replay");
    QTest::addColumn<QString>("name");

    QTest::newRow("in-game name") << game(QStringLiteral("AlexandVBob|SM/OR|FC"))
                                  << "2P_AlexandVBob_SM_OR_FC_2026-12-14_21-03.rec";
    QTest::newRow("two players without a name: the composed name")
        << game(QString()) << "2P_AlexandVBob_SM_OR_FC_2026-12-14_21-03.rec";
    QTest::newRow("three players without a name: their names, clan tags dropped")
        << game(QString(), { FixturePlayer(QStringLiteral("Cg|Ann")), FixturePlayer(QStringLiteral("Ben")),
                             FixturePlayer(QStringLiteral("Сергей")) })
        << "3P_AnnVBenVСергей_2026-12-14_21-03.rec";
    QTest::newRow("Cyrillic and signs") << game(QStringLiteral("Вечер - 3"))
                                        << "2P_Вечер___3_2026-12-14_21-03.rec";
    QTest::newRow("a long name is cut")
        << game(QString(), { FixturePlayer(QString(30, QLatin1Char('a'))), FixturePlayer(QString(30, QLatin1Char('b'))),
                             FixturePlayer(QString(30, QLatin1Char('c'))) })
        << "3P_" + QString(30, QLatin1Char('a')) + "V" + QString(30, QLatin1Char('b')) + "V" + "cc"
            + "_2026-12-14_21-03.rec";
}

void TestGameKeeper::copyName()
{
    QFETCH(FixtureReplay, replay);
    QFETCH(QString, name);
    const std::unique_ptr<ReplayInfo> record = writeGame(replay);
    QVERIFY(record);
    QCOMPARE(GameKeeper::copyName(*record, evening), name);
}

void TestGameKeeper::keep()
{
    const std::unique_ptr<ReplayInfo> record = writeGame(game(QStringLiteral("AlexandVBob|SM/OR|FC"), {}, 5000));
    QVERIFY(record);
    const QByteArray original = fileBytes(gamePath());
    const QDateTime modified = QFileInfo(gamePath()).lastModified();

    GameKeeper keeper(store->path());
    const GameKeeper::Result result = keeper.keep(gamePath(), *record);
    QCOMPARE(result.status, GameKeeper::Result::Kept);
    QCOMPARE(result.error, QString());
    QCOMPARE(QFileInfo(result.path).fileName(), QStringLiteral("2P_AlexandVBob_SM_OR_FC_2026-12-14_21-03.rec"));
    QCOMPARE(fileBytes(result.path), original);
    // The game file stays exactly as it was; nothing else is left behind.
    QCOMPARE(fileBytes(gamePath()), original);
    QCOMPARE(QFileInfo(gamePath()).lastModified(), modified);
    QCOMPARE(folderListing(folder->path()),
             QStringList({ QStringLiteral("2P_AlexandVBob_SM_OR_FC_2026-12-14_21-03.rec"), QStringLiteral("temp.rec") }));
    QVERIFY(QFileInfo(keeper.storePath(folder->path())).isFile());
}

// The same game again, in this run and after a restart, and a new game.
void TestGameKeeper::sameGameAgain()
{
    std::unique_ptr<ReplayInfo> record = writeGame(game(QStringLiteral("One")));
    QVERIFY(record);
    {
        GameKeeper keeper(store->path());
        QCOMPARE(keeper.keep(gamePath(), *record).status, GameKeeper::Result::Kept);
        QCOMPARE(keeper.keep(gamePath(), *record).status, GameKeeper::Result::AlreadyKept);
    }
    GameKeeper restarted(store->path());
    // The folder written another way is the same folder.
    QCOMPARE(restarted.keep(folder->path() + QStringLiteral("/./temp.rec"), *record).status,
             GameKeeper::Result::AlreadyKept);
    record = writeGame(game(QStringLiteral("Two")));
    QCOMPARE(restarted.keep(gamePath(), *record).status, GameKeeper::Result::Kept);
    QCOMPARE(QDir(folder->path()).entryList({ QStringLiteral("2P_*") }, QDir::Files).size(), 2);
}

// Names already taken get "_2", "_3"; what holds them is left alone.
void TestGameKeeper::collision()
{
    const QString base = folder->filePath(QStringLiteral("2P_Same_2026-12-14_21-03"));
    QVERIFY(writeBytes(base + QStringLiteral(".rec"), "someone else's file"));
    QVERIFY(QDir().mkdir(base + QStringLiteral("_2.rec")));
    GameKeeper keeper(store->path());
    QStringList kept;
    for (const QString &name : { QStringLiteral("first"), QStringLiteral("second") }) {
        FixtureReplay replay = game(QStringLiteral("Same"));
        replay.wmanText = name.toLatin1(); // another content under the same name
        const std::unique_ptr<ReplayInfo> record = writeGame(replay);
        const GameKeeper::Result result = keeper.keep(gamePath(), *record);
        QCOMPARE(result.status, GameKeeper::Result::Kept);
        kept.append(QFileInfo(result.path).fileName());
    }
    QCOMPARE(kept, QStringList({ QStringLiteral("2P_Same_2026-12-14_21-03_3.rec"),
                                 QStringLiteral("2P_Same_2026-12-14_21-03_4.rec") }));
    QCOMPARE(fileBytes(base + QStringLiteral(".rec")), QByteArray("someone else's file"));
    QVERIFY(QFileInfo(base + QStringLiteral("_2.rec")).isDir());
}

// A copy made by a run that died before noting it, or whose notes are lost.
void TestGameKeeper::copyOfAnEarlierRunFound()
{
    const std::unique_ptr<ReplayInfo> record = writeGame(game(QStringLiteral("Once")));
    const QString copy = GameKeeper(store->path()).keep(gamePath(), *record).path;
    QVERIFY(QFile::remove(GameKeeper(store->path()).storePath(folder->path())));
    GameKeeper keeper(store->path());
    const GameKeeper::Result again = keeper.keep(gamePath(), *record);
    QCOMPARE(again.status, GameKeeper::Result::AlreadyKept);
    QCOMPARE(again.path, copy);
    QCOMPARE(QDir(folder->path()).entryList({ QStringLiteral("2P_*") }, QDir::Files).size(), 1);
}

void TestGameKeeper::failures()
{
    const std::unique_ptr<ReplayInfo> record = writeGame(game(QStringLiteral("Lost")));
    GameKeeper keeper(store->path());
    // Gone since it was read.
    const QString elsewhere = folder->filePath(QStringLiteral("gone/temp.rec"));
    GameKeeper::Result result = keeper.keep(elsewhere, *record);
    QCOMPARE(result.status, GameKeeper::Result::Failed);
    QVERIFY(!result.error.isEmpty());

    // A folder that cannot be written: nothing copied, and said so.
    if (!permissionsBind(folder->path()))
        QSKIP("permissions do not bind this user");
    QVERIFY(QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    result = keeper.keep(gamePath(), *record);
    QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(result.status, GameKeeper::Result::Failed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(folderListing(folder->path()), QStringList{ QStringLiteral("temp.rec") });
    // Not noted as kept: the next try copies it.
    QCOMPARE(keeper.keep(gamePath(), *record).status, GameKeeper::Result::Kept);
}

QTEST_GUILESS_MAIN(TestGameKeeper)
#include "tst_gamekeeper.moc"
