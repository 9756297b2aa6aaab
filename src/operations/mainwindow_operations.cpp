#include "app/mainwindow.h"

void MainWindow::on_pushButton_clicked()
{
}

void MainWindow::on_pushButton_2_clicked()
{
}

void MainWindow::on_pushButton_4_clicked()
{
}

void MainWindow::removeReplays()
{
}
