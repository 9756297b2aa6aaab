/*
 * Builds replay files in memory, runs them through ReplayParser and compares the return code, the
 * fields of the record, the logged lines and the reads made on the device with expected values.
 * FixtureReplay describes a file, and build() turns it into bytes and fills a FixtureLayout with
 * the offsets where the fields ended up, so most expected positions come from the layout.
 * parseBytes() then hands back the code together with the record. The codes 1 to 7 follow the
 * order of the checks in the file, from the version to the first player chunk, so a code also
 * tells how much of the record is filled; 0 is success.
 */
#include <QtTest>

#include "fixture/messagelog.h"
#include "fixture/parsebytes.h"
#include "fixture/readlog.h"
#include "fixture/replaybuilder.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

namespace {

// Maps the tag named in a test row to its offset in the built file. A tag without a branch of its
// own falls through to the first player chunk, which is how "FOLDGPLY" is found, so the layout
// must hold at least one player in that case.
int tagPos(const FixtureLayout &l, const QByteArray &tag)
{
    if (tag == "DATADATA")
        return l.dataDataTagPos;
    if (tag == "FOLDINFO")
        return l.infoTagPos;
    if (tag == "GameInfo")
        return l.gameInfoPos;
    if (tag == "FOLDWMAN")
        return l.wmanTagPos;
    if (tag == "DATABASE")
        return l.baseTagPos;
    return l.players.at(0).tagPos;
}

// Makes as many distinct option pairs as asked for, with codes of four capital letters so that the
// parser accepts them as codes. The last two letters count in base 26: pair 0 is "OPAA", pair 16
// is "OPAQ" and pair 26 would be "OPBA". The value is the index.
QList<FixtureOption> pairs(int count)
{
    QList<FixtureOption> options;
    for (int i = 0; i < count; ++i)
        options.append({ QByteArray("OP") + char('A' + i / 26) + char('A' + i % 26), i });
    return options;
}

} // namespace

// Test rows are stored as meta-type values, so the list type has to be declared before
// nameLengthWalk can use it as a column.
Q_DECLARE_METATYPE(QList<FixtureOption>)

class TestReplayParser : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: it calls the one ending in "_data" first to fill the table,
    // then the test itself once for each row. Renaming one of a pair without the other leaves the
    // QFETCH calls with no data.
    void completeRecord_data();
    void completeRecord();
    void version_data();
    void version();
    void rejectedAtTag_data();
    void rejectedAtTag();
    void foldInfoMustStandAt141_data();
    void foldInfoMustStandAt141();
    void replayName_data();
    void replayName();
    void nameLengthWalk_data();
    void nameLengthWalk();
    void edition_data();
    void edition();
    void playerFields_data();
    void playerFields();
    void mapName_data();
    void mapName();
    void playerChunks_data();
    void playerChunks();
    void missingPlayerChunkWritesBothSizes();
    void secondParseLeavesTheFirstRecord();
    void readsOnlyTheHead();
};

void TestReplayParser::completeRecord_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("1.2") << 9;
    QTest::newRow("1.3") << 10;
}

