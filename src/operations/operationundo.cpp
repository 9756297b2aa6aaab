#include "operations/operationundo.h"

#include <QFileInfo>

#include "operations/editrevert.h"
#include "operations/replayfilename.h"
#include "operations/replayremoval.h"

namespace {

bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

OperationResult status(OperationResult::Status s, const QString &error = QString())
{
    OperationResult result;
    result.status = s;
    result.error = error;
    return result;
}

} // namespace

OperationUndo::OperationUndo(const QString &folder)
    : folder(folder)
{
}

bool OperationUndo::load(QString *error)
{
    order.clear();
    if (!OperationJournal::load(folder, &record, error))
        return false;
    for (int i = record.steps.size() - 1; i >= 0; --i) {
        if (!record.steps.at(i).undone)
            order.append(i);
    }
    return !order.isEmpty();
}

bool OperationUndo::available(const QString &folder)
{
    // Without reading it: the window asks after every scan. A journal goes
    // once nothing in it is left to undo.
    return QFileInfo(OperationJournal::fileFor(folder)).size() > 0;
}

QString OperationUndo::path(int i) const
{
    return record.steps.at(order.at(i)).path;
}

OperationResult OperationUndo::undo(int i)
{
    const OperationJournal::Step &step = record.steps.at(order.at(i));
    const OperationResult result = undoStep(step);
    if (result.status == OperationResult::Done || result.status == OperationResult::NeverTouched)
        OperationJournal::markUndone(folder, step.id);
    else
        leftOver = true;
    return result;
}

void OperationUndo::finish()
{
    if (!leftOver)
        OperationJournal::remove(folder);
}

OperationResult OperationUndo::undoStep(const OperationJournal::Step &step)
{
    const QString &path = step.path;
    switch (record.kind) {
    case OperationKind::RenameInGame:
    case OperationKind::Convert: {
        if (step.done && !OperationJournal::sameState(step.doneData, path))
            return status(OperationResult::ChangedSince, QStringLiteral("its size or modification time changed"));
        const EditRecord edit = EditRevert::fromJson(step.data);
        return record.kind == OperationKind::Convert ? EditRevert::conversion(path, edit)
                                                     : EditRevert::gameName(path, edit);
    }
    case OperationKind::RenameFiles: {
        const QString to = step.data.value(QStringLiteral("to")).toString();
        OperationResult result;
        if (to.isEmpty())
            return status(OperationResult::NotUndoable, QStringLiteral("damaged journal step"));
        if (!step.done && present(path) && !present(to))
            return status(OperationResult::NeverTouched);
        if (present(path))
            return status(OperationResult::ChangedSince, QStringLiteral("a file of its old name exists"));
        if (!present(to))
            return status(OperationResult::ChangedSince, QStringLiteral("the renamed file is gone"));
        if (step.done && !OperationJournal::sameState(step.doneData, to))
            return status(OperationResult::ChangedSince, QStringLiteral("its size or modification time changed"));
        result = renameReplayFile(to, path);
        result.path = path;
        return result;
    }
    case OperationKind::Remove:
    case OperationKind::Delete: {
        const QString trash = step.doneData.value(QStringLiteral("trash")).toString();
        if (!step.done)
            return present(path) ? status(OperationResult::NeverTouched)
                                 : status(OperationResult::NotUndoable, QStringLiteral("not found where it was"));
        if (trash.isEmpty())
            return status(OperationResult::NotUndoable, QStringLiteral("deleted for good"));
        if (present(path))
            return status(OperationResult::ChangedSince, QStringLiteral("a file of its name exists"));
        if (!OperationJournal::sameState(step.doneData, trash))
            return status(OperationResult::NotUndoable, QStringLiteral("the trash no longer holds it"));
        return restoreReplay(trash, path);
    }
    case OperationKind::Undo:
        break;
    }
    return status(OperationResult::NotUndoable);
}
