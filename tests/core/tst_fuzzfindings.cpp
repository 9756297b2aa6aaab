// What the fuzz targets found. Their committed corpus (inputs that reach
// every part of the code) and every input that once broke a check are
// replayed through the checks the targets apply, so that the plain and the
// sanitizer builds guard them too; each fault found has a readable case here.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "fixture/invariants.h"
#include "fixture/messagelog.h"
#include "fixture/parsebytes.h"
#include "fixture/replaybuilder.h"
#include "fixture/replayfiles.h"

namespace {

const QString fuzzDir = QStringLiteral(VELKARO_SOURCE_DIR "/tests/fuzz");

void addInputs(const QString &target)
{
    QTest::addColumn<QString>("path");
    int rows = 0;
    for (const char *kind : { "corpus", "regressions" }) {
        const QDir dir(fuzzDir + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + target);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QTest::addRow("%s/%s", kind, qPrintable(name)) << dir.filePath(name);
            ++rows;
        }
    }
    QVERIFY2(rows > 0, qPrintable(QStringLiteral("no inputs for ") + target));
}

// `count` player chunks, each naming its player with a text that runs over
// all the chunks behind it to the end of the data. Hardly anything in the
// chunks is a zero unit, so hardly anything cuts a name short.
QByteArray overlappingPlayerChunks(int count, int chunkSize)
{
    FixtureReplay r;
    r.players.clear();
    r.bound = INT_MAX;
    FixtureLayout l;
    QByteArray bytes = r.build(&l);
    const int first = l.afterPlayersPos;
    const int stride = 20 + chunkSize;
    const int end = first + count * stride;
    bytes.truncate(first);
    for (int k = 0; k < count; ++k) {
        const int g = first + k * stride + 12;
        QByteArray data = FixtureReplay::chunk("DATAINFO", QByteArray(4, '\0'), 0x01010101);
        writeLE32(data, 12, 0x01010101); // size
        writeLE32(data, 16, 0x01010101); // name length
        writeLE32(data, 20, (end - (g + 32)) / 2);
        data.append(chunkSize - data.size(), 'A');
        QByteArray chunk = FixtureReplay::chunk("FOLDGPLY", data, 0x01010101);
        writeLE32(chunk, 16, 0x01010101); // name length
        bytes += chunk;
    }
    // Chunk sizes whose 16-bit halves are both non-zero.
    Q_ASSERT(chunkSize >= 0x10001 && (chunkSize & 0xffff) && bytes.size() == end);
    return bytes;
}

} // namespace

class TestFuzzFindings : public QObject
{
    Q_OBJECT

private slots:
    void parse_data() { addInputs(QStringLiteral("parse")); }
    void parse();
    void overlappingPlayerChunks();
    void edit_data() { addInputs(QStringLiteral("edit")); }
    void edit();
};

void TestFuzzFindings::parse()
{
    QFETCH(QString, path);
    MessageLog quiet;
    const QString failure = parseInvariants(fileBytes(path));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Damaged chunk sizes can make the player chunks overlap. Each player's name
// then ran over every chunk behind it: 20 MB of such chunks made 1.5 billion
// characters of names (2.9 GB, ten seconds), and some more megabytes would
// have ended in running out of memory. A text now never takes bytes that an
// earlier player's text took: those players get empty names.
void TestFuzzFindings::overlappingPlayerChunks()
{
    const int count = 6;
    const QByteArray bytes = ::overlappingPlayerChunks(count, 0x10001);
    ParseResult p = parseBytes(bytes);
    QCOMPARE(p.code, 0);
    QCOMPARE(p.info->players.size(), count);
    // The first name runs over the chunks behind it (up to a length field
    // that happens to hold a zero unit); the others would have done the same.
    QVERIFY(p.info->players.at(0)->name.size() > 2 * 0x10001);
    for (int k = 1; k < count; ++k)
        QCOMPARE(p.info->players.at(k)->name, QString());
    const QString failure = parseInvariants(bytes);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestFuzzFindings::edit()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MessageLog quiet;
    const QString failure = editInvariants(fileBytes(path), dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "tst_fuzzfindings.moc"
