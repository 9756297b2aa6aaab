/*
 * Carries out one operation on one replay. Edits of the content go to the parser, which is handed
 * the journal step as a callback, while renames and removals write their own entry before they
 * act. An entry is marked done only when the result reports a change. In a rename or removal, an
 * entry that cannot be begun stops the work with WriteFailed and the file is not touched.
 */
#include "operations/replayoperation.h"

#include <QFileInfo>
#include <QJsonObject>

#include "operations/editrevert.h"
#include "operations/operationjournal.h"
#include "operations/replayfilename.h"
#include "operations/replayremoval.h"
#include "replay/replayinfo.h"

ReplayOperation::ReplayOperation(OperationKind kind, OperationJournal *journal)
    : operation(kind)
    , journal(journal)
{
}

OperationResult ReplayOperation::apply(const ReplayInfo &replay)
{
    OperationJournal::Handle handle;
    // Captures by reference, so it may run only while this call lasts. It uses the journal
    // unchecked, hence the empty BeforeEdit passed below when there is none.
    const BeforeEdit journalled = [&](const EditRecord &record, QString *error) {
        return journal->begin(replay.filePath, EditRevert::toJson(record), &handle, error);
    };
    OperationResult result;
    switch (operation) {
    case OperationKind::RenameInGame:
        result = parser.renameInGame(replay, journal ? journalled : BeforeEdit());
        break;
    case OperationKind::Convert:
        result = parser.convert(replay, journal ? journalled : BeforeEdit());
        break;
    case OperationKind::RenameFiles:
        return renameFile(replay);
    case OperationKind::Remove:
    case OperationKind::Delete:
        return remove(replay);
    case OperationKind::Undo:
        result.status = OperationResult::NotUndoable;
        return result;
    }
    // The handle is filled only by the callback, so it means something only after an edit that got
    // that far.
    if (journal && result.changed())
        journal->done(handle, replay.filePath);
    return result;
}

QString ReplayOperation::renameTarget(const ReplayInfo &replay, OperationResult *result)
{
    // A name with nothing but "_" in it says nothing of the replay: the
    // file's own name is worth more.
    const QString sanitised = sanitisedGameName(replay.gameName);
    // "___" gives 3 == 3 and an empty name 0 == 0, so both end here.
    if (sanitised.count(QLatin1Char('_')) == sanitised.size()) {
        result->status = OperationResult::NoUsableName;
        return QString();
    }
    const QString target = newReplayFilePath(QFileInfo(replay.filePath).path(), replay.fileName, replay.gameName,
                                             replay.playerCount);
    // Set before the checks, so an Unchanged result still carries the replay's own path.
    result->path = target;
    if (target.isEmpty()) {
        result->status = OperationResult::BadPlayerCount;
        return QString();
    }
    if (target == replay.filePath) {
        result->status = OperationResult::Unchanged;
        return QString();
    }
    return target;
}

OperationResult ReplayOperation::renameFile(const ReplayInfo &replay)
{
    OperationResult result;
    const QString target = renameTarget(replay, &result);
    if (target.isEmpty())
        return result;
    // exists() follows links and is false for a dangling one, which still occupies the name;
    // isSymLink() catches that.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        result.status = OperationResult::TargetExists;
        return result;
    }
    OperationJournal::Handle handle;
    // The target goes into the entry up front, so a rename cut short can still be traced.
    if (journal && !journal->begin(replay.filePath, { { QStringLiteral("to"), target } }, &handle, &result.error)) {
        result.status = OperationResult::WriteFailed;
        return result;
    }
    result = renameReplayFile(replay.filePath, target);
    if (journal && result.changed())
        journal->done(handle, target);
    return result;
}

OperationResult ReplayOperation::remove(const ReplayInfo &replay)
{
    OperationResult result;
    const bool permanent = operation == OperationKind::Delete;
    OperationJournal::Handle handle;
    if (journal
        && !journal->begin(replay.filePath, permanent ? QJsonObject{ { QStringLiteral("permanent"), true } } : QJsonObject(),
                           &handle, &result.error)) {
        result.status = OperationResult::WriteFailed;
        return result;
    }
    result = permanent ? deleteReplay(replay.filePath) : removeReplay(replay.filePath);
    if (journal && result.changed()) {
        QJsonObject where;
        // Done with an empty path means the system did not tell the place in the trash. With
        // nowhere to restore from, it is recorded as permanent, like Deleted.
        if (result.status == OperationResult::Done && !result.path.isEmpty())
            where.insert(QStringLiteral("trash"), result.path);
        else
            where.insert(QStringLiteral("permanent"), true);
        journal->done(handle, result.status == OperationResult::Done ? result.path : replay.filePath, where);
    }
    return result;
}
