#ifndef VELKARO_COMMANDS_H
#define VELKARO_COMMANDS_H

class Console;
struct CommandLine;

// Exit status of a command.
enum ExitStatus {
    ExitOk = 0,      // every file handled, or skipped by rule
    ExitFailed = 1,  // a named file or folder could not be read or changed
    ExitUsage = 2,   // the command line was wrong
    ExitNothingToUndo = 2, // undo: the folder has no operation to take back
};

// Runs a valid command line's command.
int runCommand(const CommandLine &line, Console &console);

#endif
