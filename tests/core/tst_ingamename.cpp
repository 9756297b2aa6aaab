// The in-game name change: the name composed from the players and the map,
// the size fields and the rest of the file, and the replays it must leave
// alone. The bytes are checked with raw reads at the places the fixture
// reports, not with the parser.
#include <QTemporaryDir>
#include <QtTest>

#include "fixture/messagelog.h"
#include "fixture/replaybuilder.h"
#include "fixture/replayfiles.h"
#include "replay/replayparser.h"

namespace {

const QString fallenCity = QStringLiteral("DATA:Scenarios\\MP\\2p_fallen_city");

} // namespace

class TestInGameName : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ReplayParser parser;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void composedName_data();
    void composedName();
    void sizeFieldsAndTail_data();
    void sizeFieldsAndTail();
    void leftAlone_data();
    void leftAlone();
    void otherPlayerCountIsNotOpened();
    void nameAlreadyInPlace();
};

void TestInGameName::composedName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("firstRace");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("secondRace");
    QTest::addColumn<QString>("mapPath");
    QTest::addColumn<QString>("expected");

    const QString sm = QStringLiteral("space_marine_race");
    const QString ork = QStringLiteral("ork_race");
    QTest::newRow("names cut to seven") << "Alexander" << sm << "Bob" << ork << fallenCity
                                        << "AlexandVBob|SM/OR|FC";
    QTest::newRow("second name cut to seven") << "Bob" << sm << "Alexander" << ork << fallenCity
                                              << "BobVAlexand|SM/OR|FC";
    // Each rule removes its characters once, though the name still holds
    // another of its texts afterwards.
    QTest::newRow("one rule's tag once") << "Cg|AZ|Bob" << sm << "Bob" << ork << fallenCity
                                         << "AZ|BobVBob|SM/OR|FC";
    QTest::newRow("RuW and TOXiC tags") << "RuW|Warlock" << "eldar_race" << "[TOXiC]Kain" << "necron_race"
                                        << fallenCity << "WarlockVKain|EL/NE|FC";
    QTest::newRow("AZ with and without blanks") << "AZ | Max" << "tau_race" << "AZ|Max" << "guard_race"
                                                << fallenCity << "MaxVMax|TE/IG|FC";
    QTest::newRow("two tags in turn") << "Cg|RuW|Ann" << "sisters_race" << "Bob" << "dark_eldar_race"
                                      << fallenCity << "AnnVBob|SB/DE|FC";
    QTest::newRow("tag behind the name cuts the front") << "Max[TOXiC]" << "chaos_marine_race"
                                                        << "Bob" << ork << fallenCity << "iC]VBob|CM/OR|FC";
    QTest::newRow("SWS, Sugar and KILLA tags") << "SWS}{Tom" << sm << "Sugar_Kid{KILLA}" << ork << fallenCity
                                               << "TomVLA}|SM/OR|FC";
    QTest::newRow("name shorter than its tag cut") << "sF|" << sm << "HG|" << ork << fallenCity
                                                   << "V|SM/OR|FC";
    QTest::newRow("unknown race") << "Alexander" << "tyranid_race" << "Bob" << "" << fallenCity
                                  << "AlexandVBob|BD/BD|FC";
    QTest::newRow("map without underscore") << "Alexander" << sm << "Bob" << ork
                                            << "DATA:Scenarios\\MP\\fortress" << "AlexandVBob|SM/OR|";
    QTest::newRow("three map parts") << "Al" << sm << "Bo" << ork << "DATA:Scenarios\\MP\\2p_short_below_zero"
                                     << "AlVBo|SM/OR|SBZ";
    QTest::newRow("Cyrillic names") << "Владимир" << sm << "Ёжик" << ork << fallenCity
                                    << "ВладимиVЁжик|SM/OR|FC";
    // Seven units would end inside the pair that encodes U+1D400.
    QTest::newRow("cut would split a character") << QString::fromUtf8("Abcdef\U0001D400x") << sm
                                                 << QString::fromUtf8("\U0001D400b") << ork << fallenCity
                                                 << QString::fromUtf8("AbcdefV\U0001D400b|SM/OR|FC");
}

