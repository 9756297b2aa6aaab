#include "app/mainwindow.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QPixmap>
#include <QSize>

#include "list/replayitemdelegate.h"
#include "ui_mainwindow.h"

void MainWindow::setUpReplayList()
{
    QListWidget *list = ui->listWidget;
    list->setItemDelegate(new ReplayItemDelegate(list));
    // Every row is 80 pixels high; laying them out in batches keeps a scan
    // of thousands of replays from relaying out the whole list per file.
    list->setUniformItemSizes(true);
    list->setLayoutMode(QListView::Batched);
}

QIcon MainWindow::mapIcon(const QString &mapName)
{
    // One decoded picture per map, shared by all its rows; a map without a
    // picture is remembered as such.
    auto it = mapIcons.constFind(mapName);
    if (it == mapIcons.constEnd())
        it = mapIcons.insert(mapName, QIcon(QPixmap(QStringLiteral(":/res/") + mapName + QStringLiteral(".jpg"))));
    return *it;
}

void MainWindow::addReplayItem(QString fileName, QString mapName, QString gameName, QString version)
{
    auto *item = new QListWidgetItem;
    item->setIcon(mapIcon(mapName));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(ReplayRow::FileNameRole, fileName);
    item->setData(ReplayRow::GameNameRole, tr("В игре: ") + gameName);
    item->setData(ReplayRow::VersionRole, tr("Версия: ") + version);
    // setSizeHint() would drop a size whose width is unset.
    item->setData(Qt::SizeHintRole, QSize(-1, 80));
    ui->listWidget->insertItem(ui->listWidget->count(), item);
}

void MainWindow::on_listWidget_clicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    QListWidgetItem *item = ui->listWidget->item(index.row());
    // A row whose file is being written cannot be checked.
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

void MainWindow::checkAll()
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (item->checkState() == Qt::Unchecked && (item->flags() & Qt::ItemIsUserCheckable))
            item->setCheckState(Qt::Checked);
    }
}

void MainWindow::uncheckAll()
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (item->checkState() == Qt::Checked)
            item->setCheckState(Qt::Unchecked);
    }
}
