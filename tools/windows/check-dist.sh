#!/bin/sh
# check-dist.sh DIR - fails when a program or DLL in DIR imports a DLL that
# is neither in DIR nor part of Windows, and when the programs lack their
# icon or version resource.
set -eu
dir=${1:?usage: check-dist.sh DIR}
objdump=x86_64-w64-mingw32-objdump
# DLLs every Windows 10 has.
system=" advapi32.dll api-ms-win-core-synch-l1-2-0.dll authz.dll comdlg32.dll d3d11.dll d3d9.dll \
dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll \
ole32.dll oleaut32.dll setupapi.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll \
version.dll winmm.dll ws2_32.dll wtsapi32.dll "
missing=0
for f in $(cd "$dir" && find . -name '*.exe' -o -name '*.dll' | sort); do
    for dll in $($objdump -p "$dir/$f" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        lower=$(echo "$dll" | tr 'A-Z' 'a-z')
        case "$system" in *" $lower "*) continue ;; esac
        [ -f "$dir/$dll" ] && continue
        echo "check-dist: $f needs $dll, which is neither beside it nor part of Windows" >&2
        missing=1
    done
done
# windres compiled the icon group and the version information in.
for exe in velkaro.exe velkaro-cli.exe; do
    res=$($objdump -p "$dir/$exe" | sed -n '/Resource Directory/,$p')
    for type in "Type: ICON" "Type: GROUP_ICON" "Type: VERSION"; do
        if ! echo "$res" | grep -q "$type"; then
            echo "check-dist: $exe has no resource of $type" >&2
            missing=1
        fi
    done
done
exit $missing
