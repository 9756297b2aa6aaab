#ifndef VELKARO_MAINWINDOW_H
#define VELKARO_MAINWINDOW_H

#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QMainWindow>
#include <QModelIndex>
#include <QString>
#include <QTranslator>

#include "app/about.h"
#include "app/openrequest.h"
#include "operations/operationoutcome.h"

#include <memory>

class OperationJournal;
class OperationResultsPanel;
class OperationUndo;
class OperationWorker;
class QAction;
class QSettings;
class ReplayInfo;
class ReplayOperation;
class ReplayParser;

namespace Ui {
class MainWindow;
}

// The program's one window and the hub of everything that outlives a single
// user action. Slot bodies live beside the subsystem they serve:
//   app/mainwindow.cpp                 construction, init(), exit, About
//   app/mainwindow_folder.cpp          replay folder and settings
//   app/mainwindow_open.cpp            a replay or folder named at start-up
//                                      or handed over by a later start
//   app/mainwindow_language.cpp        Russian/English switch
//   list/mainwindow_scan.cpp           folder scan, filter, refresh
//   list/mainwindow_rows.cpp           rows, click toggle, check/uncheck all
//   operations/mainwindow_operations.cpp  the four replay operations, their
//                                      progress, outcome and undo
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Finishes the set-up and runs the first scan: of the stored folder, or
    // of the folder of `request` for this run only (the stored folder stays
    // as it is), with the requested replay's row selected.
    void init(const OpenRequest &request = OpenRequest());

public slots:
    // What a later start of the program handed over (an absolute path, or
    // nothing): shows it as a start with that argument would, then brings
    // the window to the front.
    void openHandedOver(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void on_checkBox_3_clicked();
    void undoLastOperation();
    void cancelOperation();
    void showOperationResults();

private:
    QString findInstallLocation();
    // Shows the request's folder (not stored) and selects its replay.
    void openRequest(const OpenRequest &request);
    // Selects the row of the replay with this file name and scrolls it into
    // view; false when no row shows it.
    bool selectReplay(const QString &fileName);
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

    // The operations (operations/). The checked rows' records go to a worker
    // thread, which journals and changes the files; meanwhile everything
    // that could change the rows is disabled. The outcome is summed up in
    // the status bar, with the files not done a click away.
    void startOperation(OperationKind kind);
    void operationProgress(int handled, int total);
    void operationFinished();
    void setBusy(bool busy);
    bool isBusy() const;
    void showOutcome();
    QString summaryText(const OperationOutcome &outcome) const;
    QString reasonText(const OperationResult &result) const;
    void retranslateOperations();
    void updateUndoAction();
    OperationWorker *worker = nullptr;
    std::unique_ptr<OperationJournal> journal;
    std::unique_ptr<ReplayOperation> operation;
    std::unique_ptr<OperationUndo> undoRun;
    QList<ReplayInfo *> operationReplays;
    std::unique_ptr<OperationOutcome> lastOutcome;
    bool noneChecked = false;
    OperationKind runningKind = OperationKind::RenameInGame;
    QLabel summaryLabel;
    QPushButton detailsButton;
    QPushButton cancelButton;
    QLabel checkedLabel;
    OperationResultsPanel *resultsPanel = nullptr;
    QAction *undoAction = nullptr;

    // The count of checked rows in the status bar, recounted once per batch
    // of changes; the row a Shift+click checks a range from.
    void scheduleCheckedCount();
    void updateCheckedCount();
    bool checkedCountPending = false;
    int lastClickedRow = -1;
    Qt::KeyboardModifiers clickModifiers;

    friend class MainWindowTestAccess;
};

#endif
