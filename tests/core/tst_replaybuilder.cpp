// The replay fixture is what every other replay test stands on: check its
// bytes and its reported layout against the file format directly, without
// the parser.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "fixture/replaybuilder.h"

// Builds replays in memory and reads the bytes back, both at fixed offsets and at the positions
// that build() reports in a FixtureLayout, so that bytes and layout vouch for each other. The size
// test walks from chunk to chunk and finds any gap or overlap; another compares versions 9 and 10
// of the same replay. The last holds the file written by writeTo() against the array from build(),
// whole and cut short. Each test makes its own replay, so they share no state and may run in any
// order.
class TestReplayBuilder : public QObject
{
    Q_OBJECT

private slots:
    void fixedPartAndTags();
    void sizeFieldsEnclose_data();
    void sizeFieldsEnclose();
    void fieldsStandWhereTheLayoutSays();
    void versionTenPlayerDataIsTwelveBytesLonger();
    void writeToMatchesBuild_data();
    void writeToMatchesBuild();
};

void TestReplayBuilder::fixedPartAndTags()
{
    FixtureLayout l;
    const QByteArray bytes = FixtureReplay().build(&l);
    QCOMPARE(readLE32(bytes, 0), 10);
    QCOMPARE(bytes.mid(93, 8), QByteArray("DATADATA"));
    QCOMPARE(readLE32(bytes, 105), 28);
    QCOMPARE(bytes.mid(141, 8), QByteArray("FOLDINFO"));
    QCOMPARE(readLE32(bytes, 157), 9);
    // The length is given because the name includes its closing zero byte; without it the literal
    // would end after 8 bytes and never match the 9 announced at 157.
    QCOMPARE(bytes.mid(161, 9), QByteArray("GameInfo\0", 9));
    QCOMPARE(bytes.mid(170, 8), QByteArray("FOLDWMAN"));
    QCOMPARE(readLE32(bytes, 218), 2);
    QCOMPARE(readLE32(bytes, 226), 4);
    QCOMPARE(bytes.mid(230, 4), QByteArray("W40k"));

    QCOMPARE(l.infoSizePos, 153);
    QCOMPARE(l.wmanSizePos, 182);
    QCOMPARE(l.playerCountPos, 218);
    QCOMPARE(l.textLengthPos, 226);
    QCOMPARE(bytes.mid(l.baseTagPos, 8), QByteArray("DATABASE"));
    QCOMPARE(l.players.size(), 2);
    for (const FixturePlayerLayout &p : l.players) {
        QCOMPARE(bytes.mid(p.tagPos, 8), QByteArray("FOLDGPLY"));
        QCOMPARE(bytes.mid(p.sizePos + 8, 8), QByteArray("DATAINFO"));
    }
    QCOMPARE(l.fileSize, bytes.size());
}

void TestReplayBuilder::sizeFieldsEnclose_data()
{
    QTest::addColumn<FixtureReplay>("replay");

    QTest::newRow("default") << FixtureReplay();
    // Differs from the default in nearly every part of variable length, so that a size which is
    // right only for the default lengths fails here.
    FixtureReplay r;
    r.version = 9;
    r.gameName = QStringLiteral("Игра");
    r.players.append(FixturePlayer(QStringLiteral("Третий"), QStringLiteral("tau_race"), 1, 2));
    r.players[0].extraLength = 5000;
    r.players[1].dataTail = 44;
    r.afterPlayers = FixtureReplay::chunk("FOLDTCUC", QByteArray(30, 'x'));
    r.bodyLength = 777;
    r.dataDataLength = 40;
    QTest::newRow("varied") << r;
}

// Each chunk's size field must measure exactly the data that follows it, or
// the tests of the size-correcting edits would check against a wrong file.
void TestReplayBuilder::sizeFieldsEnclose()
{
    QFETCH(FixtureReplay, replay);
    FixtureLayout l;
    const QByteArray bytes = replay.build(&l);

    // A size counts from 8 bytes behind the start of its own field. "FOLDINFO" also leaves out its
    // 9-byte name: with the field at 153, counting starts at 153 + 8 + 9 = 170, where "FOLDWMAN"
    // stands.
    QCOMPARE(l.infoSizePos + 8 + 9 + readLE32(bytes, l.infoSizePos), l.infoEnd);
    QCOMPARE(l.wmanSizePos + 8 + readLE32(bytes, l.wmanSizePos), l.baseTagPos);
    QCOMPARE(l.baseSizePos + 8 + readLE32(bytes, l.baseSizePos), l.baseEnd);
    // The first player must begin where "DATABASE" ends and each later one where the one before it
    // ends.
    int next = l.baseEnd;
    for (const FixturePlayerLayout &p : l.players) {
        QCOMPARE(p.tagPos, next);
        QCOMPARE(p.sizePos + 8 + readLE32(bytes, p.sizePos), p.end);
        QCOMPARE(p.dataSizePos + 8 + readLE32(bytes, p.dataSizePos), p.dataEnd);
        next = p.end;
    }
    QCOMPARE(l.afterPlayersPos, next);
    QCOMPARE(l.infoEnd - l.afterPlayersPos, replay.afterPlayers.size());
    // The body lies behind the end of "FOLDINFO" and is not counted in its size.
    QCOMPARE(bytes.size() - l.infoEnd, replay.bodyLength);
}

