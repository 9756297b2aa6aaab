#ifndef VELKARO_OPERATIONJOURNAL_H
#define VELKARO_OPERATIONJOURNAL_H

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

#include "operations/operationoutcome.h"

class QFile;

// The record of the last operation on each replay folder, from which it can
// be taken back. It lives in the per-user data folder, one file per replay
// folder, and both programs write and read it.
//
// Each step is written before its file is touched ("step": what will be
// done, and what it takes to undo it) and marked once the file is changed
// ("done": the file's size and modification time then). An operation cut
// short, by a crash or a kill, leaves its last step unmarked; the undo then
// looks at the file itself to tell whether the step happened. Every line is
// handed to the system as it is written, so a killed process loses none.
//
// A new operation replaces the journal of each folder it touches, at its
// first step there: only the last operation per folder is kept.
class OperationJournal
{
public:
    // `program` names the writer in the journal ("velkaro", "velkaro-cli").
    OperationJournal(OperationKind kind, const QString &program);
    ~OperationJournal();
    Q_DISABLE_COPY(OperationJournal)

    // A step written for a file, to be marked done.
    struct Handle
    {
        QFile *file = nullptr;
        int step = -1;
    };

    // Writes the step for `path` (what `data` holds besides the path) to its
    // folder's journal. False with `error` set when it could not be written;
    // the file must then not be touched.
    bool begin(const QString &path, const QJsonObject &data, Handle *handle, QString *error);
    // Marks the step done, with the file's size and modification time now
    // (of `currentPath`, where the file is after the step) and `data`.
    void done(const Handle &handle, const QString &currentPath, QJsonObject data = QJsonObject());

    // One step as read back.
    struct Step
    {
        int id = -1;
        QString path;
        QJsonObject data;
        bool done = false;
        QJsonObject doneData;
        bool undone = false;
    };
    struct Record
    {
        OperationKind kind = OperationKind::RenameInGame;
        QString folder;
        QString program;
        QDateTime started;
        QList<Step> steps;
    };

    // The journal of the last operation on `folder`. False when there is
    // none, or it cannot be read (`error` then says why).
    static bool load(const QString &folder, Record *record, QString *error = nullptr);
    // Marks a step of `folder`'s journal undone.
    static bool markUndone(const QString &folder, int step);
    static bool remove(const QString &folder);

    // The folder of the journals, and the journal file of a replay folder.
    static QString directory();
    static QString fileFor(const QString &folder);
    // A replay folder as the journals key it: absolute, links resolved.
    static QString folderKey(const QString &folder);

    // The size and modification time of a file as "done" marks record them.
    static QJsonObject fileState(const QString &path);
    static bool sameState(const QJsonObject &state, const QString &path);

private:
    QFile *journalFor(const QString &folder, QString *error);

    OperationKind operation;
    QString writer;
    QHash<QString, std::shared_ptr<QFile>> files;
    QHash<QFile *, int> nextStep;
};

#endif
