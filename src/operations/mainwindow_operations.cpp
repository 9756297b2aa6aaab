#include "app/mainwindow.h"

#include <QDebug>
#include <QListWidget>

#include "operations/operationresult.h"
#include "operations/replayfilename.h"
#include "operations/replayremoval.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"
#include "ui_mainwindow.h"

// The operations act on operationTargets(): the checked rows the search
// shows, or the one row of the context menu. Each ends with a full rescan,
// which shows what became of every file, and then selects the rows of the
// files it changed, in their new places.

void MainWindow::on_pushButton_clicked()
{
    statusLabel.setText(tr("Подождите идет конвертация реплеев"));
    QStringList changed;
    for (ReplayInfo *replay : operationTargets()) {
        if (parser->convert(*replay).changed())
            changed.append(replay->filePath);
    }
    scanning = false;
    scanReplays();
    statusLabel.setText(tr("Конвертация реплеев завершена"));
    selectRows(changed);
}

void MainWindow::on_pushButton_2_clicked()
{
    QStringList changed;
    for (ReplayInfo *replay : operationTargets()) {
        statusLabel.setText(tr("Переименовывается реплей ") + replay->fileName);
        if (parser->renameInGame(*replay).changed())
            changed.append(replay->filePath);
    }
    scanning = false;
    scanReplays();
    statusLabel.setText(tr("Реплеи успешно переименованы"));
    selectRows(changed);
}

void MainWindow::on_pushButton_4_clicked()
{
    QStringList changed;
    for (ReplayInfo *replay : operationTargets()) {
        qDebug() << replay->filePath;
        const OperationResult result = renameReplayFile(
            replay->filePath,
            newReplayFilePath(replayPath, replay->fileName, replay->gameName, replay->playerCount));
        if (result.changed())
            changed.append(result.path);
    }
    scanning = false;
    scanReplays();
    selectRows(changed);
}

void MainWindow::removeReplays()
{
    for (ReplayInfo *replay : operationTargets())
        removeReplay(replay->filePath);
    scanning = false;
    scanReplays();
}
