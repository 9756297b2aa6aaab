#include "app/mainwindow.h"

#include <QMouseEvent>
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
    // The keys held at a click, for Shift+click.
    list->viewport()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)
        clickModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    return QMainWindow::eventFilter(watched, event);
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
    // While an operation runs the rows stay as they are.
    if (!index.isValid() || isBusy())
        return;
    QListWidgetItem *item = ui->listWidget->item(index.row());
    if (!item)
        return;
    // Shift+click gives every row from the last clicked one to this one the
    // state the last click gave.
    const int anchor = lastClickedRow;
    if ((clickModifiers & Qt::ShiftModifier) && anchor >= 0
        && anchor < ui->listWidget->count() && anchor != index.row()) {
        const Qt::CheckState state = ui->listWidget->item(anchor)->checkState();
        for (int row = qMin(anchor, index.row()); row <= qMax(anchor, index.row()); ++row)
            ui->listWidget->item(row)->setCheckState(state);
        lastClickedRow = index.row();
        return;
    }
    item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    lastClickedRow = index.row();
}

void MainWindow::scheduleCheckedCount()
{
    // Checking all rows changes thousands of them at once: count once after.
    if (checkedCountPending)
        return;
    checkedCountPending = true;
    QMetaObject::invokeMethod(this, &MainWindow::updateCheckedCount, Qt::QueuedConnection);
}

void MainWindow::updateCheckedCount()
{
    checkedCountPending = false;
    int checked = 0;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        checked += ui->listWidget->item(i)->checkState() == Qt::Checked;
    checkedLabel.setText(tr("Отмечено: %1").arg(checked));
}

void MainWindow::checkAll()
{
    if (isBusy())
        return;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (item->checkState() == Qt::Unchecked)
            item->setCheckState(Qt::Checked);
    }
}

void MainWindow::uncheckAll()
{
    if (isBusy())
        return;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (item->checkState() == Qt::Checked)
            item->setCheckState(Qt::Unchecked);
    }
}

bool MainWindow::selectReplay(const QString &fileName)
{
    QListWidget *list = ui->listWidget;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (item->data(ReplayRow::FileNameRole).toString() == fileName) {
            list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
            return true;
        }
    }
    return false;
}
