#include "app/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QList>

#include "app/toolbarcaptions.h"
#include "ui_mainwindow.h"

// The interface is English exactly while the translator is installed. The
// choice is not stored: every start is in Russian.

void MainWindow::on_actionRussian_triggered()
{
    QCoreApplication::removeTranslator(&translator);
    applyLanguage(ToolBarCaptions::russian);
}

void MainWindow::on_actionEnglish_triggered()
{
    // A failed load leaves everything as it is, the list included.
    if (!translator.load(QStringLiteral(":/velkaro_en.qm")))
        return;
    QCoreApplication::installTranslator(&translator);
    applyLanguage(ToolBarCaptions::english);
}

void MainWindow::applyLanguage(const char *const *toolBarCaptions)
{
    ui->retranslateUi(this);
    about.retranslate();

    // The last entry holds the progress bar and keeps its (empty) text.
    const QList<QAction *> entries = ui->mainToolBar->actions();
    for (qsizetype i = 0; i + 1 < entries.size() && i < qsizetype(ToolBarCaptions::count); ++i)
        entries.at(i)->setText(QString::fromUtf8(toolBarCaptions[i]));

    // Status texts, count words and row prefixes are made at scan time.
    scanning = false;
    scanReplays();
    retranslateOperations();
}

QString MainWindow::openFolderCaption()
{
    return tr("Открыть директорию");
}
