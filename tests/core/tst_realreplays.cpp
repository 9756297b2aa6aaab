// Replays recorded by the game. The expected values were read off the bytes
// of each file by hand, following the chunk sizes.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "fixture/messagelog.h"
#include "fixture/readlog.h"
#include "fixture/testpaths.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

struct ExpectedPlayer
{
    QString name;
    int slotType;
    int team;
    QString race;
};

class TestRealReplays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void readsOnlyTheHead_data();
    void readsOnlyTheHead();
    void otherGamesAreRejected_data();
    void otherGamesAreRejected();
};

void TestRealReplays::initTestCase()
{
    if (!QDir(realReplayDir()).exists())
        QSKIP(qPrintable(QStringLiteral("No real replays at %1").arg(realReplayDir())));
}

void TestRealReplays::parse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<int>("infoSize");
    QTest::addColumn<int>("baseSizePos");
    QTest::addColumn<int>("baseSize");
    QTest::addColumn<QVector<int>>("chunkPositions");
    QTest::addColumn<QList<ExpectedPlayer>>("players");

    QTest::newRow("santi vs goterror")
            << "de-santi-vs-goterror.rec" << "2P_QUESTS_TRIUMPH" << 0x050520 << 318 << 153
            << QVector<int>{ 491, 164888 }
            << QList<ExpectedPlayer>{ { "Santiago", 0, 1, "chaos_marine_race" },
                                      { "GoTeRRoR", 2, 2, "necron_race" } };
    QTest::newRow("beholder357 vs nameless")
            << "de-cvs-bm-beholder357-vs-nameless.rec" << "2P_BATTLE_MARSHES" << 0x050531 << 319 << 148
            << QVector<int>{ 487, 164784 }
            << QList<ExpectedPlayer>{ { "Nameless", 2, 1, "sisters_race" },
                                      { "beholder357", 0, 2, "chaos_marine_race" } };
    // The first player chunk of this one is 1.6 MB long.
    QTest::newRow("space marines vs tau")
            << "de-space-marines-vs-tau.rec" << "2P_BATTLE_MARSHES" << 0x1b8536 << 319 << 141
            << QVector<int>{ 480, 1639467 }
            << QList<ExpectedPlayer>{ { "beholder357", 0, 1, "space_marine_race" },
                                      { "/mute all", 2, 2, "tau_race" } };
}

// These were recorded by a later edition of the game, whose options block in
// the "DATABASE" chunk is longer: at the place where the layout has the
// replay name length they hold 0x59000000, so the in-game name reads empty.
void TestRealReplays::parse()
{
    QFETCH(QString, file);
    QFETCH(QString, mapName);
    QFETCH(int, infoSize);
    QFETCH(int, baseSizePos);
    QFETCH(int, baseSize);
    QFETCH(QVector<int>, chunkPositions);
    QFETCH(QList<ExpectedPlayer>, players);

    const QString path = QDir(realReplayDir()).filePath(file);
    QFile replay(path);
    QVERIFY2(replay.open(QIODevice::ReadOnly), qPrintable(path));
    QDataStream stream(&replay);
    ReplayParser parser;
    MessageLog log;
    QCOMPARE(parser.parse(stream, path), 0);
    std::unique_ptr<ReplayInfo> info(parser.info());

    QCOMPARE(log.lines(), QStringList{ QStringLiteral("Could not read replay name") });
    QCOMPARE(info->filePath, path);
    QCOMPARE(info->version, 10);
    QCOMPARE(info->gameName, QString());
    QCOMPARE(info->mapName, mapName);
    QCOMPARE(info->playerCount, 2);
    QCOMPARE(info->infoSizePos, 153);
    QCOMPARE(info->infoSize, infoSize);
    QCOMPARE(info->baseSizePos, baseSizePos);
    QCOMPARE(info->baseSize, baseSize);
    QCOMPARE(info->nameLengthPos, baseSizePos + 89);
    QCOMPARE(info->playerChunkPositions, chunkPositions);
    QCOMPARE(info->players.size(), players.size());
    for (int i = 0; i < players.size(); ++i) {
        QCOMPARE(info->players[i]->name, players[i].name);
        QCOMPARE(info->players[i]->slotType, players[i].slotType);
        QCOMPARE(info->players[i]->team, players[i].team);
        QCOMPARE(info->players[i]->race, players[i].race);
    }
}

void TestRealReplays::readsOnlyTheHead_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("santi vs goterror") << "de-santi-vs-goterror.rec";
    QTest::newRow("space marines vs tau") << "de-space-marines-vs-tau.rec";
}

// A parse reads a few kilobytes, not the hundreds of kilobytes of each
// player chunk (1.6 MB for the first player of the space marine replay).
void TestRealReplays::readsOnlyTheHead()
{
    QFETCH(QString, file);
    QFile replay(QDir(realReplayDir()).filePath(file));
    QVERIFY(replay.open(QIODevice::ReadOnly));
    ReadLog device;
    device.setData(replay.readAll());
    QVERIFY(device.open(QIODevice::ReadOnly));
    QDataStream stream(&device);
    ReplayParser parser;
    MessageLog quiet;
    QCOMPARE(parser.parse(stream, file), 0);
    delete parser.info();
    QVERIFY2(device.total() <= 16 * 1024, qPrintable(QString::number(device.total())));
}

void TestRealReplays::otherGamesAreRejected_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("custom") << "coh3-vault-custom.rec";
    QTest::newRow("versus AI") << "coh3-vault-vs-ai.rec";
}

// Replays of another game that happen to share the extension.
void TestRealReplays::otherGamesAreRejected()
{
    QFETCH(QString, file);
    const QString path = QDir(realReplayDir()).filePath(QStringLiteral("../real-rejected/") + file);
    QFile replay(path);
    if (!replay.open(QIODevice::ReadOnly))
        QSKIP(qPrintable(QStringLiteral("Missing %1").arg(path)));
    QDataStream stream(&replay);
    ReplayParser parser;
    QCOMPARE(parser.parse(stream, path), int(ReplayParser::BadVersion));
    delete parser.info();
}

QTEST_APPLESS_MAIN(TestRealReplays)
#include "tst_realreplays.moc"