// Checks a whole record for both accepted versions, with default fixture values apart from the
// version and the length of the recorded game. Positions in the record are absolute file offsets
// of size or length fields, so each size is checked against the four bytes at its position.
void TestReplayParser::completeRecord()
{
    QFETCH(int, version);
    FixtureReplay r;
    r.version = version;
    r.bodyLength = 5000;
    FixtureLayout l;
    const QByteArray bytes = r.build(&l);

    MessageLog log;
    ParseResult p = parseBytes(bytes, nullptr, QStringLiteral("/replays/a.rec"));
    QCOMPARE(p.code, int(ReplayParser::Ok));
    QVERIFY(log.lines().isEmpty());
    const ReplayInfo &info = *p.info;
    QCOMPARE(info.filePath, QStringLiteral("/replays/a.rec"));
    // The path is handed through to the record, but parsing leaves the file name empty even though
    // the path contains one.
    QCOMPARE(info.fileName, QString());
    QCOMPARE(info.version, version);
    QCOMPARE(info.gameName, QStringLiteral("Fallen city"));
    QCOMPARE(info.mapName, QStringLiteral("2p_fallen_city"));
    QCOMPARE(info.playerCount, 2);
    // "FOLDINFO" stands at 141 and its size field 12 bytes later, at 153.
    QCOMPARE(info.infoSizePos, 153);
    QCOMPARE(info.infoSize, readLE32(bytes, 153));
    QCOMPARE(info.baseSizePos, l.baseSizePos);
    QCOMPARE(info.baseSize, readLE32(bytes, l.baseSizePos));
    QCOMPARE(info.nameLengthPos, l.nameLengthPos);
    QCOMPARE(info.playerChunkPositions, QVector<int>({ l.players[0].sizePos, l.players[1].sizePos }));
    // A failed QCOMPARE returns from the test, so this check keeps the indexing below from running
    // past the end of the list.
    QCOMPARE(info.players.size(), 2);
    QCOMPARE(info.players[0]->name, QStringLiteral("Alexander"));
    QCOMPARE(info.players[0]->slotType, 0);
    // Teams are stored from 0 and reported from 1, while the slot type is kept as stored.
    QCOMPARE(info.players[0]->team, 1);
    QCOMPARE(info.players[0]->race, QStringLiteral("space_marine_race"));
    QCOMPARE(info.players[1]->name, QStringLiteral("Bob"));
    QCOMPARE(info.players[1]->slotType, 2);
    QCOMPARE(info.players[1]->team, 2);
    QCOMPARE(info.players[1]->race, QStringLiteral("ork_race"));
}

void TestReplayParser::version_data()
{
    QTest::addColumn<qint32>("version");
    QTest::addColumn<int>("code");

    QTest::newRow("8") << 8 << 1;
    QTest::newRow("9") << 9 << 0;
    QTest::newRow("10") << 10 << 0;
    QTest::newRow("11") << 11 << 1;
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("-1") << -1 << 1;
    // These are the bytes of 9 in reverse order. The row fails if the version is read as
    // big-endian or if just one of its bytes is looked at.
    QTest::newRow("9 in the high byte") << qint32(0x09000000) << 1;
}

void TestReplayParser::version()
{
    QFETCH(qint32, version);
    QFETCH(int, code);

    FixtureReplay r;
    r.version = version;
    ParseResult p = parseBytes(r.build());
    QCOMPARE(p.code, code);
    // The version is stored before it is judged, so a rejected file still reports the number it
    // carried. Everything read later keeps its initial value.
    QCOMPARE(p.info->version, version);
    if (code != 0) {
        QCOMPARE(p.info->infoSizePos, 0);
        QCOMPARE(p.info->playerCount, 0);
        QVERIFY(p.info->players.isEmpty());
        QVERIFY(p.info->playerChunkPositions.isEmpty());
    }
}

void TestReplayParser::rejectedAtTag_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("code");

    QTest::newRow("DATADATA") << QByteArray("DATADATA") << 2;
    QTest::newRow("FOLDINFO") << QByteArray("FOLDINFO") << 3;
    QTest::newRow("GameInfo") << QByteArray("GameInfo") << 4;
    QTest::newRow("FOLDWMAN") << QByteArray("FOLDWMAN") << 5;
    QTest::newRow("DATABASE") << QByteArray("DATABASE") << 6;
    QTest::newRow("FOLDGPLY") << QByteArray("FOLDGPLY") << 7;
}

