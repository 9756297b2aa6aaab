# `make package` (cmake --build build --target package): the Debian package,
# made by CPack from what `cmake --install` installs, below /usr.
# Its dependencies are computed by dpkg-shlibdeps from the programs' shared
# libraries; the programs are stripped into it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkaro)
set(CPACK_PACKAGE_VENDOR Ostmarch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ostmarch <velkaro@ostmarch.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "replay manager for Dawn of War - Soulstorm")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A helper for a game rather than a game: "utils" (lintian keeps "games" for
# packages with programs in /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velkaro.ostmarch.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Velkaro lists the .rec replays of the game's Playback folder with their map
picture, file name, in-game name and game version (1.2 or 1.3). It gives the
checked replays an in-game name made of the players, races and map, renames
the files after it, converts 1.2 replays so that 1.3 plays them, and moves
replays to the trash.
.
Double-clicked replays open in the running window. The velkaro-cli command
does the same work from a terminal or a script, without a display.")

include(CPack)
