// File renaming: the new name built from the player count, the in-game name
// and the stamp of the old name, and a rename that never replaces a file.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "fixture/platform.h"
#include "fixture/replayfiles.h"
#include "operations/replayfilename.h"

class TestReplayFileName : public QObject
{
    Q_OBJECT

private slots:
    void newPath_data();
    void newPath();
    void rename_data();
    void rename();
};

void TestReplayFileName::newPath_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("gameName");
    QTest::addColumn<int>("playerCount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("composed name") << "temp.rec" << "AlexandVBob|SM/OR|FC" << 2 << "2P_AlexandVBob_SM_OR_FC.rec";
    QTest::newRow("blanks and hyphen") << "x.rec" << "Evening game - 3" << 4 << "4P_Evening_game___3.rec";
    QTest::newRow("Cyrillic letters and digits kept") << "a.rec" << "Игра 2.финал/ё|1" << 2
                                                      << "2P_Игра_2_финал_ё_1.rec";
    QTest::newRow("combining mark kept") << "a.rec" << QString::fromUtf8("Re\u0301play") << 2
                                         << QString::fromUtf8("2P_Re\u0301play.rec");
    QTest::newRow("letter outside the BMP kept, symbol replaced once")
        << "a.rec" << QString::fromUtf8("\U0001D400\U0001F600x") << 2 << QString::fromUtf8("2P_\U0001D400_x.rec");
    QTest::newRow("lone surrogate replaced") << "a.rec" << QStringLiteral("a").append(QChar(0xD800)).append(QLatin1Char('b'))
                                             << 2 << "2P_a_b.rec";
    QTest::newRow("underscore kept") << "a.rec" << "a_b" << 2 << "2P_a_b.rec";
    QTest::newRow("empty name") << "a.rec" << "" << 2 << "2P_.rec";
    QTest::newRow("date stamp kept") << "replay.2011-05-20.18-30.rec" << "AlexandVBob|SM/OR|FC" << 2
                                     << "2P_AlexandVBob_SM_OR_FC.2011-05-20.18-30.rec";
    QTest::newRow("word after the dot") << "match.final.rec" << "Game" << 2 << "2P_Game.rec";
    QTest::newRow("number after the dot") << "x.5.rec" << "Game" << 2 << "2P_Game.5.rec.rec";
    QTest::newRow("empty part after the dot") << "x..rec" << "Game" << 2 << "2P_Game..rec.rec";
    QTest::newRow("digits of another script") << "x.٢٠١١-٥.rec" << "Game" << 2 << "2P_Game.٢٠١١-٥.rec.rec";
    QTest::newRow("digits then letters") << "x.12a-3.rec" << "Game" << 2 << "2P_Game.rec";
    QTest::newRow("no third part") << "x.5" << "Game" << 2 << "2P_Game.rec";
    QTest::newRow("stamp with empty name") << "x.7.rec" << "" << 6 << "6P_.7.rec.rec";
}

void TestReplayFileName::newPath()
{
    QFETCH(QString, fileName);
    QFETCH(QString, gameName);
    QFETCH(int, playerCount);
    QFETCH(QString, expected);

    QCOMPARE(newReplayFilePath(QStringLiteral("/games/Playback"), fileName, gameName, playerCount),
             QStringLiteral("/games/Playback/") + expected);
}

void TestReplayFileName::rename_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("occupant"); // what stands at the target: "", "file" or "folder"
    QTest::addColumn<int>("expected");

    QTest::newRow("free name") << "2P_Game.rec" << "" << int(OperationResult::Done);
    QTest::newRow("file of that name") << "2P_Game.rec" << "file" << int(OperationResult::TargetExists);
    QTest::newRow("folder of that name") << "2P_Game.rec" << "folder" << int(OperationResult::TargetExists);
    QTest::newRow("its own name") << "replay.rec" << "" << int(OperationResult::TargetExists);
    // Another name on Unix; on Windows the same file under a new spelling.
    QTest::newRow("its name in capitals") << "REPLAY.rec" << "" << int(OperationResult::Done);
    QTest::newRow("folder not there") << "gone/2P_Game.rec" << "" << int(OperationResult::WriteFailed);
}

void TestReplayFileName::rename()
{
    QFETCH(QString, target);
    QFETCH(QString, occupant);
    QFETCH(int, expected);

    const QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("replay.rec"));
    const QString to = dir.filePath(target);
    const QByteArray content("replay bytes");
    QVERIFY(writeBytes(from, content));
    if (occupant == QLatin1String("file"))
        QVERIFY(writeBytes(to, "other replay"));
    else if (occupant == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(to));
    const QStringList before = folderListing(dir.path());

    const OperationResult result = renameReplayFile(from, to);
    QCOMPARE(int(result.status), expected);
    QCOMPARE(result.path, to);
    if (result.status == OperationResult::Done) {
        // The folder holds the new name as given and no longer the old.
        QStringList after = before;
        after.removeOne(QStringLiteral("replay.rec"));
        after << QFileInfo(to).fileName();
        after.sort();
        if (runsUnderWine() && folderListing(dir.path()) == before
            && QFileInfo(to).fileName().compare(QFileInfo(from).fileName(), Qt::CaseInsensitive) == 0)
            QSKIP("Wine keeps the letter case of a file renamed to its own name in other capitals, "
                  "though MoveFileEx() says it is done");
        QCOMPARE(folderListing(dir.path()), after);
        QCOMPARE(fileBytes(to), content);
        return;
    }
    QCOMPARE(folderListing(dir.path()), before);
    QCOMPARE(fileBytes(from), content);
    if (occupant == QLatin1String("file"))
        QCOMPARE(fileBytes(to), QByteArray("other replay"));
}

QTEST_GUILESS_MAIN(TestReplayFileName)
#include "tst_replayfilename.moc"
