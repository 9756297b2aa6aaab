#ifndef VELKARO_OPERATIONUNDO_H
#define VELKARO_OPERATIONUNDO_H

#include <QString>

#include "operations/operationjournal.h"
#include "operations/operationresult.h"

// Takes back the last operation on a replay folder, as its journal records
// it, step by step in reverse order:
//   file renames are renamed back;
//   in-game names get their old name field back, byte for byte;
//   conversions lose their inserted bytes where those are still zero and the
//   size fields still hold what the conversion set;
//   removals come back from the trash to their old path.
// A step whose file has changed since (another size or modification time,
// other content where the edit wrote, its old name taken) is left alone
// (ChangedSince). A step the operation never got to (it was stopped or
// killed first) is NeverTouched. Each step taken back is marked so in the
// journal; once nothing is left to take back, the journal goes.
class OperationUndo
{
public:
    explicit OperationUndo(const QString &folder);

    // Reads the journal. False when there is nothing to undo.
    bool load(QString *error = nullptr);
    // Whether the folder has an operation to undo (a journal of it).
    static bool available(const QString &folder);

    // What the operation was.
    OperationKind kind() const { return record.kind; }
    // The steps to take back, in the order to take them.
    int count() const { return order.size(); }
    QString path(int i) const;
    OperationResult undo(int i);
    // Clears the journal when every step is taken back or never happened;
    // otherwise keeps those left, for another try.
    void finish();

private:
    OperationResult undoStep(const OperationJournal::Step &step);

    QString folder;
    OperationJournal::Record record;
    QList<int> order;
    bool leftOver = false;
};

#endif