// A tag with one wrong letter (case counts) rejects the file, and the record
// holds what was read before the check and nothing after it.
void TestReplayParser::rejectedAtTag()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, code);

    FixtureReplay r;
    FixtureLayout l;
    QByteArray bytes = r.build(&l);
    // The tags are eight characters long, so the last letter is 7 bytes behind the start. Changing
    // that one proves that the comparison runs to the end of the tag.
    const int last = tagPos(l, tag) + 7;
    bytes[last] = char(bytes.at(last) ^ 0x20); // the same letter in the other case

    MessageLog log;
    ParseResult p = parseBytes(bytes);
    QCOMPARE(p.code, code);
    const ReplayInfo &info = *p.info;
    QCOMPARE(info.version, 10);
    // The code serves as a measure of progress. With code 5, for instance, "FOLDWMAN" was wrong:
    // the "FOLDINFO" size had been read by then, but the player count and the map name, which come
    // after that tag, had not.
    QCOMPARE(info.infoSizePos, code >= 4 ? 153 : 0);
    QCOMPARE(info.infoSize, code >= 4 ? readLE32(bytes, 153) : 0);
    QCOMPARE(info.playerCount, code >= 6 ? 2 : 0);
    QCOMPARE(info.mapName, code >= 6 ? QStringLiteral("2p_fallen_city") : QString());
    QCOMPARE(info.baseSizePos, code >= 7 ? l.baseSizePos : 0);
    QCOMPARE(info.baseSize, code >= 7 ? readLE32(bytes, l.baseSizePos) : 0);
    QCOMPARE(info.nameLengthPos, code >= 7 ? l.nameLengthPos : 0);
    QCOMPARE(info.gameName, code >= 7 ? QStringLiteral("Fallen city") : QString());
    QVERIFY(info.players.isEmpty());
    QVERIFY(info.playerChunkPositions.isEmpty());
    // A missing player chunk is the one tag failure that logs something: the position of the
    // "DATABASE" size and the size itself, one line each.
    QCOMPARE(log.lines().size(), code == 7 ? 2 : 0);
}

void TestReplayParser::foldInfoMustStandAt141_data()
{
    QTest::addColumn<int>("dataDataLength");
    QTest::addColumn<qint32>("sizeField");
    QTest::addColumn<int>("code");

    // The length and the size field are set apart from each other. A length of 28 puts "FOLDINFO"
    // at 141, so the data starts at 113; 27 moves the tag to 140, 29 to 142 and an empty chunk to
    // 113, and all three are rejected with code 3.
    QTest::newRow("usual") << 28 << 28 << 0;
    QTest::newRow("size 0") << 28 << 0 << 0;
    QTest::newRow("size 100") << 28 << 100 << 0;
    QTest::newRow("size -1") << 28 << -1 << 0;
    QTest::newRow("one byte short") << 27 << 27 << 3;
    QTest::newRow("one byte more") << 29 << 29 << 3;
    QTest::newRow("empty") << 0 << 0 << 3;
}

// Where "FOLDINFO" stands is all that counts; the "DATADATA" size is not read.
void TestReplayParser::foldInfoMustStandAt141()
{
    QFETCH(int, dataDataLength);
    QFETCH(qint32, sizeField);
    QFETCH(int, code);

    FixtureReplay r;
    r.dataDataLength = dataDataLength;
    r.dataDataSizeField = sizeField;
    QCOMPARE(parseBytes(r.build()).code, code);
}

void TestReplayParser::replayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("gameName");
    QTest::addColumn<bool>("reported");

    // Lengths from 1 to 48 UTF-16 units are read. Outside that range the name stays empty and a
    // line is logged, yet the parse goes on and succeeds.
    QTest::newRow("0 units") << QString() << QString() << true;
    QTest::newRow("1 unit") << "x" << "x" << false;
    QTest::newRow("48 units") << QString(48, 'm') << QString(48, 'm') << false;
    QTest::newRow("49 units") << QString(49, 'm') << QString() << true;
    QTest::newRow("third unit zero") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")
                                     << QStringLiteral("ab") << false;
    // The stored length is valid here, so nothing is logged although the name comes out empty.
    // Only the log tells this case from a length that was refused.
    QTest::newRow("first unit zero") << QChar(0) + QStringLiteral("abc") << QString() << false;
    QTest::newRow("Cyrillic") << QStringLiteral("Финал 1×1") << QStringLiteral("Финал 1×1") << false;
}

void TestReplayParser::replayName()
{
    QFETCH(QString, name);
    QFETCH(QString, gameName);
    QFETCH(bool, reported);

    FixtureReplay r;
    r.gameName = name;
    MessageLog log;
    ParseResult p = parseBytes(r.build());
    QCOMPARE(p.code, 0);
    QCOMPARE(p.info->gameName, gameName);
    // The players are still found when the name was refused, so a bad name length must not stop
    // the search for the chunks behind it.
    QCOMPARE(p.info->players.size(), 2);
    QCOMPARE(log.lines(), reported ? QStringList{ QStringLiteral("Could not read replay name") } : QStringList());
}

