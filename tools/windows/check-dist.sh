#!/bin/sh
# check-dist.sh DIR - fails when a program or DLL in DIR imports a DLL that
# is neither in DIR nor part of Windows, and when the programs lack their
# icon or version resource.
set -eu
dir=${1:?usage: check-dist.sh DIR}
objdump=x86_64-w64-mingw32-objdump
# DLLs every Windows 10 has.
system=" advapi32.dll api-ms-win-core-synch-l1-2-0.dll api-ms-win-core-winrt-l1-1-0.dll \
api-ms-win-core-winrt-string-l1-1-0.dll authz.dll comdlg32.dll d3d11.dll d3d9.dll \
dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll \
ole32.dll oleaut32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll \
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
# windres compiled the icon group IDI_ICON1 with its images and the version
# information in: resource types 14 (group icon), 3 (icon) and 16 (version)
# at the top of the resource tree.
for exe in velkaro.exe velkaro-cli.exe; do
    res=$($objdump -p "$dir/$exe" | sed -n '/Resource Directory section/,$p')
    for want in "^0[0-9a-f]*   Entry: ID: 0x00000e," "^0[0-9a-f]*   Entry: ID: 0x000003," \
        "^0[0-9a-f]*   Entry: ID: 0x000010," "IDI_ICON1"; do
        if ! echo "$res" | grep -q "$want"; then
            echo "check-dist: $exe lacks the resource matching '$want'" >&2
            missing=1
        fi
    done
done
exit $missing
