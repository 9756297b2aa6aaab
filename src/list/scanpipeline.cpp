#include "list/scanpipeline.h"

#include <QDebug>

#include <chrono>

#include "replay/replayinfo.h"
#include "replay/replayparser.h"

namespace {

std::atomic<int> liveReaders{ 0 };

} // namespace

ScanPipeline::ScanPipeline(const QString &folder, const QStringList &names, ReplayFolder::VersionFilter filter,
                           int readers)
    : folder(folder)
    , names(names)
    , filter(filter)
    , items(size_t(names.size()))
    , ready(size_t(names.size()), 0)
{
    const int count = names.isEmpty() ? 0 : qBound(1, readers, qMin(int(maxReaders), int(names.size())));
    threads.reserve(size_t(count));
    for (int t = 0; t < count; ++t) {
        liveReaders.fetch_add(1);
        threads.emplace_back([this] {
            readEntries();
            liveReaders.fetch_sub(1);
        });
    }
}

ScanPipeline::~ScanPipeline()
{
    stop();
    for (std::thread &thread : threads)
        thread.join();
    // Whatever the readers made that no one took.
    for (Item &item : items)
        delete item.entry.info;
}

void ScanPipeline::readEntries()
{
    ReplayParser parser;
    QStringList messages;
    parser.setMessageSink(&messages);
    const int count = int(names.size());
    while (!stopping.load(std::memory_order_relaxed)) {
        const int k = nextToRead.fetch_add(1, std::memory_order_relaxed);
        if (k >= count)
            return;
        Item item;
        item.entry = ReplayFolder::read(parser, folder, names.at(k), filter);
        item.messages.swap(messages);

        std::lock_guard<std::mutex> lock(mutex);
        items[size_t(k)] = std::move(item);
        ready[size_t(k)] = 1;
        if (k == nextToTake)
            arrived.notify_one();
    }
}

bool ScanPipeline::atEnd() const
{
    return stopping.load(std::memory_order_relaxed) || nextToTake >= int(names.size());
}

int ScanPipeline::take(std::vector<Item> &batch, int max, int waitMs)
{
    const int count = int(names.size());
    std::unique_lock<std::mutex> lock(mutex);
    const auto first = [this, count] {
        return stopping.load(std::memory_order_relaxed) || nextToTake >= count || ready[size_t(nextToTake)];
    };
    if (waitMs < 0)
        arrived.wait(lock, first);
    else if (!arrived.wait_for(lock, std::chrono::milliseconds(waitMs), first))
        return 0;
    if (stopping.load(std::memory_order_relaxed))
        return 0;

    int handed = 0;
    while (handed < max && nextToTake < count && ready[size_t(nextToTake)]) {
        batch.push_back(std::move(items[size_t(nextToTake)]));
        items[size_t(nextToTake)] = Item();
        ++nextToTake;
        ++handed;
    }
    return handed;
}

void ScanPipeline::stop()
{
    {
        // Under the lock, so that a consumer about to wait sees it.
        std::lock_guard<std::mutex> lock(mutex);
        stopping.store(true, std::memory_order_relaxed);
    }
    arrived.notify_all();
}

void ScanPipeline::writeMessages(const Item &item)
{
    for (const QString &line : item.messages)
        qDebug().noquote() << line;
}

int ScanPipeline::readerCount()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("VELKARO_SCAN_READERS", &ok);
    return ok && wanted >= 1 ? qMin(wanted, int(maxReaders)) : int(defaultReaders);
}

int ScanPipeline::runningReaders()
{
    return liveReaders.load();
}
