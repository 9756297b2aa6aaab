#ifndef VELKARO_WATCHCOMMAND_H
#define VELKARO_WATCHCOMMAND_H

class Console;
struct CommandLine;

// velkaro-cli watch: the folder's changes as JSON lines until interrupted.
int watchFolder(const CommandLine &line, Console &console);

#endif
