#include "app/mainwindow.h"

void MainWindow::on_actionRussian_triggered()
{
}

void MainWindow::on_actionEnglish_triggered()
{
}

QString MainWindow::openFolderCaption()
{
    return tr("Открыть директорию");
}
