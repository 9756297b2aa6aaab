#!/bin/sh
# Cross-builds Velkaro for Windows x86_64 with the prebuilt Qt of the shared
# toolchains folder and Debian's MinGW-w64, then makes what players get:
#
#   build-windows/qt6.4.2-mingw64/   the toolchain, unpacked from its tarball
#   build-windows/build/             the CMake build: programs, tests, benches,
#                                    with every DLL beside them for Wine
#   build-windows/dist/              velkaro.exe, velkaro-cli.exe and what they
#                                    need to run, as windeployqt would leave it
#   build-windows/velkaro-VERSION-windows-x64.zip        that folder, zipped
#   build-windows/velkaro-VERSION-windows-x64-setup.exe  its NSIS installer
#
# Usage: tools/windows/build.sh TOOLCHAINS_DIR [OUT_DIR]
set -eu

toolchains=${1:?usage: build.sh TOOLCHAINS_DIR [OUT_DIR]}
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${2:-$src/build-windows}
tarball=$toolchains/qt6.4.2-mingw64.tar.xz
triple=x86_64-w64-mingw32

if [ ! -f "$tarball" ]; then
    echo "make windows: the Windows toolchain is missing." >&2
    echo "  Expected $tarball" >&2
    echo "  (the prebuilt Qt 6.4.2 for MinGW-w64, see its README.md)." >&2
    echo "  Give another folder with: make windows VELKARO_TOOLCHAINS=/path/to/toolchains" >&2
    exit 2
fi

version=$(sed -n 's/^project(Velkaro VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || { echo "build.sh: no version in CMakeLists.txt" >&2; exit 1; }

mkdir -p "$out"
qt=$out/qt6.4.2-mingw64
# Unpacked once; again when the tarball changes.
if [ ! -f "$qt/.unpacked" ] || [ "$tarball" -nt "$qt/.unpacked" ]; then
    echo "-- Unpacking $tarball"
    rm -rf "$qt"
    tar -xf "$tarball" -C "$out"
    touch "$qt/.unpacked"
fi

build=$out/build
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt/toolchain-mingw64.cmake" \
        -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$src/tools/windows/wine-run.sh"
fi
cmake --build "$build" -j "${JOBS:-2}"

# Tests and benches run from build/bin under Wine: every DLL, plugin and the
# fonts of the offscreen platform go beside them.
sh "$qt/deploy-qt-dlls.sh" "$build/bin"

# The players' folder: the two programs and only what they load. It is made
# anew beside the last one, which stays (with its zip and installer) when
# nothing in it changed.
dist=$out/dist.new
rm -rf "$dist"
mkdir -p "$dist/platforms" "$dist/imageformats" "$dist/styles" "$dist/licenses/qt"
cp "$build/bin/velkaro.exe" "$build/bin/velkaro-cli.exe" "$dist/"
$triple-strip --strip-unneeded "$dist/velkaro.exe" "$dist/velkaro-cli.exe"
for m in Core Gui Widgets; do cp "$qt/bin/Qt6$m.dll" "$dist/"; done
cp "$qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$qt/plugins/imageformats/qjpeg.dll" "$qt/plugins/imageformats/qico.dll" "$dist/imageformats/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
for f in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do cp "$build/bin/$f" "$dist/"; done
cp -r "$qt/share/licenses/." "$dist/licenses/qt/"
# The MinGW runtime DLLs: GCC's runtime library and winpthreads.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$dist/licenses/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$dist/licenses/mingw-w64.txt"

# Every DLL a program or plugin of the folder imports is either in the folder
# or part of Windows.
sh "$src/tools/windows/check-dist.sh" "$dist"

name=velkaro-$version-windows-x64
if [ -d "$out/dist" ] && [ -f "$out/$name.zip" ] && [ -f "$out/$name-setup.exe" ] \
    && [ ! "$src/tools/windows/velkaro.nsi" -nt "$out/$name-setup.exe" ] \
    && diff -r -q "$out/dist" "$dist" >/dev/null 2>&1; then
    rm -rf "$dist"
    echo "-- $out/dist unchanged: zip and installer kept"
    exit 0
fi
rm -rf "$out/dist"
mv "$dist" "$out/dist"
dist=$out/dist

# The zip holds one folder named like itself.
stage=$out/zip
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage"
cp -r "$dist" "$stage/$name"
(cd "$stage" && cmake -E tar cf "$out/$name.zip" --format=zip --mtime="2000-01-01 00:00:00 UTC" "$name")
rm -rf "$stage"

# The installer: the same folder.
sh "$src/tools/windows/installer-lists.sh" "$dist" "$out/installer"
makensis -V2 -NOCD \
    -DVERSION="$version" -DDIST="$dist" -DLISTS="$out/installer" \
    -DOUTFILE="$out/$name-setup.exe" -DSRC="$src" \
    "$src/tools/windows/velkaro.nsi"

echo "-- $out/$name.zip ($(du -k "$out/$name.zip" | cut -f1) KiB)"
echo "-- $out/$name-setup.exe ($(du -k "$out/$name-setup.exe" | cut -f1) KiB)"