void TestReplayParser::nameLengthWalk_data()
{
    QTest::addColumn<bool>("block");                 // false: 65 filler bytes
    QTest::addColumn<QList<FixtureOption>>("options");
    QTest::addColumn<bool>("optionsEnd");            // "YLFN" and its byte written
    QTest::addColumn<int>("baseSize");               // stored "DATABASE" size, -1: the true one
    QTest::addColumn<int>("cutAt");                  // file cut at s + cutAt, 0: whole
    QTest::addColumn<int>("offset");                 // name length expected at s + offset
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("gameName");

    const QList<FixtureOption> seven = FixtureReplay::sevenOptions();
    const QList<FixtureOption> eight = FixtureReplay::definitiveEditionOptions();
    const QString name = QStringLiteral("Fallen city");

    // In these rows s is the position of the "DATABASE" size. The pairs start at s + 28 and take 8
    // bytes each, then come "YLFN" and one more byte, so n pairs put the name length at s + 33 +
    // 8n: 7 pairs give 89, 8 give 97 and 16 give 161.
    QTest::newRow("filler, no block") << false << seven << true << -1 << 0 << 89 << 0 << name;
    QTest::newRow("7 pairs, as in 1.2 and 1.3") << true << seven << true << -1 << 0 << 89 << 0 << name;
    QTest::newRow("8 pairs, as in the Definitive Edition") << true << eight << true << -1 << 0 << 97 << 0 << name;
    QTest::newRow("no pairs") << true << pairs(0) << true << -1 << 0 << 33 << 0 << name;
    QTest::newRow("16 pairs, the most walked") << true << pairs(16) << true << -1 << 0 << 161 << 0 << name;
    // At s + 89 stand the bytes of a pair: a length past 48.
    QTest::newRow("17 pairs, past the limit") << true << pairs(17) << true << -1 << 0 << 89 << 0 << QString();
    // The last of the 8 pairs covers s + 84 to s + 91, so the fallback at s + 89 lands inside its
    // value and no usable length is found there.
    QTest::newRow("8 pairs without YLFN") << true << eight << false << -1 << 0 << 89 << 0 << QString();

    QList<FixtureOption> digit = eight;
    digit[2].code = "MT1L";
    QTest::newRow("a code with a digit") << true << digit << true << -1 << 0 << 89 << 0 << QString();
    QList<FixtureOption> zero = eight;
    zero[7].code = "TRS";
    QTest::newRow("a code with a zero byte") << true << zero << true << -1 << 0 << 89 << 0 << QString();
    // Letters of either case are accepted in a code, whereas the digit and the zero byte above end
    // the walk.
    QList<FixtureOption> lower = eight;
    lower[0].code = "fdia";
    QTest::newRow("lower-case letters") << true << lower << true << -1 << 0 << 97 << 0 << name;
    // Only codes are compared: a value that spells "YLFN" is stepped over.
    QList<FixtureOption> value = eight;
    value[1].value = qFromLittleEndian<qint32>("YLFN");
    QTest::newRow("a value spelling YLFN") << true << value << true << -1 << 0 << 97 << 0 << name;

    // The "DATABASE" data ends at s + 8 + size; the name length after "YLFN"
    // (at s + 92) must lie inside it. The player chunks then stand elsewhere
    // (code 7), but the name has been read.
    QTest::newRow("chunk ends behind the name length") << true << eight << true << 93 << 0 << 97 << 7 << name;
    // The length field takes up s + 97 to s + 100. Size 93 ends the data at s + 101, just behind
    // it; size 92 ends it at s + 100, one byte too early, and the walk's result is dropped for the
    // fallback. Size 87 ends it at s + 95, before the last letter of "YLFN".
    QTest::newRow("chunk ends inside the name length") << true << eight << true << 92 << 0 << 89 << 7 << QString();
    QTest::newRow("chunk ends inside YLFN") << true << eight << true << 87 << 0 << 89 << 7 << QString();
    // This puts the end of the data at s + 3, in front of its own start, so the walk has no room
    // for a single pair.
    QTest::newRow("negative chunk size") << true << eight << true << -5 << 0 << 89 << 7 << QString();
    // The cut at s + 60 removes "YLFN" and the fallback place as well. The record still gets s +
    // 89 as the position, with an empty name.
    QTest::newRow("file ends inside the block") << true << eight << true << -1 << 60 << 89 << 7 << QString();
}

