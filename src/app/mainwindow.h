#ifndef VELKARO_MAINWINDOW_H
#define VELKARO_MAINWINDOW_H

#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include "app/about.h"
#include "list/replaysearch.h"
#include "list/replaysort.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSettings;
class QTimer;
class ReplayListItem;
class ReplayInfo;
class ReplayParser;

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
//   list/mainwindow_search.cpp         search field, sort control, the count
//   list/mainwindow_rowmenu.cpp        a row's context menu
//   operations/mainwindow_operations.cpp  the four replay operations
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

    void searchChanged();
    void sortChanged();
    void showRowMenu(const QPoint &position);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString findInstallLocation();
    void scanReplays();
    QString fileCountSuffix(int n);
    // A scan that checks again the rows of `checked` (file paths) it lists.
    void scanReplays(const QSet<QString> &checked);
    // Appends the row of `replay`, a record of `replays`.
    ReplayListItem *addReplayItem(const ReplayInfo &replay);
    QString openFolderCaption();
    // Re-applies every text after a language change: the form, the About
    // window, the tool bar captions (one of the two lists in
    // toolbarcaptions.h), then the rows and status through a rescan unless
    // `rescan` is false.
    void applyLanguage(const char *const *toolBarCaptions, bool rescan = true);

    // The rows, known by their files' paths. Row i shows replays[i], in the
    // order of `sortOrder`; rows the search leaves out are hidden, not
    // removed. These let one file's change reach the list without a scan.
    //
    // Adds the row of `replay` (the window takes the record) at its place
    // in the order, or puts it in place of the row of the same path, which
    // keeps its check mark. A replay of a version the filter leaves out
    // only removes the row of its path. Returns its row, or -1.
    int putReplay(ReplayInfo *replay);
    // Removes the row and the record of `path`; false when none is listed.
    bool dropReplay(const QString &path);
    // The row of the replay at `path`, or -1.
    int rowOfPath(const QString &path) const;
    ReplayListItem *rowItem(int row) const;

    // What the operations act on: the context menu's row while one of its
    // entries runs, otherwise the checked rows that are shown.
    QList<ReplayInfo *> operationTargets() const;
    QSet<QString> checkedPaths() const;
    // Selects (highlights) the rows of `paths`, clearing the rest, and
    // brings the first into view.
    void selectRows(const QStringList &paths);

    // Search, sort and the count of shown rows (list/mainwindow_search.cpp).
    void setUpSearchAndSort();
    void retranslateSearchAndSort();
    void applySearch();
    void applySort();
    void showCount();
    void focusSearch();
    // Makes the rows' search texts a few at a time while the window is
    // idle after a scan, so that the first key typed finds them ready.
    void prepareSearchTexts();
    int searchTextsReady = 0;
    QTimer *searchTextTimer = nullptr;
    ReplaySearch search;
    ReplaySort sortOrder;
    int hiddenRows = 0;
    QLineEdit *searchField = nullptr;
    QComboBox *sortBox = nullptr;

    // The line that tells an empty or a missing folder in the list area.
    void showFolderState();
    QWidget *folderPanel = nullptr;
    QLabel *folderPanelText = nullptr;
    QPushButton *folderPanelButton = nullptr;
    void showFolderInTitle();

    // The row context menu (list/mainwindow_rowmenu.cpp).
    void setUpRowMenu();
    void retranslateRowMenu();
    void runOnMenuRow(void (MainWindow::*operation)());
    QMenu *rowMenu = nullptr;
    QString menuRowPath;

    // Remembered between starts: geometry, language, filters, sort.
    void saveWindowSettings();
    void saveFilters();
    bool english = false;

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

    friend class MainWindowTestAccess;
};

#endif
