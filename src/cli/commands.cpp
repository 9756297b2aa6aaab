#include "cli/commands.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <memory>

#include "cli/commandline.h"
#include "cli/console.h"
#include "cli/report.h"
#include "cli/watchcommand.h"
#include "list/replayfolder.h"
#include "operations/operationresult.h"
#include "operations/replayfilename.h"
#include "operations/replayremoval.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"
#include "replay/version.h"

namespace {

// A file named on the command line, read as the folder scan reads an entry.
ReplayFolder::Entry readNamed(ReplayParser &parser, const QString &argument)
{
    return ReplayFolder::readFile(parser, QFileInfo(argument).absoluteFilePath());
}

void printRejections(const QList<Rejection> &rejected, Console &console)
{
    if (rejected.isEmpty())
        return;
    console.out(QString());
    console.out(QStringLiteral("Not listed:"));
    for (const Rejection &rejection : rejected) {
        console.out(QStringLiteral("  ") + rejection.file + QStringLiteral(": ") + rejection.reason
                    + (rejection.code >= 0 ? QStringLiteral(" (code %1)").arg(rejection.code) : QString()));
    }
}

void printTable(const Report &report, Console &console)
{
    if (report.replays.empty()) {
        console.out(QStringLiteral("No replays."));
        return;
    }
    for (const QString &line : report.table())
        console.out(line);
}

int list(const CommandLine &line, Console &console)
{
    const QString &argument = line.paths.first();
    const QFileInfo folderInfo(argument);
    if (!folderInfo.isDir()) {
        console.error(argument + (folderInfo.exists() ? QStringLiteral(": not a folder")
                                                      : QStringLiteral(": no such folder")));
        return ExitFailed;
    }
    if (!folderInfo.isReadable()) {
        console.error(argument + QStringLiteral(": folder cannot be read"));
        return ExitFailed;
    }

    const QString folder = QDir(argument).absolutePath();
    ReplayParser parser;
    Report report;
    for (const QString &name : ReplayFolder::entries(folder)) {
        ReplayFolder::Entry entry = ReplayFolder::read(parser, folder, name, line.filter);
        switch (entry.outcome) {
        case ReplayFolder::Entry::Accepted:
            report.replays.emplace_back(entry.info);
            break;
        case ReplayFolder::Entry::Hidden:
            break;
        case ReplayFolder::Entry::Rejected:
        case ReplayFolder::Entry::Unreadable:
            report.rejected.append({ name, ReplayFolder::entryPath(folder, name), entry.code, entry.reason });
            break;
        }
    }

    if (line.json) {
        QJsonObject object = report.json();
        object.insert(QStringLiteral("folder"), validUnicode(folder));
        console.json(object);
    } else {
        printTable(report, console);
        printRejections(report.rejected, console);
    }
    return ExitOk;
}

int show(const CommandLine &line, Console &console)
{
    ReplayParser parser;
    Report report;
    int status = ExitOk;
    for (const QString &argument : line.paths) {
        const ReplayFolder::Entry entry = readNamed(parser, argument);
        if (entry.outcome == ReplayFolder::Entry::Accepted) {
            report.replays.emplace_back(entry.info);
            continue;
        }
        const QString path = QFileInfo(argument).absoluteFilePath();
        report.rejected.append({ QFileInfo(path).fileName(), path, entry.code, entry.reason });
        console.error(argument + QStringLiteral(": ") + entry.reason);
        status = ExitFailed;
    }
    if (line.json)
        console.json(report.json());
    else
        printTable(report, console);
    return status;
}

// One file's edit, as the window's operation does it on a checked row.
// Returns what was done for the file's line; `result` tells how it went.
QString act(CommandLine::Command command, bool permanent, ReplayParser &parser, const ReplayInfo &replay,
            OperationResult &result)
{
    switch (command) {
    case CommandLine::RenameInGame:
        result = parser.renameInGame(replay);
        if (result.status == OperationResult::Unchanged)
            return QStringLiteral("in-game name is already \"%1\"").arg(result.name);
        return QStringLiteral("in-game name \"%1\" -> \"%2\"").arg(replay.gameName, result.name);
    case CommandLine::RenameFiles: {
        const QString target = newReplayFilePath(QFileInfo(replay.filePath).path(), replay.fileName,
                                                 replay.gameName, replay.playerCount);
        const QString targetName = QFileInfo(target).fileName();
        if (target.isEmpty()) {
            result.status = OperationResult::BadPlayerCount;
            return QStringLiteral("player count %1 is not 1 to 8").arg(replay.playerCount);
        }
        if (target == replay.filePath) {
            result.status = OperationResult::Unchanged;
            return QStringLiteral("already named after its in-game name");
        }
        result = renameReplayFile(replay.filePath, target);
        if (result.status == OperationResult::TargetExists)
            return QStringLiteral("target exists: ") + targetName;
        return QStringLiteral("renamed to ") + targetName;
    }
    case CommandLine::Convert:
        result = parser.convert(replay);
        return QStringLiteral("converted to 1.3");
    case CommandLine::Delete:
        result = permanent ? deleteReplay(replay.filePath) : removeReplay(replay.filePath);
        if (permanent)
            return QStringLiteral("deleted");
        if (result.status == OperationResult::Deleted)
            return QStringLiteral("deleted (this system has no trash)");
        return QStringLiteral("moved to the trash");
    default:
        return QString();
    }
}

int operate(const CommandLine &line, Console &console)
{
    ReplayParser parser;
    int status = ExitOk;
    for (const QString &argument : line.paths) {
        const ReplayFolder::Entry entry = readNamed(parser, argument);
        if (entry.outcome != ReplayFolder::Entry::Accepted) {
            console.error(argument + QStringLiteral(": ") + entry.reason);
            status = ExitFailed;
            continue;
        }
        const std::unique_ptr<ReplayInfo> replay(entry.info);
        OperationResult result;
        const QString done = act(line.command, line.permanent, parser, *replay, result);
        switch (result.status) {
        case OperationResult::Done:
        case OperationResult::Deleted:
            console.out(argument + QStringLiteral(": ") + done);
            break;
        case OperationResult::Unchanged:
        case OperationResult::TargetExists:
        case OperationResult::BadPlayerCount:
            console.out(argument + QStringLiteral(": skipped: ") + done);
            break;
        case OperationResult::NotTwoPlayers:
        case OperationResult::AlreadyConverted:
            console.out(argument + QStringLiteral(": skipped: ") + result.text());
            break;
        default:
            console.error(argument + QStringLiteral(": ") + result.text());
            status = ExitFailed;
            break;
        }
    }
    return status;
}

} // namespace

int runCommand(const CommandLine &line, Console &console)
{
    switch (line.command) {
    case CommandLine::Help:
        console.outText(CommandLine::usage());
        return ExitOk;
    case CommandLine::Version:
        console.out(QStringLiteral("velkaro-cli ") + Velkaro::versionString());
        return ExitOk;
    case CommandLine::List:
        return list(line, console);
    case CommandLine::Show:
        return show(line, console);
    case CommandLine::Watch:
        return watchFolder(line, console);
    case CommandLine::Invalid:
        console.error(line.error);
        console.errorText(CommandLine::usage());
        return ExitUsage;
    default:
        return operate(line, console);
    }
}
