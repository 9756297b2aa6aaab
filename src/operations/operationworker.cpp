#include "operations/operationworker.h"

#include <QElapsedTimer>
#include <QThread>

OperationWorker::OperationWorker(QObject *parent)
    : QObject(parent)
{
}

OperationWorker::~OperationWorker()
{
    if (thread) {
        stop = true;
        thread->wait();
        delete thread;
    }
}

bool OperationWorker::start(OperationKind kind, int count, Step step, std::function<void()> last)
{
    if (thread)
        return false;
    stop = false;
    stepsDone = false;
    const quint64 run = ++runs;
    result = OperationOutcome(kind, count);
    thread = QThread::create([this, run, count, step = std::move(step), last = std::move(last)] {
        QElapsedTimer sinceReport;
        sinceReport.start();
        for (int i = 0; i < count; ++i) {
            if (stop.load()) {
                result.setCancelled(true);
                break;
            }
            QString path;
            const OperationResult stepResult = step(i, &path);
            result.add(path, stepResult);
            if (sinceReport.elapsed() >= progressIntervalMs) {
                report(run, i + 1, count);
                sinceReport.restart();
            }
        }
        if (last)
            last();
        stepsDone.store(true, std::memory_order_release);
    });
    connect(thread, &QThread::finished, this, &OperationWorker::end, Qt::QueuedConnection);
    emit progress(0, count);
    thread->start();
    return true;
}

// A report reaches the window on its own thread, and only while the run
// that made it is still the running one: one still queued when a wait has
// ended the run would otherwise come after the final report.
void OperationWorker::report(quint64 run, int handled, int count)
{
    QMetaObject::invokeMethod(
        this,
        [this, run, handled, count] {
            if (thread && run == runs)
                emit progress(handled, count);
        },
        Qt::QueuedConnection);
}

void OperationWorker::cancel()
{
    stop = true;
}

void OperationWorker::waitForFinished()
{
    if (!thread)
        return;
    thread->wait();
    end();
}

void OperationWorker::end()
{
    // A report of an earlier thread's end may come after a wait ended it.
    if (!thread || !thread->isFinished() || !stepsDone.load(std::memory_order_acquire))
        return;
    delete thread;
    thread = nullptr;
    emit progress(result.handled(), result.total());
    emit finished();
}
