#include "app/mainwindow.h"

void MainWindow::scanReplays()
{
}

void MainWindow::update()
{
}

void MainWindow::on_checkBox_clicked()
{
}

void MainWindow::on_checkBox_2_clicked()
{
}

QString MainWindow::fileCountSuffix(int)
{
    return QString();
}
