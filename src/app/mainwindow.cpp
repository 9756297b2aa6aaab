#include "app/mainwindow.h"

#include "replay/replayinfo.h"
#include "replay/replayparser.h"

#include <cstdlib>
#include <iterator>

#include <QDebug>
#include <QIcon>
#include <QSettings>
#include <QSize>
#include <QVariant>

#include "app/toolbarcaptions.h"
#include "ui_mainwindow.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
}

void MainWindow::init()
{
    // Captions from the Russian list; the language switch rewrites them.
    static const struct {
        const char *icon;
        void (MainWindow::*slot)();
    } entries[] = {
        {":/icons/opendir.png", &MainWindow::on_action_triggered},
        {":/icons/update.png", &MainWindow::update},
        {":/icons/ok.png", &MainWindow::checkAll},
        {":/icons/cancel.png", &MainWindow::uncheckAll},
        {":/icons/remove.png", &MainWindow::removeReplays},
    };
    static_assert(std::size(entries) == ToolBarCaptions::count);
    QToolBar *toolBar = ui->mainToolBar;
    for (std::size_t i = 0; i < ToolBarCaptions::count; ++i)
        toolBar->addAction(QIcon(QString::fromLatin1(entries[i].icon)),
                           QString::fromUtf8(ToolBarCaptions::russian[i]), this, entries[i].slot);

    ui->actionEnglish->setIcon(QIcon(QStringLiteral(":/icons/United-Kingdom-flag-icon.png")));
    ui->actionRussian->setIcon(QIcon(QStringLiteral(":/icons/Russia-Flag-icon.png")));

    // The progress bar leaves the grid for the tool bar, right of the entries.
    toolBar->addWidget(ui->progressBar);
    toolBar->setIconSize(QSize(48, 48));

    connect(ui->action_4, &QAction::triggered, this, &MainWindow::checkAll);
    connect(ui->action_6, &QAction::triggered, this, &MainWindow::uncheckAll);
    connect(ui->action_5, &QAction::triggered, this, &MainWindow::removeReplays);

    ui->action_7->setIcon(QIcon(QStringLiteral(":/icons/infomation.png")));

    parser = new ReplayParser;
    settings = new QSettings(QStringLiteral("Ostmarch"), QStringLiteral("Dramwell"));

    ui->statusBar->addPermanentWidget(&statusLabel, 1);

    // The stored folder wins; only the first start asks the game's install
    // location, and stores the result at once.
    const QVariant stored = settings->value(QStringLiteral("settings/replay_path"));
    if (stored.isNull()) {
        replayPath = findInstallLocation() + QStringLiteral("/Playback");
        settings->setValue(QStringLiteral("settings/replay_path"), replayPath);
        settings->sync();
    } else {
        replayPath = stored.toString();
    }

    ui->listWidget->setIconSize(QSize(64, 64));
    setUpReplayList();

    qDebug() << replayPath;

    setUpWatch();
    scanning = false;
    scanReplays();
}

MainWindow::~MainWindow()
{
    endWatch();
    qDeleteAll(replays);
    replays.clear();

    // Deletes every row item; the row widgets go with the list.
    ui->listWidget->clear();

    delete parser;
    delete settings;
    delete ui;
}

void MainWindow::on_action_2_triggered()
{
    // Leaves at once: no event loop return, no destructors of the window or
    // the application. The only setting is flushed when it is written.
    std::exit(0);
}

void MainWindow::on_action_7_triggered()
{
    // An open About window is left exactly where it is.
    if (!about.isVisible())
        about.show();
}
