// Replay files come from anywhere: cut, damaged or made up to harm. Whatever
// their bytes say, a parse ends quickly with a result code, reads nothing
// outside the data and allocates no more than the data warrants.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "fixture/messagelog.h"
#include "fixture/parsebytes.h"
#include "fixture/replaybuilder.h"
#include "replay/replayparser.h"

namespace {

// The code a parse must end with when the file stops after `cut` bytes: the
// code of the first tag check whose 8 bytes are not all there.
int expectedCodeForCut(int cut, const FixtureLayout &l)
{
    if (cut == 0)
        return 1; // no version at all; a part of it reads as 10
    const int tagEnds[] = { l.dataDataTagPos + 8, l.infoTagPos + 8, l.gameInfoPos + 8,
                            l.wmanTagPos + 8, l.baseTagPos + 8, l.players.at(0).tagPos + 8 };
    for (int i = 0; i < 6; ++i) {
        if (cut < tagEnds[i])
            return i + 2;
    }
    return 0;
}

int expectedPlayersForCut(int cut, const FixtureLayout &l)
{
    int players = 0;
    for (const FixturePlayerLayout &p : l.players)
        players += cut >= p.tagPos + 8;
    return players;
}

// Bytes left behind a field of four bytes at `pos`, in units.
qint32 onePastTheEnd(const QByteArray &bytes, int pos, int unit)
{
    return qint32((bytes.size() - pos - 4) / unit + 1);
}

} // namespace

class TestUntrustedReplays : public QObject
{
    Q_OBJECT

private slots:
    void cutAtEveryOffset();
    void cutFilesAtEveryOffset();
    void badLengths_data();
    void badLengths();
    void chunkSizesThatPointBack_data();
    void chunkSizesThatPointBack();
    void longChainOfEmptyPlayerChunks();
    void randomDamage();
};

void TestUntrustedReplays::cutAtEveryOffset()
{
    FixtureReplay r;
    r.bodyLength = 64;
    FixtureLayout l;
    const QByteArray whole = r.build(&l);
    MessageLog quiet;
    for (int cut = 0; cut <= whole.size(); ++cut) {
        ParseResult p = parseBytes(whole.left(cut));
        QCOMPARE(p.code, expectedCodeForCut(cut, l));
        QCOMPARE(p.info->players.size(), p.code == 0 ? expectedPlayersForCut(cut, l) : 0);
        QCOMPARE(p.info->playerChunkPositions.size(), p.info->players.size());
    }
}

void TestUntrustedReplays::cutFilesAtEveryOffset()
{
    FixtureReplay r;
    r.players[0].extraLength = 3000;
    r.bodyLength = 64;
    FixtureLayout l;
    const QByteArray whole = r.build(&l);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("cut.rec")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(whole), qint64(whole.size()));
    file.close();

    ReplayParser parser;
    MessageLog quiet;
    for (int cut = whole.size(); cut >= 0; --cut) {
        QVERIFY(file.resize(cut));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDataStream stream(&file);
        const int code = parser.parse(stream, file.fileName());
        std::unique_ptr<ReplayInfo> info(parser.info());
        file.close();
        QCOMPARE(code, expectedCodeForCut(cut, l));
        QCOMPARE(info->players.size(), code == 0 ? expectedPlayersForCut(cut, l) : 0);
    }
}

void TestUntrustedReplays::badLengths_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("players");
    // Index of a player whose fields must still be read right, or -1.
    QTest::addColumn<int>("intactPlayer");
    // The player whose name or race length was damaged, or -1; that field
    // reads as empty.
    QTest::addColumn<int>("damagedPlayer");
    QTest::addColumn<QString>("damagedField");

    FixtureReplay r;
    r.bodyLength = 200;
    FixtureLayout l;
    const QByteArray valid = r.build(&l);
    const FixturePlayerLayout &p1 = l.players.at(0);
    const FixturePlayerLayout &p2 = l.players.at(1);

    struct Field
    {
        const char *name;
        int pos;
        int unit;
        int code;
        int players;
        int intactPlayer;
        int damagedPlayer;
        const char *damagedField;
    };
    const Field fields[] = {
        { "t", l.textLengthPos, 1, 6, 0, -1, -1, "" },
        { "u", l.wideLengthPos, 2, 6, 0, -1, -1, "" },
        { "p", l.mapPathLengthPos, 1, 6, 0, -1, -1, "" },
        { "replay name length", l.nameLengthPos, 2, 0, 2, 1, -1, "" },
        { "DATABASE size", l.baseSizePos, 1, 7, 0, -1, -1, "" },
        { "first player name length", p1.nameLengthPos, 2, 0, 2, 1, 0, "name" },
        { "first player race length", p1.raceLengthPos, 1, 0, 2, 1, 0, "race" },
        { "second player name length", p2.nameLengthPos, 2, 0, 2, 0, 1, "name" },
        { "second player race length", p2.raceLengthPos, 1, 0, 2, 0, 1, "race" },
        { "first FOLDGPLY size", p1.sizePos, 1, 0, 1, 0, -1, "" },
    };
    for (const Field &f : fields) {
        const qint32 values[] = { -1, 0, INT_MAX, INT_MIN, onePastTheEnd(valid, f.pos, f.unit) };
        const char *labels[] = { "-1", "0", "largest", "smallest", "one past the end" };
        for (int i = 0; i < 5; ++i) {
            QByteArray bytes = valid;
            writeLE32(bytes, f.pos, values[i]);
            QTest::addRow("%s %s", f.name, labels[i]) << bytes << f.code << f.players << f.intactPlayer
                                                      << f.damagedPlayer << QString::fromLatin1(f.damagedField);
        }
    }
    const qint32 bounds[] = { -1, 0, INT_MAX, INT_MIN };
    const int boundPlayers[] = { 0, 0, 2, 0 };
    for (int i = 0; i < 4; ++i) {
        QByteArray bytes = valid;
        writeLE32(bytes, l.boundPos, bounds[i]);
        QTest::addRow("N %d", bounds[i]) << bytes << 0 << boundPlayers[i] << -1 << -1 << QString();
    }
}

