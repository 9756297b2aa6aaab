// The replay file type that the package gives the desktop
// (resources/linux/velkaro-mime.xml), read by the same MIME database code
// that desktops use: by name, and by head for files named otherwise.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include "fixture/replaybuilder.h"

namespace {
const QString replayType = QStringLiteral("application/x-soulstorm-replay");
}

class TestMimeType : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no shared MIME database");
#endif
        QVERIFY(dir.isValid());
        // Only the package's MIME data: a data folder of its own, nothing
        // of the system's, no compiled cache (so the XML itself is read).
        const QString data = dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/mime/packages")));
        QVERIFY(QFile::copy(QStringLiteral(VELKARO_SOURCE_DIR "/resources/linux/velkaro-mime.xml"),
                            data + QStringLiteral("/mime/packages/velkaro.xml")));
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_DATA_DIRS", data.toUtf8());
        QVERIFY(QMimeDatabase().mimeTypeForName(replayType).isValid());
    }

    void byNameAndHead_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("tagAt93");
        QTest::addColumn<bool>("isReplay");
        QTest::newRow("1.3, .rec") << "a.rec" << 10 << QByteArray() << true;
        QTest::newRow("1.2, .REC") << "b.REC" << 9 << QByteArray() << true;
        QTest::newRow(".rec of other bytes") << "c.rec" << 11 << QByteArray("XXXXXXXX") << true;
        QTest::newRow("1.3, no suffix") << "d" << 10 << QByteArray() << true;
        QTest::newRow("1.2, no suffix") << "e" << 9 << QByteArray() << true;
        QTest::newRow("version 11, no suffix") << "f" << 11 << QByteArray() << false;
        QTest::newRow("version 8, no suffix") << "g" << 8 << QByteArray() << false;
        QTest::newRow("1.3 without the tag") << "h" << 10 << QByteArray("DATAINFO") << false;
    }

    void byNameAndHead()
    {
        QFETCH(QString, fileName);
        QFETCH(int, version);
        QFETCH(QByteArray, tagAt93);
        QFETCH(bool, isReplay);
        FixtureReplay replay;
        replay.version = version;
        QByteArray bytes = replay.build();
        QCOMPARE(bytes.mid(93, 8), QByteArray("DATADATA"));
        if (!tagAt93.isEmpty())
            bytes.replace(93, 8, tagAt93);
        const QString path = dir.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        QMimeDatabase db;
        QCOMPARE(db.mimeTypeForFile(path).name() == replayType, isReplay);
        // By head alone, as for a file that arrives without a name.
        const bool headMatches = (version == 9 || version == 10) && tagAt93.isEmpty();
        QCOMPARE(db.mimeTypeForData(bytes).name() == replayType, headMatches);
        QVERIFY(db.mimeTypeForData(bytes.left(100)).name() != replayType);
    }
};

QTEST_GUILESS_MAIN(TestMimeType)
#include "tst_mimetype.moc"
