#ifndef VELKARO_SCANPIPELINE_H
#define VELKARO_SCANPIPELINE_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "list/replayfolder.h"

// Reads a folder's entries with a few reader threads and hands the outcomes
// to one consumer, in the entries' order.
//
// A folder opened for the first time after a reboot is bound by the disk:
// one file after another, each read waits for the disk. Several reads in
// flight let the disk (an SSD above all) serve them together. Each reader
// has a parser of its own and reads whole entries by ReplayFolder::read, so
// the readers share nothing but the list of names and the slots the
// outcomes land in.
//
// The consumer takes the outcomes in batches, in the order of the names,
// whatever order the readers finish in: what a consumer does with them (the
// rows, the progress, the debug lines) is what it would do reading the
// entries one after another itself.
class ScanPipeline
{
public:
    // The outcome of one entry.
    struct Item
    {
        // Accepted: `entry.info` belongs to whoever took the item.
        ReplayFolder::Entry entry;
        // The parser's debug lines for this entry, not yet written out.
        QStringList messages;
    };

    // Starts the readers on `names`, entries of `folder` (see
    // ReplayFolder::entries). `readers` is capped by the number of names.
    ScanPipeline(const QString &folder, const QStringList &names,
                 ReplayFolder::VersionFilter filter = ReplayFolder::VersionFilter(),
                 int readers = readerCount());
    // Stops the readers and waits for them (each ends after the entry at
    // hand); records not taken are freed.
    ~ScanPipeline();
    Q_DISABLE_COPY(ScanPipeline)

    int size() const { return int(names.size()); }
    // How many outcomes take() has handed out.
    int taken() const { return nextToTake; }
    // How many entries the readers have begun to read.
    int started() const { return qMin(nextToRead.load(), size()); }
    // True once every outcome is taken, or the pipeline stopped.
    bool atEnd() const;

    // Appends to `batch` the next outcomes in the order of the names: those
    // that are ready, at most `max`. Waits up to `waitMs` milliseconds for
    // the first (a negative time: until it is ready). Returns how many were
    // appended: none when the time ran out, at the end, or once stopped.
    int take(std::vector<Item> &batch, int max, int waitMs = -1);

    // Tells the readers to end after the entry at hand. take() hands out
    // nothing more. The destructor still waits for them.
    void stop();

    // Writes an item's debug lines through qDebug(), as the parser writes
    // them when it reads on the caller's thread.
    static void writeMessages(const Item &item);

    // The number of readers a scan uses: VELKARO_SCAN_READERS (1 to 64),
    // for measurements, or else the default: sixteen, the fastest measured
    // from a cold disk and from the page cache alike (velkaro-bench scan
    // --sweep).
    static int readerCount();
    static constexpr int defaultReaders = 16;
    static constexpr int maxReaders = 64;

    // Reader threads of all pipelines that have not yet ended.
    static int runningReaders();

private:
    void readEntries();

    const QString folder;
    const QStringList names;
    const ReplayFolder::VersionFilter filter;

    std::atomic<int> nextToRead{ 0 };
    std::atomic<bool> stopping{ false };

    mutable std::mutex mutex;
    std::condition_variable arrived;
    // Both guarded by `mutex`. An item moves out of its slot when taken.
    std::vector<Item> items;
    std::vector<char> ready;
    int nextToTake = 0; // written by the consumer under `mutex`

    std::vector<std::thread> threads;
};

#endif
