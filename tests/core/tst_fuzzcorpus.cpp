// Replays what the fuzz targets found through the checks they apply: the
// committed corpus (inputs that reach every part of the code) and every input
// that once broke a check, so that plain and sanitizer builds guard them too.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "fixture/invariants.h"
#include "fixture/messagelog.h"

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

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    void parse_data() { addInputs(QStringLiteral("parse")); }
    void parse();
};

void TestFuzzCorpus::parse()
{
    QFETCH(QString, path);
    MessageLog quiet;
    const QString failure = parseInvariants(contents(path));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
