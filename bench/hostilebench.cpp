// Reads a folder with the reading rules the scan uses: every entry the
// listing gives (pipes, devices, links and folders included), each opened and
// parsed or passed over by ReplayFolder::read. Prints how long that took, how
// each entry ended, how many bytes the process read (from /proc/self/io) and
// how much its resident memory grew, as one JSON line.
// Made for the folder of traps from `velkaro-gen-replays DIR COUNT hostile`.
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <memory>

#include "benchcommands.h"
#include "list/replayfolder.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

namespace {

// A number from a "key: value" line of a /proc/self file, -1 where there is
// none (other systems).
qint64 procValue(const char *file, const QByteArray &key)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

int hostileBench(const QStringList &args)
{
    QTextStream out(stdout);
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: velkaro-bench hostile DIR\n";
        return 2;
    }
    const QString folder = args.at(0);
    // Diagnostics of rejected files are not what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    const qint64 rssBefore = procValue("/proc/self/status", "VmRSS");
    const qint64 readBefore = procValue("/proc/self/io", "rchar");
    QElapsedTimer timer;
    timer.start();
    ReplayParser parser;
    const QStringList names = ReplayFolder::entries(folder);
    const qint64 listNs = timer.nsecsElapsed();
    QHash<int, int> outcomes; // by ReplayFolder::Entry::Outcome
    // The entry that took longest (among the traps, the file of millions of
    // player chunks or the 1 GiB one).
    QString slowest;
    qint64 slowestNs = -1;
    for (const QString &name : names) {
        const qint64 startNs = timer.nsecsElapsed();
        const ReplayFolder::Entry entry = ReplayFolder::read(parser, folder, name);
        std::unique_ptr<ReplayInfo> info(entry.info);
        ++outcomes[entry.outcome];
        const qint64 ns = timer.nsecsElapsed() - startNs;
        if (ns > slowestNs) {
            slowestNs = ns;
            slowest = name;
        }
    }
    const qint64 totalNs = timer.nsecsElapsed();
    const qint64 readAfter = procValue("/proc/self/io", "rchar");
    const qint64 peak = procValue("/proc/self/status", "VmHWM");

    out << "entries " << names.size() << ": " << outcomes.value(ReplayFolder::Entry::Accepted) << " listed, "
        << outcomes.value(ReplayFolder::Entry::Rejected) << " rejected, "
        << outcomes.value(ReplayFolder::Entry::Unreadable) << " not opened\n";
    out << "listing " << listNs / 1000000.0 << " ms, reading " << (totalNs - listNs) / 1000000.0 << " ms\n";
    out << "slowest entry " << slowest << ": " << slowestNs / 1000000.0 << " ms\n";
    out << "{\"entries\":" << names.size() << ",\"listed\":" << outcomes.value(ReplayFolder::Entry::Accepted)
        << ",\"rejected\":" << outcomes.value(ReplayFolder::Entry::Rejected)
        << ",\"not_opened\":" << outcomes.value(ReplayFolder::Entry::Unreadable)
        << ",\"ms\":" << totalNs / 1000000
        << ",\"bytes_read\":" << (readBefore >= 0 ? readAfter - readBefore : -1)
        << ",\"rss_before_kib\":" << rssBefore << ",\"rss_peak_kib\":" << peak
        << ",\"slowest_ms\":" << slowestNs / 1000000.0 << "}\n";
    return 0;
}