// The replay-name length is found by walking the options block of the
// "DATABASE" chunk pair by pair up to "YLFN"; where that fails it is read at
// s + 89, the place it has in 1.2 and 1.3.
void TestReplayParser::nameLengthWalk()
{
    QFETCH(bool, block);
    QFETCH(QList<FixtureOption>, options);
    QFETCH(bool, optionsEnd);
    QFETCH(int, baseSize);
    QFETCH(int, cutAt);
    QFETCH(int, offset);
    QFETCH(int, code);
    QFETCH(QString, gameName);

    FixtureReplay r;
    // Without a block the fixture's own options stay untouched, which gives the filler bytes.
    if (block)
        r.options = options;
    r.optionsEnd = optionsEnd;
    if (baseSize != -1)
        r.baseSizeField = baseSize;
    FixtureLayout l;
    // The first build only finds out where the "DATABASE" size stands, because the cut is given
    // relative to it. The second build then applies the cut and refreshes the layout.
    r.build(&l);
    if (cutAt)
        r.truncateAt = l.baseSizePos + cutAt;
    const QByteArray bytes = r.build(&l);

    // Several rows make the parser log lines; they are caught here and not compared, since other
    // tests cover their text.
    MessageLog quiet;
    ParseResult p = parseBytes(bytes);
    QCOMPARE(p.code, code);
    QCOMPARE(p.info->baseSizePos, l.baseSizePos);
    QCOMPARE(p.info->nameLengthPos, l.baseSizePos + offset);
    QCOMPARE(p.info->gameName, gameName);
    if (code == 0)
        QCOMPARE(p.info->players.size(), 2);
}

void TestReplayParser::edition_data()
{
    QTest::addColumn<qint32>("version");
    QTest::addColumn<QByteArray>("mark"); // written at offset 4
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("versionText");

    const int de = ReplayInfo::DefinitiveEdition;
    const int soulstorm = ReplayInfo::Soulstorm;
    QTest::newRow("1.2") << 9 << QByteArray() << soulstorm << "1.2";
    QTest::newRow("1.3") << 10 << QByteArray() << soulstorm << "1.3";
    QTest::newRow("DoWDE") << 10 << QByteArray("DoWDE") << de << "DE";
    QTest::newRow("DoWDE of version 9") << 9 << QByteArray("DoWDE") << de << "DE";
    // All five characters of the mark have to match, with their case. Anything else leaves the
    // edition to Soulstorm and the text to the version number; the full mark overrides the number,
    // as the row with version 9 shows.
    QTest::newRow("DoWD and a blank") << 10 << QByteArray("DoWD ") << soulstorm << "1.3";
    QTest::newRow("other letter case") << 10 << QByteArray("DOWDE") << soulstorm << "1.3";
}

void TestReplayParser::edition()
{
    QFETCH(qint32, version);
    QFETCH(QByteArray, mark);
    QFETCH(int, edition);
    QFETCH(QString, versionText);

    FixtureReplay r;
    r.version = version;
    QByteArray bytes = r.build();
    // The mark overwrites the bytes right behind the four-byte version. It replaces as many bytes
    // as it has, so no later offset moves, and an empty mark changes nothing.
    bytes.replace(4, mark.size(), mark);
    ParseResult p = parseBytes(bytes);
    QCOMPARE(p.code, 0);
    QCOMPARE(int(p.info->edition), edition);
    QCOMPARE(p.info->versionText(), versionText);
    QCOMPARE(p.info->editionText(), QString::fromLatin1(edition == ReplayInfo::DefinitiveEdition ? "DE" : "Soulstorm"));
}

