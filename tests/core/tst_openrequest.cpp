// What a start's arguments ask the window to open: a replay, a folder, or
// nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "app/openrequest.h"

// The folder tree is built once and the tests only read it. Expected folders are given relative to
// root, which also serves as the working folder for relative arguments.
class TestOpenRequest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString root;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        root = QDir(dir.path()).absolutePath();
        QVERIFY(QDir(root).mkpath(QStringLiteral("Playback/sub")));
        // A folder with the suffix of a replay shows that the kind of entry on disk decides, not
        // the name.
        QVERIFY(QDir(root).mkpath(QStringLiteral("folder.rec")));
        for (const char *name : {"Playback/a b.rec", "Playback/UPPER.REC", "Playback/notes.txt",
                                 "Playback/Ж реплей.rec"}) {
            QFile f(root + QLatin1Char('/') + QString::fromUtf8(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    // A row with "-" expects an empty request. The replay rows expect the folder that holds the
    // file plus the bare file name, and the folder rows an empty file name.
    void fromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");   // below root; "-" for none
        QTest::addColumn<QString>("fileName");

        const QString pb = QStringLiteral("Playback");
        QTest::newRow("none") << QStringList() << "-" << "";
        QTest::newRow("replay, relative") << QStringList{"Playback/a b.rec"} << pb << "a b.rec";
        // The path is cleaned before it is split: "sub/.." cancels out, and the folder is the same
        // as for the plain path.
        QTest::newRow("replay, dotted path") << QStringList{"./Playback/sub/../a b.rec"} << pb << "a b.rec";
        QTest::newRow("replay, upper-case suffix") << QStringList{"Playback/UPPER.REC"} << pb << "UPPER.REC";
        QTest::newRow("replay, Cyrillic name") << QStringList{"Playback/Ж реплей.rec"} << pb << "Ж реплей.rec";
        QTest::newRow("folder") << QStringList{"Playback"} << pb << "";
        QTest::newRow("folder, trailing slash") << QStringList{"Playback/sub/"} << "Playback/sub" << "";
        QTest::newRow("folder named like a replay") << QStringList{"folder.rec"} << "folder.rec" << "";
        QTest::newRow("other file") << QStringList{"Playback/notes.txt"} << "-" << "";
        QTest::newRow("missing replay") << QStringList{"Playback/gone.rec"} << "-" << "";
        QTest::newRow("options and empty texts") << QStringList{"--help", "", "-style=fusion"} << "-" << "";
        // The missing replay and the text file are passed over, then UPPER.REC is taken. The
        // folder behind it is usable too but comes too late.
        QTest::newRow("first usable one wins")
            << QStringList{"gone.rec", "Playback/notes.txt", "Playback/UPPER.REC", "Playback"} << pb
            << "UPPER.REC";
        // Playback exists, so this would open the folder if the text were cut at the NUL; it has
        // to be refused as a whole.
        QTest::newRow("NUL inside") << QStringList{QStringLiteral("Playback") + QChar(0)} << "-" << "";
    }

    // Besides the result itself, this checks the round trip through path(), the single text that
    // carries a request to another process.
    void fromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        const OpenRequest request = OpenRequest::fromArguments(arguments, root);
        if (folder == QLatin1String("-")) {
            QVERIFY(request.isEmpty());
            QVERIFY(request.path().isEmpty());
            return;
        }
        QCOMPARE(request.folder, root + QLatin1Char('/') + folder);
        QCOMPARE(request.fileName, fileName);
        // What a second start hands over means the same to the receiver,
        // whatever its working folder.
        const OpenRequest again = OpenRequest::fromArgument(request.path(), QStringLiteral("/"));
        QCOMPARE(again.folder, request.folder);
        QCOMPARE(again.fileName, request.fileName);
    }

    // The rows can use root because Qt Test runs initTestCase() before it asks for the data.
    void fileUrls_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("local replay")
            << QUrl::fromLocalFile(root + QStringLiteral("/Playback/Ж реплей.rec")).toString() << true;
        // Here the blank arrives as %20, while the row above keeps its Cyrillic letters readable.
        // Both forms must lead to the same folder.
        QTest::newRow("encoded") << QUrl::fromLocalFile(root + QStringLiteral("/Playback/a b.rec")).toString(
                                        QUrl::FullyEncoded)
                                 << true;
        // A host in the URL names another machine, so its path must not be looked up on this one.
        QTest::newRow("remote host") << QStringLiteral("file://elsewhere/Playback/a.rec") << false;
    }

    void fileUrls()
    {
        QFETCH(QString, argument);
        QFETCH(bool, accepted);
        // The working folder is given as "/", so the folder found can come from the URL alone.
        const OpenRequest request = OpenRequest::fromArgument(argument, QStringLiteral("/"));
        QCOMPARE(!request.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(request.folder, root + QStringLiteral("/Playback"));
    }
};

QTEST_GUILESS_MAIN(TestOpenRequest)
#include "tst_openrequest.moc"
