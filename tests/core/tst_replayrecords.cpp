#include <QtTest>

#include "replay/playerinfo.h"
#include "replay/replayinfo.h"

class TestReplayRecords : public QObject
{
    Q_OBJECT

private slots:
    void race_data();
    void race();
    void slotTypeName_data();
    void slotTypeName();
    void mapInitials_data();
    void mapInitials();
};

void TestReplayRecords::race_data()
{
    QTest::addColumn<QString>("race");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("abbreviation");

    QTest::newRow("space marines") << "space_marine_race" << 1 << "SM";
    QTest::newRow("orks") << "ork_race" << 2 << "OR";
    QTest::newRow("eldar") << "eldar_race" << 3 << "EL";
    QTest::newRow("chaos") << "chaos_marine_race" << 4 << "CM";
    QTest::newRow("dark eldar") << "dark_eldar_race" << 5 << "DE";
    QTest::newRow("necrons") << "necron_race" << 6 << "NE";
    QTest::newRow("sisters") << "sisters_race" << 7 << "SB";
    QTest::newRow("tau") << "tau_race" << 8 << "TE";
    QTest::newRow("guard") << "guard_race" << 9 << "IG";
    QTest::newRow("other letter case") << "Space_MARINE_race" << 1 << "SM";
    QTest::newRow("trailing blank") << "tau_race " << 0 << "BD";
    QTest::newRow("part of a name") << "eldar" << 0 << "BD";
    QTest::newRow("unknown") << "tyranid_race" << 0 << "BD";
    QTest::newRow("empty") << "" << 0 << "BD";
}

void TestReplayRecords::race()
{
    QFETCH(QString, race);
    QFETCH(int, index);
    QFETCH(QString, abbreviation);

    PlayerInfo player;
    player.race = race;
    QCOMPARE(player.raceIndex(), index);
    QCOMPARE(player.raceAbbreviation(), abbreviation);
}

void TestReplayRecords::slotTypeName_data()
{
    QTest::addColumn<int>("slotType");
    QTest::addColumn<QString>("name");

    QTest::newRow("host") << 0 << "Host";
    QTest::newRow("computer 1") << 1 << "Computer";
    QTest::newRow("other player") << 2 << "OtherPlayer";
    QTest::newRow("computer 3") << 3 << "Computer";
    QTest::newRow("spectator") << 4 << "Spectator";
    QTest::newRow("5") << 5 << "EmptySlot";
    QTest::newRow("10") << 10 << "EmptySlot";
    QTest::newRow("computer 11") << 11 << "Computer";
    QTest::newRow("12") << 12 << "EmptySlot";
    QTest::newRow("negative") << -1 << "EmptySlot";
}

void TestReplayRecords::slotTypeName()
{
    QFETCH(int, slotType);
    QFETCH(QString, name);

    PlayerInfo player;
    player.slotType = slotType;
    QCOMPARE(player.slotTypeName(), name);
}

void TestReplayRecords::mapInitials_data()
{
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<QString>("initials");

    QTest::newRow("two parts") << "2p_battle_marshes" << "BM";
    QTest::newRow("capitals kept") << "2p_Short_Below_Zero" << "SBZ";
    QTest::newRow("empty part") << "a__b" << "B";
    QTest::newRow("trailing underscore") << "2p_fata_" << "F";
    QTest::newRow("no underscore") << "fortress" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank in a part") << "4p_volcanic reaction" << "V";
    QTest::newRow("Cyrillic") << "2p_карта_мира" << "КМ";
}

void TestReplayRecords::mapInitials()
{
    QFETCH(QString, mapName);
    QFETCH(QString, initials);

    ReplayInfo info;
    info.mapName = mapName;
    QCOMPARE(info.mapInitials(), initials);
}

QTEST_APPLESS_MAIN(TestReplayRecords)
#include "tst_replayrecords.moc"
