// Replays recorded by the game (expected values in fixture/realreplays.h).
#include <QDir>
#include <QFile>
#include <QtTest>

#include "fixture/messagelog.h"
#include "fixture/readlog.h"
#include "fixture/realreplays.h"
#include "fixture/testpaths.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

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
    QTest::addColumn<RealReplay>("expected");
    for (const RealReplay &replay : realReplays())
        QTest::newRow(qPrintable(replay.file)) << replay;
}

// The in-game name reads empty: see realReplays().
void TestRealReplays::parse()
{
    QFETCH(RealReplay, expected);

    const QString path = QDir(realReplayDir()).filePath(expected.file);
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
    QCOMPARE(info->mapName, expected.mapName);
    QCOMPARE(info->playerCount, 2);
    QCOMPARE(info->infoSizePos, 153);
    QCOMPARE(info->infoSize, expected.infoSize);
    QCOMPARE(info->baseSizePos, expected.baseSizePos);
    QCOMPARE(info->baseSize, expected.baseSize);
    QCOMPARE(info->nameLengthPos, expected.baseSizePos + 89);
    QCOMPARE(info->playerChunkPositions, expected.chunkPositions);
    const QList<RealReplayPlayer> &players = expected.players;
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