void TestReplayParser::playerFields_data()
{
    QTest::addColumn<FixturePlayer>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("team");

    QTest::newRow("team 0") << FixturePlayer("Ann", "eldar_race", 0, 0) << "Ann" << 1;
    QTest::newRow("team 7") << FixturePlayer("Ann", "eldar_race", 1, 7) << "Ann" << 8;
    QTest::newRow("spectator") << FixturePlayer("Ann", "eldar_race", 4, 0) << "Ann" << 1;
    QTest::newRow("slot 11") << FixturePlayer("Ann", "eldar_race", 11, 0) << "Ann" << 1;
    // The slot number is not checked against the known ones; 99 reaches the record unchanged.
    QTest::newRow("unknown slot") << FixturePlayer("Ann", "eldar_race", 99, 0) << "Ann" << 1;
    QTest::newRow("zero unit in the name")
            << FixturePlayer(QStringLiteral("Ann") + QChar(0) + QStringLiteral("Lee"), "necron_race", 2, 3)
            << "Ann" << 4;
    QTest::newRow("empty name") << FixturePlayer("", "guard_race", 0, 1) << "" << 2;
    QTest::newRow("Cyrillic name") << FixturePlayer("Андрей", "ork_race", 2, 1) << "Андрей" << 2;
    // The race is kept exactly as stored, with its capitals and blanks. Matching it to a known
    // race is left to PlayerInfo.
    QTest::newRow("race in capitals") << FixturePlayer("Ann", "Space_Marine_RACE", 0, 0) << "Ann" << 1;
    QTest::newRow("race with a blank") << FixturePlayer("Ann", "tau_race ", 0, 0) << "Ann" << 1;
    QTest::newRow("empty race") << FixturePlayer("Ann", "", 0, 0) << "Ann" << 1;
    // Adding 1 to the largest stored team is expected to wrap around to the smallest int, not to
    // be clamped or refused.
    QTest::newRow("largest team") << FixturePlayer("Ann", "tau_race", 0, INT_MAX) << "Ann" << INT_MIN;
}

// Fields behind the name are found from the stored length, whatever the
// name holds; the next player is found from the chunk size.
void TestReplayParser::playerFields()
{
    QFETCH(FixturePlayer, stored);
    QFETCH(QString, name);
    QFETCH(int, team);

    FixtureReplay r;
    r.players[0] = stored;
    ParseResult p = parseBytes(r.build());
    QCOMPARE(p.code, 0);
    QCOMPARE(p.info->players.size(), 2);
    const PlayerInfo &first = *p.info->players[0];
    QCOMPARE(first.name, name);
    QCOMPARE(first.slotType, stored.slotType);
    QCOMPARE(first.team, team);
    QCOMPARE(first.race, stored.race);
    // The second player is compared too, because a wrong step over the first chunk would show up
    // here first.
    QCOMPARE(p.info->players[1]->name, QStringLiteral("Bob"));
    QCOMPARE(p.info->players[1]->race, QStringLiteral("ork_race"));
}

void TestReplayParser::mapName_data()
{
    QTest::addColumn<QString>("mapPath");
    QTest::addColumn<QString>("mapName");

    QTest::newRow("usual") << "DATA:Scenarios\\MP\\2p_battle_marshes" << "2p_battle_marshes";
    QTest::newRow("two characters") << "ab" << "ab";
    // The usual folder prefix is 18 characters long, counting the last backslash. A path of 17
    // characters is too short to lose it and is kept whole, one of 18 leaves an empty name, and
    // one of 19 leaves its last character.
    QTest::newRow("17 characters") << "DATA:Scenarios\\MP" << "DATA:Scenarios\\MP";
    QTest::newRow("18 characters") << "DATA:Scenarios\\MP\\" << "";
    QTest::newRow("19 characters") << "DATA:Scenarios\\MP\\x" << "x";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank in the name") << "DATA:Scenarios\\MP\\4p_volcanic reaction" << "4p_volcanic reaction";
}

