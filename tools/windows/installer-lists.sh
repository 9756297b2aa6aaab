#!/bin/sh
# installer-lists.sh DIST OUT - writes the installer's file lists for the
# folder DIST: OUT/install.nsh copies each file, OUT/uninstall.nsh removes
# exactly those files and then the folders they made, if empty. The
# uninstaller thus never removes anything it did not install.
set -eu
dist=${1:?usage: installer-lists.sh DIST OUT}
out=${2:?usage: installer-lists.sh DIST OUT}
mkdir -p "$out"
win() { printf '%s\n' "$1" | sed 's|^\./||; s|/|\\|g'; }
{
    (cd "$dist" && find . -type d | sort) | while read -r d; do
        if [ "$d" = . ]; then
            echo 'SetOutPath "$INSTDIR"'
        else
            printf '%s\n' "SetOutPath \"\$INSTDIR\\$(win "$d")\""
        fi
        (cd "$dist" && find "$d" -maxdepth 1 -type f | sort) | while read -r f; do
            printf '%s\n' "File \"$dist/${f#./}\""
        done
    done
    echo 'SetOutPath "$INSTDIR"'
} > "$out/install.nsh"
{
    (cd "$dist" && find . -type f | sort) | while read -r f; do
        printf '%s\n' "Delete \"\$INSTDIR\\$(win "$f")\""
    done
    # Deepest folders first.
    (cd "$dist" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
        printf '%s\n' "RMDir \"\$INSTDIR\\$(win "$d")\""
    done
} > "$out/uninstall.nsh"
