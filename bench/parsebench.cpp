// Parses every replay of a folder the way the folder scan does (open, parse,
// close) and compares it with the cheapest thing a scan could do per file:
// open it, read its first 4 KiB, close it. Each is measured with the file
// opened the default way (Qt buffers reads in 16 KiB blocks) and unbuffered.
// The passes take turns over the same warm files for several rounds; the
// best round of each counts.
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <functional>

#include "benchcommands.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

namespace {

struct Pass
{
    const char *name;
    std::function<void()> run;
    qint64 bestNs = -1;
};

QString perFile(qint64 files, qint64 ns)
{
    return QStringLiteral("%1 files/s, %2 us per file")
            .arg(double(files) * 1e9 / double(ns), 8, 'f', 0)
            .arg(double(ns) / 1e3 / double(files), 6, 'f', 2);
}

} // namespace

int parseBench(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "usage: velkaro-bench parse DIR [ROUNDS]\n";
        return 2;
    }
    const QDir dir(args.at(0));
    const int rounds = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 5;
    QStringList paths;
    qint64 bytes = 0;
    const QFileInfoList entries = dir.entryInfoList({ QStringLiteral("*.rec") }, QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        paths.append(entry.filePath());
        bytes += entry.size();
    }
    if (paths.isEmpty()) {
        err << "no .rec files in " << dir.path() << '\n';
        return 1;
    }

    char head[4096];
    const auto bare = [&](QIODevice::OpenMode mode) {
        for (const QString &path : paths) {
            QFile file(path);
            if (file.open(mode))
                file.read(head, sizeof head);
        }
    };
    ReplayParser parser;
    int accepted = 0;
    const auto parse = [&](QIODevice::OpenMode mode) {
        accepted = 0;
        for (const QString &path : paths) {
            QFile file(path);
            if (!file.open(mode))
                continue;
            QDataStream stream(&file);
            accepted += parser.parse(stream, path) == ReplayParser::Ok;
            delete parser.info();
        }
    };
    const QIODevice::OpenMode buffered = QIODevice::ReadOnly;
    const QIODevice::OpenMode unbuffered = QIODevice::ReadOnly | QIODevice::Unbuffered;
    Pass passes[] = {
        { "bare, buffered", [&] { bare(buffered); } },
        { "bare, unbuffered", [&] { bare(unbuffered); } },
        { "parse, buffered", [&] { parse(buffered); } },
        { "parse, unbuffered", [&] { parse(unbuffered); } },
    };

    // The debug line about an unreadable replay name would be timed too.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    bare(buffered); // bring the files into the page cache
    for (int round = 0; round < rounds; ++round) {
        for (Pass &pass : passes) {
            QElapsedTimer timer;
            timer.start();
            pass.run();
            const qint64 ns = timer.nsecsElapsed();
            if (pass.bestNs < 0 || ns < pass.bestNs)
                pass.bestNs = ns;
        }
    }
    qInstallMessageHandler(nullptr);

    const qint64 files = paths.size();
    out << "folder " << dir.path() << ": " << files << " .rec files, "
        << QString::number(double(bytes) / double(files) / 1e6, 'f', 2) << " MB per file on average, "
        << accepted << " accepted by the parser\n";
    out << "best of " << rounds << " rounds; bare = open, read the first 4 KiB, close\n";
    for (const Pass &pass : passes)
        out << QString::fromLatin1(pass.name).leftJustified(18) << perFile(files, pass.bestNs) << '\n';
    const auto ratio = [&](int a, int b) {
        return QString::number(double(passes[a].bestNs) / double(passes[b].bestNs), 'f', 2);
    };
    out << "parse / bare, both buffered:   " << ratio(2, 0) << '\n';
    out << "parse / bare, both unbuffered: " << ratio(3, 1) << '\n';
    out << "parse unbuffered / bare buffered: " << ratio(3, 0) << '\n';
    return 0;
}
