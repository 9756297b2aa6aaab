#include "app/mainwindow.h"

#include <QDebug>
#include <QListWidget>
#include <QListWidgetItem>

#include "operations/replayfilename.h"
#include "operations/replayremoval.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"
#include "ui_mainwindow.h"

// The operations act on the checked rows; row i belongs to replays[i]. Each
// ends with a full rescan, which shows what became of every file, so the
// per-file results are not looked at here.

namespace {

} // namespace

// The record of row `row` when the row is checked and its file complete,
// otherwise null.
ReplayInfo *MainWindow::checkedReplay(int row) const
{
    if (ui->listWidget->item(row)->checkState() != Qt::Checked || row >= replays.size()
        || isBeingWritten(replays.at(row)->filePath))
        return nullptr;
    return replays.at(row);
}

void MainWindow::on_pushButton_clicked()
{
    const WatchPause pause(this);
    statusLabel.setText(tr("Подождите идет конвертация реплеев"));
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ReplayInfo *replay = checkedReplay(i))
            parser->convert(*replay);
    }
    scanning = false;
    scanReplays();
    statusLabel.setText(tr("Конвертация реплеев завершена"));
}

void MainWindow::on_pushButton_2_clicked()
{
    const WatchPause pause(this);
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ReplayInfo *replay = checkedReplay(i)) {
            statusLabel.setText(tr("Переименовывается реплей ") + replay->fileName);
            parser->renameInGame(*replay);
        }
    }
    scanning = false;
    scanReplays();
    statusLabel.setText(tr("Реплеи успешно переименованы"));
}

void MainWindow::on_pushButton_4_clicked()
{
    const WatchPause pause(this);
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ReplayInfo *replay = checkedReplay(i)) {
            qDebug() << replay->filePath;
            renameReplayFile(replay->filePath,
                             newReplayFilePath(replayPath, replay->fileName, replay->gameName,
                                               replay->playerCount));
        }
    }
    scanning = false;
    scanReplays();
}

void MainWindow::removeReplays()
{
    const WatchPause pause(this);
    // Rows and records go together, so the row that follows a removed one
    // takes its index and is looked at next.
    int i = 0;
    while (i < ui->listWidget->count()) {
        // A file being written is left alone.
        const bool writing = i < replays.size() && isBeingWritten(replays.at(i)->filePath);
        if (ui->listWidget->item(i)->checkState() != Qt::Checked || writing) {
            ++i;
            continue;
        }
        if (i < replays.size()) {
            removeReplay(replays.at(i)->filePath);
            delete replays.takeAt(i);
        }
        delete ui->listWidget->takeItem(i);
    }
    scanning = false;
    scanReplays();
}
