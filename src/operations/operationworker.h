#ifndef VELKARO_OPERATIONWORKER_H
#define VELKARO_OPERATIONWORKER_H

#include <QObject>

#include <atomic>
#include <functional>

#include "operations/operationoutcome.h"

class QThread;

// Runs the steps of an operation on a thread of its own, so that the window
// goes on painting and answering while files are read and written. Reports
// its progress about once a frame; cancel() stops it after the step under
// way, and the outcome counts the steps done up to there.
class OperationWorker : public QObject
{
    Q_OBJECT

public:
    // Step `index` of the operation: its file's path and what became of it.
    // Runs on the worker's thread.
    using Step = std::function<OperationResult(int index, QString *path)>;

    explicit OperationWorker(QObject *parent = nullptr);
    // Stops a running operation after its current step, and waits for it.
    ~OperationWorker() override;

    // Starts `count` steps; `last`, when given, runs on the thread after the
    // last step that was run. False when an operation is still running.
    bool start(OperationKind kind, int count, Step step, std::function<void()> last = {});
    void cancel();
    bool isRunning() const { return thread != nullptr; }
    // Blocks until the running operation has ended and finished() is sent;
    // no progress() of that run comes after it.
    void waitForFinished();

    // The outcome of the last operation, complete once finished() is sent.
    const OperationOutcome &outcome() const { return result; }

    // How long the worker waits at least between two progress reports.
    static constexpr int progressIntervalMs = 16;

signals:
    void progress(int handled, int total);
    void finished();

private:
    void end();

    QThread *thread = nullptr;
    std::atomic<bool> stop{ false };
    // Set by the thread after its last step: the outcome it wrote is handed
    // over through it, not through what QThread does inside.
    std::atomic<bool> stepsDone{ false };
    // Counts the runs; read and written on the window's thread only.
    quint64 runs = 0;
    void report(quint64 run, int handled, int count);
    OperationOutcome result;
};

#endif
