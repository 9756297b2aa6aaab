#include "app/mainwindow.h"

#include "replay/replayinfo.h"
#include "replay/replayparser.h"

#include <cstdlib>

#include <QDebug>
#include <QIcon>
#include <QSettings>
#include <QSize>
#include <QVariant>

#include "ui_mainwindow.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
}

void MainWindow::init()
{
    // The tool bar captions are plain texts, not tr(): retranslateUi leaves
    // them alone and the language switch rewrites them by position.
    static const struct {
        const char *icon;
        const char *caption;
        void (MainWindow::*slot)();
    } entries[] = {
        {":/icons/opendir.png", "Открыть другую директорию", &MainWindow::on_action_triggered},
        {":/icons/update.png", "Обновить", &MainWindow::update},
        {":/icons/ok.png", "Выбрать все", &MainWindow::checkAll},
        {":/icons/cancel.png", "Отменить выбор", &MainWindow::uncheckAll},
        {":/icons/remove.png", "Удалить выбранное", &MainWindow::removeReplays},
    };
    QToolBar *toolBar = ui->mainToolBar;
    for (const auto &entry : entries)
        toolBar->addAction(QIcon(QString::fromLatin1(entry.icon)), QString::fromUtf8(entry.caption),
                           this, entry.slot);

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

    scanning = false;
    scanReplays();
}

MainWindow::~MainWindow()
{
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