void TestInGameName::composedName()
{
    QFETCH(QString, first);
    QFETCH(QString, firstRace);
    QFETCH(QString, second);
    QFETCH(QString, secondRace);
    QFETCH(QString, mapPath);
    QFETCH(QString, expected);

    FixtureReplay r;
    r.players = { FixturePlayer(first, firstRace), FixturePlayer(second, secondRace, 2, 1) };
    r.mapPath = mapPath;
    FixtureLayout l;
    const QString file = path("composed.rec");
    QVERIFY(r.writeTo(file, &l));
    const auto record = scannedRecord(file);
    QVERIFY(record);

    const OperationResult result = parser.renameInGame(*record);
    QCOMPARE(result.status, OperationResult::Done);
    QCOMPARE(result.name, expected);

    const QByteArray after = fileBytes(file);
    QCOMPARE(readLE32(after, l.nameLengthPos), expected.size());
    QCOMPARE(readUtf16LE(after, l.namePos, expected.size()), expected);
    // The scan reads the name back as written.
    const auto rescanned = scannedRecord(file);
    QVERIFY(rescanned);
    QCOMPARE(rescanned->gameName, expected);
}

void TestInGameName::sizeFieldsAndTail_data()
{
    QTest::addColumn<bool>("definitive"); // the Definitive Edition: the name length at s + 97
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("firstPlayer");
    QTest::addColumn<QString>("newName");

    const QString twenty = QStringLiteral("Twenty units of name");
    QTest::newRow("20 to 18 units") << false << twenty << "Alexa" << "AlexaVBob|SM/OR|FC";
    QTest::newRow("18 to 20 units") << false << QStringLiteral("Eighteen units now") << "Alexander"
                                    << "AlexandVBob|SM/OR|FC";
    QTest::newRow("same length") << false << twenty << "Alexander" << "AlexandVBob|SM/OR|FC";
    QTest::newRow("from an empty name") << false << "" << "Alexander" << "AlexandVBob|SM/OR|FC";
    // The stored length counts, not the text the parser keeps.
    QTest::newRow("old name with a zero unit") << false << QStringLiteral("Ab").append(QChar(0)).append(QStringLiteral("cdefghijklmnopq"))
                                               << "Alexa" << "AlexaVBob|SM/OR|FC";
    QTest::newRow("old name of 49 units, not read") << false << QString(49, QLatin1Char('n')) << "Alexa"
                                                    << "AlexaVBob|SM/OR|FC";
    QTest::newRow("Definitive Edition, 20 to 18 units") << true << twenty << "Alexa" << "AlexaVBob|SM/OR|FC";
    QTest::newRow("Definitive Edition, 11 to 20 units") << true << QStringLiteral("Fallen city") << "Alexander"
                                                        << "AlexandVBob|SM/OR|FC";
}

void TestInGameName::sizeFieldsAndTail()
{
    QFETCH(bool, definitive);
    QFETCH(QString, oldName);
    QFETCH(QString, firstPlayer);
    QFETCH(QString, newName);

    FixtureReplay r = definitive ? FixtureReplay::definitiveEdition() : FixtureReplay();
    r.gameName = oldName;
    r.players[0].name = firstPlayer;
    r.players[1].extraLength = 300;
    r.bodyLength = 4000;
    FixtureLayout l;
    const QString file = path("sizes.rec");
    QVERIFY(r.writeTo(file, &l));
    const QByteArray before = fileBytes(file);
    const auto record = scannedRecord(file);
    QVERIFY(record);

    {
        // The scan has reported an unreadable old name; the edit does not.
        MessageLog log;
        QCOMPARE(parser.renameInGame(*record).status, OperationResult::Done);
        QCOMPARE(log.lines(), QStringList());
    }

    const QByteArray after = fileBytes(file);
    const int delta = 2 * (newName.size() - oldName.size());
    QCOMPARE(after.size(), before.size() + delta);
    QCOMPARE(readLE32(after, l.infoSizePos), readLE32(before, l.infoSizePos) + delta);
    QCOMPARE(readLE32(after, l.baseSizePos), readLE32(before, l.baseSizePos) + delta);
    QCOMPARE(readLE32(after, l.nameLengthPos), newName.size());
    QCOMPARE(readUtf16LE(after, l.namePos, newName.size()), newName);
    QCOMPARE(l.nameLengthPos, l.baseSizePos + (definitive ? 97 : 89));

    // Before the name only the two size fields differ; behind it the old
    // tail follows unchanged, up to the end of the file.
    QByteArray head = after.left(l.nameLengthPos);
    writeLE32(head, l.infoSizePos, readLE32(before, l.infoSizePos));
    writeLE32(head, l.baseSizePos, readLE32(before, l.baseSizePos));
    QCOMPARE(head, before.left(l.nameLengthPos));
    const int oldTail = l.namePos + 2 * int(oldName.size());
    QCOMPARE(after.mid(l.namePos + 2 * newName.size()), before.mid(oldTail));
}