void TestReplayParser::mapName()
{
    QFETCH(QString, mapPath);
    QFETCH(QString, mapName);

    FixtureReplay r;
    r.mapPath = mapPath;
    ParseResult p = parseBytes(r.build());
    QCOMPARE(p.code, 0);
    QCOMPARE(p.info->mapName, mapName);
}

void TestReplayParser::playerChunks_data()
{
    QTest::addColumn<int>("chunks");
    QTest::addColumn<qint32>("bound");
    QTest::addColumn<bool>("foreignChunk");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("positions");

    // N is the bound stored in the file: at most N - 1 players are read. The position of a chunk
    // is noted as soon as its tag is found, before its player is read, so stopping at the bound
    // leaves one position more than players: 5 chunks with N 3 give 2 players and 3 positions.
    QTest::newRow("2 chunks, N 9") << 2 << 9 << false << 2 << 2;
    QTest::newRow("2 chunks, N 3, foreign tag") << 2 << 3 << true << 2 << 2;
    QTest::newRow("2 chunks, N 2") << 2 << 2 << false << 1 << 2;
    QTest::newRow("5 chunks, N 3") << 5 << 3 << false << 2 << 3;
    QTest::newRow("8 chunks, N 9") << 8 << 9 << false << 8 << 8;
    QTest::newRow("1 chunk, N 9") << 1 << 9 << false << 1 << 1;
    // With N of 1 or less no player is read, but the first chunk has already been found, so its
    // position remains and the parse succeeds.
    QTest::newRow("2 chunks, N 1") << 2 << 1 << false << 0 << 1;
    QTest::newRow("2 chunks, N 0") << 2 << 0 << false << 0 << 1;
    QTest::newRow("2 chunks, N -1") << 2 << -1 << false << 0 << 1;
    // With so large a bound only the foreign tag can end the search, so the loop must stop at the
    // first tag that is not a player chunk.
    QTest::newRow("2 chunks, largest N, foreign tag") << 2 << INT_MAX << true << 2 << 2;
}

void TestReplayParser::playerChunks()
{
    QFETCH(int, chunks);
    QFETCH(qint32, bound);
    QFETCH(bool, foreignChunk);
    QFETCH(int, players);
    QFETCH(int, positions);

    FixtureReplay r;
    r.players.clear();
    for (int i = 0; i < chunks; ++i)
        r.players.append(FixturePlayer(QStringLiteral("P%1").arg(i), QStringLiteral("tau_race"), 2, i));
    r.bound = bound;
    if (foreignChunk)
        r.afterPlayers = FixtureReplay::chunk("FOLDTCUC", QByteArray(64, 'c'));
    r.bodyLength = 1000;
    FixtureLayout l;
    ParseResult p = parseBytes(r.build(&l));
    QCOMPARE(p.code, 0);
    // The player count comes from another field of the file, so it stays at the number of chunks
    // even when the bound cuts the list short.
    QCOMPARE(p.info->playerCount, chunks);
    QCOMPARE(p.info->players.size(), players);
    QCOMPARE(p.info->playerChunkPositions.size(), positions);
    for (int i = 0; i < positions; ++i)
        QCOMPARE(p.info->playerChunkPositions[i], l.players[i].sizePos);
    for (int i = 0; i < players; ++i) {
        QCOMPARE(p.info->players[i]->name, QStringLiteral("P%1").arg(i));
        QCOMPARE(p.info->players[i]->team, i + 1);
    }
}

void TestReplayParser::missingPlayerChunkWritesBothSizes()
{
    FixtureReplay r;
    r.players.clear();
    r.bodyLength = 100;
    FixtureLayout l;
    const QByteArray bytes = r.build(&l);
    MessageLog log;
    ParseResult p = parseBytes(bytes);
    QCOMPARE(p.code, int(ReplayParser::NoPlayerChunk));
    // Both numbers are logged in decimal, position first and size second.
    QCOMPARE(log.lines(), QStringList({ QString::number(l.baseSizePos), QString::number(readLE32(bytes, l.baseSizePos)) }));
}

