// Scans a folder with the real main window, offscreen, and compares it with
// a plain parse of the same files without any window. Also reports how much
// resident memory the listed rows cost.
//
// The window starts on an empty folder, so that its set-up and first paint
// are not measured; then it is pointed at DIR and each scanReplays() is
// timed to its end. The settings are those of the test mode: nothing of a
// user's is read or written.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QDataStream>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QListWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>

#include "app/mainwindow.h"
#include "benchcommands.h"
#include "list/replayfolder.h"
#include "mainwindowtestaccess.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

namespace {

// Resident memory of this process in KiB, or -1 where it cannot be read.
qint64 residentKiB()
{
#ifdef Q_OS_LINUX
    // A /proc file reports size 0: read it to its end, not by its size.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
#endif
    return -1;
}

// Open, parse and close every entry, with nothing else around it: opened
// read-only and unbuffered, the parser's fastest way. Returns the number of
// files the parser accepted.
int parseAll(const QString &folder, const QStringList &names)
{
    ReplayParser parser;
    int accepted = 0;
    for (const QString &name : names) {
        const QString path = ReplayFolder::entryPath(folder, name);
        // Regular files only: opening a pipe named "x.rec" would wait for a
        // writer for good.
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            continue;
        QDataStream stream(&file);
        accepted += parser.parse(stream, path) == ReplayParser::Ok;
        delete parser.info();
    }
    return accepted;
}

// Lets the window handle what is pending: paints, the rest of the batched
// list layout. Returns once nothing has been pending for a while.
void settle()
{
    for (int idle = 0; idle < 5;) {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (timer.elapsed() < 2) {
            ++idle;
            QThread::msleep(10);
        } else {
            idle = 0;
        }
    }
}

// What the scan does per file without the window: ReplayFolder::read, which
// also checks the entry's type and permissions and opens it read-write.
void readAll(const QString &folder, const QStringList &names)
{
    ReplayParser parser;
    for (const QString &name : names)
        delete ReplayFolder::read(parser, folder, name).info;
}

// One change seen through: what it set off, then the list's layout and a
// repaint of what the list shows.
double untilRepainted(QListWidget *list, const std::function<void()> &change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

// A key typed into `field`, as the keyboard sends it.
void typeKey(QLineEdit *field, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

} // namespace

int scanBench(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty() || args.size() > 2) {
        err << "usage: velkaro-bench scan DIR [ROUNDS]\n";
        return 2;
    }
    const QString folder = args.at(0);
    const int rounds = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 3;
    const QStringList names = ReplayFolder::entries(folder);
    if (names.isEmpty()) {
        err << "no .rec entries in " << folder << '\n';
        return 1;
    }

    // The debug lines of rejected replays would be timed too.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    // Bring the files into the page cache; then the best of a few rounds of
    // each, since other processes share the machine.
    parseAll(folder, names);
    QElapsedTimer timer;
    QList<double> parseRounds, readRounds, scanRounds;
    int accepted = 0;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        accepted = parseAll(folder, names);
        parseRounds << timer.nsecsElapsed() / 1e6;
        timer.start();
        readAll(folder, names);
        readRounds << timer.nsecsElapsed() / 1e6;
    }

    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir empty;
    QSettings(QStringLiteral("Ostmarch"), QStringLiteral("Dramwell"))
        .setValue(QStringLiteral("settings/replay_path"), empty.path());
    MainWindow window;
    window.show();
    window.init();
    settle();