void TestReplayBuilder::fieldsStandWhereTheLayoutSays()
{
    FixtureReplay r;
    r.mapPath = QStringLiteral("DATA:Scenarios\\MP\\2p_battle_marshes");
    r.gameName = QStringLiteral("Бой");
    r.bound = 3;
    // These two fields are written as given, whatever the real name: 49 stands before a name of
    // three units, and -1 before the second player's. The name is therefore read below with its
    // true length.
    r.nameLengthField = 49;
    r.players[1].nameLengthField = -1;
    FixtureLayout l;
    const QByteArray bytes = r.build(&l);

    QCOMPARE(l.boundPos, l.baseSizePos + 20);
    QCOMPARE(l.nameLengthPos, l.baseSizePos + 89);
    QCOMPARE(l.namePos, l.baseSizePos + 93);
    QCOMPARE(readLE32(bytes, l.boundPos), 3);
    QCOMPARE(readLE32(bytes, l.nameLengthPos), 49);
    QCOMPARE(readUtf16LE(bytes, l.namePos, 3), QStringLiteral("Бой"));
    QCOMPARE(readLE32(bytes, l.mapPathLengthPos), r.mapPath.size());
    QCOMPARE(bytes.mid(l.mapPathPos, r.mapPath.size()), r.mapPath.toUtf8());
    // The path is plain ASCII, so its count of characters is also its count of bytes; 16 more
    // bytes follow before the next tag.
    QCOMPARE(l.baseTagPos, l.mapPathPos + r.mapPath.size() + 16);

    const FixturePlayerLayout &p = l.players.at(0);
    QCOMPARE(p.nameLengthPos, p.sizePos + 28);
    QCOMPARE(p.namePos, p.sizePos + 32);
    QCOMPARE(readUtf16LE(bytes, p.namePos, 9), QStringLiteral("Alexander"));
    // Nine UTF-16 units take 18 bytes.
    QCOMPARE(p.slotTypePos, p.namePos + 18);
    QCOMPARE(readLE32(bytes, p.teamPos), 0);
    QCOMPARE(bytes.mid(p.racePos, readLE32(bytes, p.raceLengthPos)), QByteArray("space_marine_race"));
    QCOMPARE(readLE32(bytes, l.players.at(1).nameLengthPos), -1);
    QCOMPARE(readLE32(bytes, l.players.at(1).slotTypePos), 2);
    QCOMPARE(readLE32(bytes, l.players.at(1).teamPos), 1);
}

void TestReplayBuilder::versionTenPlayerDataIsTwelveBytesLonger()
{
    FixtureReplay r;
    r.version = 9;
    FixtureLayout nine;
    const QByteArray v9 = r.build(&nine);
    r.version = 10;
    FixtureLayout ten;
    const QByteArray v10 = r.build(&ten);
    // 12 bytes for each of the two default players. The enclosing "FOLDINFO" size, compared last,
    // must grow by the same 24.
    QCOMPARE(v10.size() - v9.size(), 24);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(readLE32(v10, ten.players[i].dataSizePos) - readLE32(v9, nine.players[i].dataSizePos), 12);
        QVERIFY(nine.players[i].dataEnd - nine.players[i].tailPos >= 44);
    }
    QCOMPARE(readLE32(v10, 153) - readLE32(v9, 153), 24);
}

void TestReplayBuilder::writeToMatchesBuild_data()
{
    QTest::addColumn<FixtureFill>("fill");
    QTest::addColumn<int>("truncateAt");

    // -1 leaves the replay uncut; any other value is the length of the file in bytes.
    QTest::newRow("pattern") << FixtureFill::Pattern << -1;
    QTest::newRow("zero") << FixtureFill::Zero << -1;
    QTest::newRow("zero, cut inside the first player") << FixtureFill::Zero << 560;
    QTest::newRow("pattern, cut") << FixtureFill::Pattern << 200;
}

void TestReplayBuilder::writeToMatchesBuild()
{
    QFETCH(FixtureFill, fill);
    QFETCH(int, truncateAt);

    FixtureReplay r;
    r.fill = fill;
    r.players[0].extraLength = 200000;
    r.bodyLength = 300000;
    if (truncateAt >= 0)
        r.truncateAt = truncateAt;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.rec"));
    FixtureLayout written;
    QVERIFY(r.writeTo(path, &written));
    FixtureLayout built;
    const QByteArray bytes = r.build(&built);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QCOMPARE(written.fileSize, built.fileSize);
    // The layout describes the replay as if whole, so the end of "FOLDINFO" agrees even when the
    // cut falls before it.
    QCOMPARE(written.infoEnd, built.infoEnd);
    // Only fileSize follows the cut: 560 for the row cut at 560, while fullSize keeps the uncut
    // length.
    QCOMPARE(built.fileSize, truncateAt >= 0 ? truncateAt : built.fullSize);
}

QTEST_APPLESS_MAIN(TestReplayBuilder)
#include "tst_replaybuilder.moc"
