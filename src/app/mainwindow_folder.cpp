#include "app/mainwindow.h"

QString MainWindow::findInstallLocation()
{
    return QString();
}

void MainWindow::on_action_triggered()
{
}
