#include "app/mainwindow.h"

#include "app/installlocation.h"

#include <QFileDialog>
#include <QSettings>

QString MainWindow::findInstallLocation()
{
    return InstallLocation::find();
}

void MainWindow::on_action_triggered()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, openFolderCaption(), QStringLiteral("/home"),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    replayPath = folder;
    settings->setValue(QStringLiteral("settings/replay_path"), replayPath);
    settings->sync();
    scanning = false;
    scanReplays();
}
