// The worker that runs an operation's steps on its own thread: what it
// reports and in which order, when its end is waited for in the caller's
// thread rather than in the event loop.
#include <QThread>
#include <QtTest>

#include "operations/operationworker.h"

class TestOperationWorker : public QObject
{
    Q_OBJECT

private slots:
    void waitedEndComesAfterEveryReport();
};

// Steps slower than the report interval report each; the last report is
// still queued when the thread ends. Waited for, the end is the last word
// all the same: no "2 / 2" queued before it comes after it to stand over
// its text.
void TestOperationWorker::waitedEndComesAfterEveryReport()
{
    OperationWorker worker;
    QStringList heard;
    connect(&worker, &OperationWorker::progress, this,
            [&](int handled, int total) { heard << QStringLiteral("%1 / %2").arg(handled).arg(total); });
    connect(&worker, &OperationWorker::finished, this, [&] { heard << QStringLiteral("end"); });

    QVERIFY(worker.start(OperationKind::Convert, 2, [](int, QString *path) {
        QThread::msleep(3 * OperationWorker::progressIntervalMs);
        *path = QStringLiteral("x.rec");
        return OperationResult();
    }));
    worker.waitForFinished();
    QVERIFY(!worker.isRunning());
    QCOMPARE(heard.last(), QStringLiteral("end"));
    QCoreApplication::processEvents();
    QCOMPARE(heard.last(), QStringLiteral("end"));
    QCOMPARE(heard.count(QStringLiteral("end")), 1);
    QCOMPARE(worker.outcome().handled(), 2);
}

QTEST_GUILESS_MAIN(TestOperationWorker)
#include "tst_operationworker.moc"
