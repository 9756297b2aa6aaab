#include "app/mainwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QListWidgetItem>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "list/folderwatcher.h"
#include "list/replayfolder.h"
#include "list/replayitemdelegate.h"
#include "operations/gamekeeper.h"
#include "replay/replayinfo.h"
#include "ui_mainwindow.h"

namespace {

const QString keepSetting = QStringLiteral("settings/keep_every_game");

// The rows' order: the scan's, by lower-cased file name.
bool listedBefore(const QString &a, const QString &b)
{
    const QString lowerA = a.toLower();
    const QString lowerB = b.toLower();
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

} // namespace

// The window's side of the watch: the watcher, the keeper, and the events
// passed on to the window.
class MainWindow::LiveFolder : public WatchListener
{
public:
    explicit LiveFolder(MainWindow &window)
        : window(window)
        , watcher(*this)
    {
    }

    void watchEvent(WatchEvent &event) override { window.applyWatchEvent(event); }

    MainWindow &window;
    GameKeeper keeper;
    FolderWatcher watcher;
    // The name of the last copy kept, for the status line.
    QString kept;
};

MainWindow::WatchPause::WatchPause(MainWindow *window)
    : window(window)
    , wasPaused(window->live && window->live->watcher.isPaused())
{
    if (window->live)
        window->live->watcher.setPaused(true);
}

MainWindow::WatchPause::~WatchPause()
{
    if (window->live && !wasPaused)
        window->live->watcher.setPaused(false);
}

void MainWindow::setUpWatch()
{
    live = new LiveFolder(*this);
    const bool keep = settings->value(keepSetting, false).toBool();
    ui->actionKeepEveryGame->setChecked(keep);
    if (keep)
        live->watcher.setKeeper(&live->keeper);
    connect(ui->actionKeepEveryGame, &QAction::toggled, this, &MainWindow::setKeepEveryGame);
}

void MainWindow::endWatch()
{
    delete live;
    live = nullptr;
}

void MainWindow::setKeepEveryGame(bool on)
{
    settings->setValue(keepSetting, on);
    settings->sync();
    if (!live)
        return;
    live->watcher.setKeeper(on ? &live->keeper : nullptr);
    // The last game may be waiting already.
    if (on)
        live->watcher.keepGameFile();
}

void MainWindow::watchScanStarted()
{
    if (live)
        live->watcher.setPaused(true);
}

void MainWindow::watchScanEnded()
{
    if (!live)
        return;
    live->kept.clear();
    // The rows are the folder as it is now: the watch goes on from there.
    if (live->watcher.folder() != replayPath)
        live->watcher.start(replayPath, false);
    else
        live->watcher.rebaseline();
    live->watcher.setPaused(false);
}

bool MainWindow::isBeingWritten(const QString &path) const
{
    return live && live->watcher.isWriting(path);
}

void MainWindow::applyWatchEvent(WatchEvent &event)
{
    // A scan under way lists the folder anew.
    if (scanning)
        return;
    QListWidget *list = ui->listWidget;
    int row = -1;
    for (int i = 0; i < replays.size(); ++i) {
        if (replays.at(i)->filePath == event.path) {
            row = i;
            break;
        }
    }

    // The row at the top of the view stays there while rows come and go
    // above it. Rows are all of one height, so the scroll value tells which
    // row is at the top, also while the view has not laid out the rows yet.
    QScrollBar *bar = list->verticalScrollBar();
    const bool perItem = list->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
    const int unit = perItem ? 1 : qMax(1, list->sizeHintForRow(0));
    const int topRow = bar->value() / unit;
    int shift = 0; // rows inserted (+) or removed (-) above the top row
    const auto removeRow = [&](int at) {
        delete replays.takeAt(at);
        delete list->takeItem(at);
        if (at < topRow)
            --shift;
    };

    switch (event.kind) {
    case WatchEvent::Added:
    case WatchEvent::Changed:
    case WatchEvent::Kept: {
        if (event.kind == WatchEvent::Kept) {
            live->kept = event.file;
            break;
        }
        std::unique_ptr<ReplayInfo> info = std::move(event.replay);
        const ReplayFolder::VersionFilter filter{ ui->checkBox->isChecked(), ui->checkBox_2->isChecked() };
        if (!info || !filter.shows(info->version)) {
            if (row >= 0)
                removeRow(row);
            break;
        }
        info->fileName = event.file;
        const Qt::CheckState checked = row >= 0 && (list->item(row)->flags() & Qt::ItemIsUserCheckable)
            ? list->item(row)->checkState()
            : Qt::Unchecked;
        if (row >= 0) {
            // Read again: the row keeps its place.
            delete replays.takeAt(row);
            delete list->takeItem(row);
        } else {
            row = int(std::lower_bound(replays.cbegin(), replays.cend(), event.file,
                                       [](const ReplayInfo *listed, const QString &name) {
                                           return listedBefore(listed->fileName, name);
                                       })
                      - replays.cbegin());
            if (row <= topRow && bar->value() > 0)
                ++shift;
        }
        // A row made as the scan makes it, then moved to its place.
        addReplayItem(event.file, info->mapName.toLower(), info->gameName, ReplayFolder::versionText(info->version));
        QListWidgetItem *item = list->takeItem(list->count() - 1);
        item->setCheckState(checked);
        replays.insert(row, info.release());
        list->insertItem(row, item);
        break;
    }
    case WatchEvent::Removed:
    case WatchEvent::Rejected:
        if (row >= 0)
            removeRow(row);
        break;
    case WatchEvent::Writing:
        if (row >= 0) {
            // Not complete: shown as such, and out of every operation.
            QListWidgetItem *item = list->item(row);
            item->setCheckState(Qt::Unchecked);
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setData(ReplayRow::GameNameRole, tr("записывается…"));
        }
        break;
    case WatchEvent::KeepFailed:
        statusLabel.setText(tr("Игра не сохранена: ") + event.reason);
        return;
    case WatchEvent::FolderMissing:
        qDeleteAll(replays);
        replays.clear();
        list->clear();
        statusLabel.setText(tr("Папка не найдена"));
        return;
    case WatchEvent::FolderRestored:
        // Listed again as a whole; the scan hands the watch the new rows.
        QTimer::singleShot(0, this, [this] {
            scanning = false;
            scanReplays();
        });
        return;
    }

    if (shift != 0) {
        // The view updates its range later; the value must fit now.
        const int value = bar->value() + shift * unit;
        if (value > bar->maximum())
            bar->setMaximum(value);
        bar->setValue(value);
    }
    const int rows = list->count();
    QString status = QString::number(rows) + fileCountSuffix(rows);
    if (!live->kept.isEmpty())
        status += tr(" — сохранена игра ") + live->kept;
    statusLabel.setText(status);
}
