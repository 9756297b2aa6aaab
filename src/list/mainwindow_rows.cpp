#include "app/mainwindow.h"

#include <QListWidgetItem>

#include "ui_mainwindow.h"

void MainWindow::addReplayItem(QString, QString, QString, QString)
{
}

void MainWindow::on_listWidget_clicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    QListWidgetItem *item = ui->listWidget->item(index.row());
    if (!item)
        return;
    item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

void MainWindow::checkAll()
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (item->checkState() == Qt::Unchecked)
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
