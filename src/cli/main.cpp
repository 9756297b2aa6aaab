// velkaro-cli: the replay work of the window, from a terminal or a script.
#include <QCoreApplication>
#include <QLoggingCategory>

#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "replay/version.h"

int main(int argc, char *argv[])
{
    // The window's names: its undo journal is this tool's too.
    Velkaro::setApplicationNames();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(Velkaro::versionString());
    // The parser's debug lines ("Could not read replay name") are for the
    // window's developers; stderr here is for the errors of the run.
    // QT_LOGGING_RULES still turns them on.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    Console console;
    return runCommand(CommandLine::parse(QCoreApplication::arguments()), console);
}
