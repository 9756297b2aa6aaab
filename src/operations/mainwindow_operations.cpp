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

// The record of row `row` when the row is checked, otherwise null.
ReplayInfo *checkedReplay(const QListWidget &list, const QList<ReplayInfo *> &replays, int row)
{
    if (list.item(row)->checkState() != Qt::Checked || row >= replays.size())
        return nullptr;
    return replays.at(row);
}

} // namespace

void MainWindow::on_pushButton_clicked()
{
    statusLabel.setText(tr("Подождите идет конвертация реплеев"));
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ReplayInfo *replay = checkedReplay(*ui->listWidget, replays, i))
            parser->convert(*replay);
    }
    scanning = false;
    scanReplays();
    statusLabel.setText(tr("Конвертация реплеев завершена"));
}

void MainWindow::on_pushButton_2_clicked()
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ReplayInfo *replay = checkedReplay(*ui->listWidget, replays, i)) {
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
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ReplayInfo *replay = checkedReplay(*ui->listWidget, replays, i)) {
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
    // Rows and records go together, so the row that follows a removed one
    // takes its index and is looked at next.
    int i = 0;
    while (i < ui->listWidget->count()) {
        if (ui->listWidget->item(i)->checkState() != Qt::Checked) {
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
