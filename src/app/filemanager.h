#ifndef VELKARO_FILEMANAGER_H
#define VELKARO_FILEMANAGER_H

#include <QString>

#include <functional>

// Opens the system's file manager at a file, selecting it where the
// platform allows: Explorer on Windows, Finder on macOS, the desktop's file
// manager through its D-Bus service elsewhere, or else the file's folder.
namespace FileManager {

// Returns whether a file manager was asked to open.
bool showFile(const QString &path);

// Replaces what showFile() does, for tests; an empty function restores it.
void setHandler(std::function<bool(const QString &path)> handler);

} // namespace FileManager

#endif