// A length that is negative or runs past the end sends the parse to the end
// of the data; what comes next then fails its check. A length inside a player
// chunk spoils only that player: the next one is found from the chunk size.
void TestUntrustedReplays::badLengths()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(int, players);
    QFETCH(int, intactPlayer);
    QFETCH(int, damagedPlayer);
    QFETCH(QString, damagedField);

    const FixtureReplay r;
    MessageLog quiet;
    ParseResult p = parseBytes(bytes);
    QCOMPARE(p.code, code);
    QCOMPARE(p.info->players.size(), players);
    if (intactPlayer >= 0) {
        const PlayerInfo &got = *p.info->players.at(intactPlayer);
        const FixturePlayer &stored = r.players.at(intactPlayer);
        QCOMPARE(got.name, stored.name);
        QCOMPARE(got.race, stored.race);
        QCOMPARE(got.team, stored.team + 1);
    }
    if (damagedPlayer >= 0) {
        const PlayerInfo &got = *p.info->players.at(damagedPlayer);
        QCOMPARE(damagedField == QLatin1String("name") ? got.name : got.race, QString());
    }
}

void TestUntrustedReplays::chunkSizesThatPointBack_data()
{
    QTest::addColumn<qint32>("size");
    QTest::addColumn<int>("chunk");

    for (int chunk = 0; chunk < 2; ++chunk) {
        for (qint32 size : { -8, -12, -20, -21, -1000, INT_MIN }) {
            QTest::addRow("chunk %d, size %d", chunk, size) << size << chunk;
        }
    }
}

// A "FOLDGPLY" size that leads back to the chunk itself, or before it, ends
// the list of players there.
void TestUntrustedReplays::chunkSizesThatPointBack()
{
    QFETCH(qint32, size);
    QFETCH(int, chunk);

    FixtureReplay r;
    r.bound = INT_MAX;
    r.players.append(FixturePlayer(QStringLiteral("Third")));
    FixtureLayout l;
    QByteArray bytes = r.build(&l);
    writeLE32(bytes, l.players.at(chunk).sizePos, size);
    ParseResult p = parseBytes(bytes);
    QCOMPARE(p.code, 0);
    QCOMPARE(p.info->players.size(), chunk + 1);
    QCOMPARE(p.info->playerChunkPositions.size(), chunk + 1);
}

// Chunks of size 0 follow each other every 20 bytes, with no bound on N:
// the walk goes through as many as a game could record, and a file with
// more is no replay of the game (the walk stops there, having kept 32).
void TestUntrustedReplays::longChainOfEmptyPlayerChunks()
{
    const QByteArray empty = FixtureReplay::chunk("FOLDGPLY", QByteArray(), 2);
    for (const int chunks : { ReplayParser::maxPlayerChunks, ReplayParser::maxPlayerChunks + 1, 50000 }) {
        FixtureReplay r;
        r.players.clear();
        r.bound = INT_MAX;
        r.afterPlayers = empty.repeated(chunks);
        ParseResult p = parseBytes(r.build());
        const bool accepted = chunks <= ReplayParser::maxPlayerChunks;
        QCOMPARE(p.code, accepted ? int(ReplayParser::Ok) : int(ReplayParser::TooManyPlayerChunks));
        QCOMPARE(p.info->playerChunkPositions.size(), ReplayParser::maxPlayerChunks);
        if (accepted)
            QCOMPARE(p.info->players.size(), chunks);
        for (int i = 1; i < p.info->playerChunkPositions.size(); ++i)
            QCOMPARE(p.info->playerChunkPositions[i] - p.info->playerChunkPositions[i - 1], 20);
    }
}

// Overwrites a few fields of a valid head with hostile values, many times
// over (the same sequence on every run).
void TestUntrustedReplays::randomDamage()
{
    FixtureReplay r;
    r.players.append(FixturePlayer(QStringLiteral("Third"), QStringLiteral("eldar_race"), 2, 2));
    r.bodyLength = 300;
    const QByteArray valid = r.build();
    const qint32 hostile[] = { -1, 0, 1, 8, -8, -20, 48, 49, INT_MAX, INT_MIN, 0x10000, 600 };
    QRandomGenerator random(20240611);
    MessageLog quiet;
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = valid;
        const int fields = 1 + random.bounded(4);
        for (int i = 0; i < fields; ++i) {
            const int pos = random.bounded(93, bytes.size() - 4);
            const qint32 value = random.bounded(3) == 0 ? qint32(random.generate())
                                                         : hostile[random.bounded(int(std::size(hostile)))];
            writeLE32(bytes, pos, value);
        }
        if (random.bounded(4) == 0)
            bytes.truncate(random.bounded(bytes.size()));
        ParseResult p = parseBytes(bytes);
        QVERIFY(p.code >= 0 && p.code <= 7);
        QVERIFY(p.info->players.size() <= bytes.size() / 20);
    }
}

QTEST_APPLESS_MAIN(TestUntrustedReplays)
#include "tst_untrustedreplays.moc"