    // The first round fills the empty list and is the one whose memory is
    // measured; the others rescan, as every operation does, and so also
    // remove the rows of the round before.
    MainWindowTestAccess access(window);
    access.replayPath() = folder;
    const qint64 rssBefore = residentKiB();
    qint64 rssAfter = -1;
    qint64 settleMs = 0;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        access.scanReplays();
        scanRounds << timer.nsecsElapsed() / 1e6;
        timer.start();
        settle();
        if (round == 0) {
            settleMs = timer.elapsed();
            rssAfter = residentKiB();
        }
    }
    const int listed = access.listWidget()->count();

    // A search typed key by key: "s" (found in most rows: races, names), then
    // "sa" (a player's name, in fewer), then back to nothing; and each
    // order once, then the file name order again. Best of the rounds.
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("searchField"));
    auto *sortBox = window.findChild<QComboBox *>(QStringLiteral("sortBox"));
    QListWidget *rows = access.listWidget();
    QList<double> firstKey, secondKey, clearKey, sortMs[4];
    for (int round = 0; round < rounds; ++round) {
        firstKey << untilRepainted(rows, [&] { typeKey(field, Qt::Key_S, QStringLiteral("s")); });
        secondKey << untilRepainted(rows, [&] { typeKey(field, Qt::Key_A, QStringLiteral("a")); });
        const int shownAfterTwo = listed - [&] {
            int hidden = 0;
            for (int i = 0; i < rows->count(); ++i)
                hidden += rows->isRowHidden(i);
            return hidden;
        }();
        if (round == 0)
            out << "search \"sa\" shows " << shownAfterTwo << " of " << listed << " rows\n";
        untilRepainted(rows, [&] { typeKey(field, Qt::Key_Backspace, QString()); });
        clearKey << untilRepainted(rows, [&] { typeKey(field, Qt::Key_Backspace, QString()); });
        for (int key : { 1, 2, 3, 0 })
            sortMs[key] << untilRepainted(rows, [&] { sortBox->setCurrentIndex(key); });
    }
    qInstallMessageHandler(nullptr);

    const auto ms = [](double value) { return QString::number(value, 'f', 1); };
    const auto list = [&](const QList<double> &values) {
        QStringList texts;
        for (double value : values)
            texts << ms(value);
        return texts.join(QLatin1String(", "));
    };
    const double parseMs = *std::min_element(parseRounds.begin(), parseRounds.end());
    const double scanMs = *std::min_element(scanRounds.begin(), scanRounds.end());
    out << "folder " << folder << ": " << names.size() << " entries, " << accepted
        << " accepted by the parser, " << listed << " listed; best of " << rounds << " rounds\n";
    out << "plain parse, ms: " << list(parseRounds) << '\n';
    out << "read as the scan reads, without the window, ms: " << list(readRounds) << '\n';
    out << "window scan, ms: " << list(scanRounds) << " (first round then " << settleMs
        << " ms until the window was idle)\n";
    out << "window scan / plain parse: " << QString::number(scanMs / parseMs, 'f', 2) << '\n';
    if (rssBefore >= 0 && listed > 0) {
        out << "resident memory " << rssBefore << " KiB before the first round, " << rssAfter
            << " KiB after: " << QString::number(double(rssAfter - rssBefore) / listed, 'f', 2)
            << " KiB per listed row\n";
    }
    const auto best = [](const QList<double> &values) { return *std::min_element(values.begin(), values.end()); };
    out << "search key, ms: \"s\" " << list(firstKey) << "; \"sa\" " << list(secondKey)
        << "; back to empty " << list(clearKey) << '\n';
    out << "sort change, ms: date " << list(sortMs[1]) << "; map " << list(sortMs[2]) << "; in-game name "
        << list(sortMs[3]) << "; file name " << list(sortMs[0]) << '\n';
    double worstSort = 0;
    for (const QList<double> &values : sortMs)
        worstSort = qMax(worstSort, best(values));
    const double worstKey = qMax(best(firstKey), qMax(best(secondKey), best(clearKey)));
    out << "{\"files\":" << names.size() << ",\"listed\":" << listed << ",\"parse_ms\":" << ms(parseMs)
        << ",\"gui_scan_ms\":" << ms(scanMs) << ",\"rss_before_kib\":" << rssBefore
        << ",\"rss_after_kib\":" << rssAfter << ",\"search_key_ms\":" << ms(worstKey)
        << ",\"sort_change_ms\":" << ms(worstSort) << "}\n";
    return 0;
}