void TestInGameName::leftAlone_data()
{
    QTest::addColumn<FixtureReplay>("replay");
    QTest::addColumn<int>("expected");

    FixtureReplay four;
    four.players.append(FixturePlayer(QStringLiteral("Cid"), QStringLiteral("eldar_race"), 2, 2));
    four.players.append(FixturePlayer(QStringLiteral("Dan"), QStringLiteral("tau_race"), 2, 3));
    QTest::newRow("four players") << four << int(OperationResult::NotTwoPlayers);

    FixtureReplay onePlayerRead;
    onePlayerRead.bound = 2;
    QTest::newRow("two players, one read") << onePlayerRead << int(OperationResult::TooFewPlayers);

    FixtureReplay negative;
    negative.nameLengthField = -1;
    QTest::newRow("negative name length") << negative << int(OperationResult::BadNameField);

    FixtureReplay pastTheEnd;
    pastTheEnd.nameLengthField = 1 << 24;
    QTest::newRow("name past the end of the file") << pastTheEnd << int(OperationResult::BadNameField);

    // Renaming would move the player chunks into the middle of the name.
    FixtureReplay pastTheChunk;
    pastTheChunk.nameLengthField = qint32(pastTheChunk.gameName.size() + pastTheChunk.baseTail / 2 + 1);
    QTest::newRow("name past its chunk") << pastTheChunk << int(OperationResult::BadNameField);
}

void TestInGameName::leftAlone()
{
    QFETCH(FixtureReplay, replay);
    QFETCH(int, expected);

    replay.bodyLength = 500;
    const QTemporaryDir own;
    const QString file = own.filePath(QStringLiteral("alone.rec"));
    QVERIFY(replay.writeTo(file));
    const QByteArray before = fileBytes(file);
    const auto record = scannedRecord(file);
    QVERIFY(record);

    QCOMPARE(int(parser.renameInGame(*record).status), expected);
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(folderListing(own.path()), QStringList{ QStringLiteral("alone.rec") });
}

void TestInGameName::otherPlayerCountIsNotOpened()
{
    // The record alone decides: the file it names need not even exist.
    ReplayInfo record(path("absent.rec"));
    record.playerCount = 4;
    QCOMPARE(parser.renameInGame(record).status, OperationResult::NotTwoPlayers);
    record.playerCount = 2;
    QCOMPARE(parser.renameInGame(record).status, OperationResult::ReadFailed);
    QVERIFY(!QFile::exists(record.filePath));
}

void TestInGameName::nameAlreadyInPlace()
{
    FixtureReplay r;
    r.gameName = QStringLiteral("AlexandVBob|SM/OR|FC");
    const QString file = path("named.rec");
    QVERIFY(r.writeTo(file));
    const QByteArray before = fileBytes(file);
    const auto record = scannedRecord(file);
    QVERIFY(record);

    QCOMPARE(parser.renameInGame(*record).status, OperationResult::Unchanged);
    QCOMPARE(fileBytes(file), before);
}

QTEST_GUILESS_MAIN(TestInGameName)
#include "tst_ingamename.moc"
