#!/usr/bin/env bash
# Fails when a program or library in the given folder loads a library that is neither in the
# folder nor part of Windows itself.
set -euo pipefail
folder="$1"
# Windows' own libraries, which every Windows PC has.
system='^(kernel32|user32|gdi32|shell32|shcore|shlwapi|ole32|oleaut32|advapi32|authz|comdlg32|winmm|ws2_32|imm32|uxtheme|dwmapi|dwrite|version|netapi32|userenv|mpr|wtsapi32|d3d9|d3d11|dxgi|msvcrt|api-ms-win-.*)\.dll$'
status=0
while IFS= read -r -d '' binary; do
    while read -r dll; do
        lower="${dll,,}"
        [[ "$lower" =~ $system ]] && continue
        if ! find "$folder" -maxdepth 1 -iname "$dll" | grep -q .; then
            echo "${binary#"$folder"/} needs $dll, which is not in the folder"
            status=1
        fi
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
exit $status