// Each parse makes a new record and leaves the earlier one to its holder. If the parser reused or
// freed its record, the first result would change or dangle once the second file is parsed.
void TestReplayParser::secondParseLeavesTheFirstRecord()
{
    ReplayParser parser;
    FixtureReplay a;
    ParseResult first = parseBytes(a.build(), &parser, QStringLiteral("a.rec"));
    QCOMPARE(first.code, 0);

    FixtureReplay b;
    b.version = 9;
    b.gameName = QStringLiteral("Other");
    b.mapPath = QStringLiteral("DATA:Scenarios\\MP\\4p_gurmuns_pass");
    b.players = { FixturePlayer("Zed", "guard_race", 1, 3) };
    ParseResult second = parseBytes(b.build(), &parser, QStringLiteral("b.rec"));
    QCOMPARE(second.code, 0);
    QCOMPARE(parser.info(), second.info.get());
    // Both records are alive at this point, so different addresses prove that they are separate
    // objects.
    QVERIFY(first.info.get() != second.info.get());

    // The first build was made without a layout. Building the same fixture again yields the
    // offsets to compare with.
    FixtureLayout l;
    a.build(&l);
    QCOMPARE(first.info->filePath, QStringLiteral("a.rec"));
    QCOMPARE(first.info->version, 10);
    QCOMPARE(first.info->gameName, QStringLiteral("Fallen city"));
    QCOMPARE(first.info->mapName, QStringLiteral("2p_fallen_city"));
    QCOMPARE(first.info->baseSizePos, l.baseSizePos);
    QCOMPARE(first.info->players.size(), 2);
    QCOMPARE(first.info->players[1]->name, QStringLiteral("Bob"));
    QCOMPARE(first.info->playerChunkPositions.size(), 2);
    QCOMPARE(second.info->players.size(), 1);
    QCOMPARE(second.info->players[0]->name, QStringLiteral("Zed"));
}

// The recorded game and the bulk of each player chunk are seeked over, never
// read: the parse reads a few blocks at the start of the file and of each
// player chunk, the same for a file of 30 KB as for one of 10 MB.
void TestReplayParser::readsOnlyTheHead()
{
    FixtureReplay medium;
    medium.players[0].extraLength = 10000;
    medium.players[1].extraLength = 10000;
    medium.bodyLength = 10000;
    // The copy differs only in the lengths of the skipped parts, so any difference in the number
    // or size of the reads must come from those parts.
    FixtureReplay large = medium;
    large.players[0].extraLength = 1600000;
    large.players[1].extraLength = 160000;
    large.bodyLength = 8000000;

    QList<ReadLog::Range> reads[2];
    const FixtureReplay *replays[2] = { &medium, &large };
    ReplayParser parser;
    for (int i = 0; i < 2; ++i) {
        FixtureLayout l;
        ReadLog device;
        device.setData(replays[i]->build(&l));
        QVERIFY(device.open(QIODevice::ReadOnly));
        QDataStream stream(&device);
        QCOMPARE(parser.parse(stream, QString()), 0);
        // The record belongs to the caller. Here parse() is called directly, without a ParseResult
        // to hold the record, so it has to be deleted by hand before the next round.
        delete parser.info();

        // Reads may start at the head of the file, at a player chunk, or right behind the last
        // one, where the parser looks for another tag. Reading on through a skipped part in small
        // steps would start elsewhere and fail, and taking it in one go would break the limit of
        // 10000 bytes.
        QList<qint64> starts = { 0, l.afterPlayersPos };
        for (const FixturePlayerLayout &p : l.players)
            starts.append(p.tagPos);
        for (const ReadLog::Range &r : device.reads) {
            QVERIFY2(starts.contains(r.pos), qPrintable(QStringLiteral("read at %1").arg(r.pos)));
            QVERIFY(r.length < 10000);
        }
        reads[i] = device.reads;
    }
    QCOMPARE(reads[1].size(), reads[0].size());
    // Only lengths are compared, since the start positions differ between the two files.
    for (int k = 0; k < reads[0].size(); ++k)
        QCOMPARE(reads[1][k].length, reads[0][k].length);
}

// The main function made here creates no application object, so nothing in these tests may depend
// on one. The moc output is included because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestReplayParser)
#include "tst_replayparser.moc"
