#ifndef VELKARO_INSTALLLOCATION_H
#define VELKARO_INSTALLLOCATION_H

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class RegistryKey;

namespace InstallLocation {

// Walks the machine hive (the key HKEY_LOCAL_MACHINE) for the folder that
// the game's installer registered under SOFTWARE\THQ or SOFTWARE\SEGA.
// Returns a null text when the registry leads nowhere.
QString search(const RegistryKey &machine);

// The Wine or Proton prefixes in which the game may be installed, in the
// order they are tried: $WINEPREFIX, ~/.wine, then the Proton prefixes of
// the Steam libraries (the game's own app id first).
QStringList winePrefixes(const QProcessEnvironment &env, const QString &homePath);

// Searches the system.reg of one prefix, in its 32-bit view first. Returns
// the install folder as a path inside the prefix, or a null text.
QString searchWinePrefix(const QString &prefix);

// Turns a Windows path stored in a prefix (C:\Games\...) into the path
// under the prefix (<prefix>/drive_c/Games/...).
QString windowsPathInPrefix(const QString &prefix, const QString &windowsPath);

// The install folder on this machine: the Windows registry on Windows,
// the Wine and Proton prefixes elsewhere. Null when none is found.
QString find();

// Steam's id of the game, whose Proton prefix is tried first.
constexpr int SteamAppId = 9450;

} // namespace InstallLocation

#endif
