#ifndef VELKARO_MAINWINDOW_H
#define VELKARO_MAINWINDOW_H

#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QString>
#include <QTranslator>

#include "app/about.h"

class QSettings;
class ReplayInfo;
class ReplayParser;
struct WatchEvent;

namespace Ui {
class MainWindow;
}

// The program's one window and the hub of everything that outlives a single
// user action. Slot bodies live beside the subsystem they serve:
//   app/mainwindow.cpp                 construction, init(), exit, About
//   app/mainwindow_folder.cpp          replay folder and settings
//   app/mainwindow_language.cpp        Russian/English switch
//   list/mainwindow_scan.cpp           folder scan, filter, refresh
//   list/mainwindow_rows.cpp           rows, click toggle, check/uncheck all
//   operations/mainwindow_operations.cpp  the four replay operations
//   list/mainwindow_watch.cpp          the live folder, keeping every game
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void init();

private slots:
    void on_listWidget_clicked(QModelIndex index);
    void on_pushButton_clicked();
    void checkAll();
    void uncheckAll();
    void removeReplays();
    void update();
    void on_pushButton_2_clicked();
    void on_action_triggered();
    void on_action_2_triggered();
    void on_pushButton_4_clicked();
    void on_action_7_triggered();
    void on_actionRussian_triggered();
    void on_actionEnglish_triggered();
    void on_checkBox_clicked();
    void on_checkBox_2_clicked();

private:
    QString findInstallLocation();
    void scanReplays();
    QString fileCountSuffix(int n);
    void addReplayItem(QString fileName, QString mapName, QString gameName, QString version);
    QString openFolderCaption();
    // Re-applies every text after a language change: the form, the About
    // window, the tool bar captions (one of the two lists in
    // toolbarcaptions.h), then the rows and status through a rescan.
    void applyLanguage(const char *const *toolBarCaptions);

    QTranslator translator;
    About about;
    ReplayParser *parser = nullptr;
    QSettings *settings = nullptr;
    QList<ReplayInfo *> replays;
    QString replayPath;
    Ui::MainWindow *ui = nullptr;
    bool scanning = false;
    QLabel statusLabel;

    // The replay list (list/): its look, the map pictures of the rows, and
    // the number of the latest scan, by which a scan started from inside
    // another one makes the outer one stop.
    void setUpReplayList();
    QIcon mapIcon(const QString &mapName);
    QHash<QString, QIcon> mapIcons;
    quint64 scanGeneration = 0;
    // The folder whose leftovers of interrupted edits the scan last cleared:
    // once for each folder the window shows is enough.
    QString clearedFolder;

    // The live folder (list/mainwindow_watch.cpp): the rows follow the
    // folder's files as they change, one row at a time; the game file of the
    // last match is kept when "Keep every game" is on. A scan pauses the
    // watch and hands it the folder as listed when it ends; an operation
    // pauses it while it runs (WatchPause).
    class LiveFolder;
    friend class LiveFolder;
    class WatchPause
    {
    public:
        explicit WatchPause(MainWindow *window);
        ~WatchPause();
        Q_DISABLE_COPY(WatchPause)

    private:
        MainWindow *window;
        bool wasPaused;
    };
    void setUpWatch();
    void endWatch();
    void watchScanStarted();
    void watchScanEnded();
    void applyWatchEvent(WatchEvent &event);
    void setKeepEveryGame(bool on);
    // Whether the file of a row is being written: not complete, and so
    // never acted on.
    bool isBeingWritten(const QString &path) const;
    ReplayInfo *checkedReplay(int row) const;
    LiveFolder *live = nullptr;

    friend class MainWindowTestAccess;
};

#endif
