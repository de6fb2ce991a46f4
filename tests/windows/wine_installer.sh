#!/usr/bin/env bash
# ledboard-setup.exe under Wine, silently: it puts the program folder into Program Files, a
# Start-menu shortcut that starts the program in the user's Documents folder, and an entry in the
# list of installed programs with the folder's size; its uninstaller takes all of them away again.
# Arguments: ledboard-setup.exe, ledboard-win64.zip (what the folder must hold), the emulator
# that runs a Windows program.
set -euo pipefail
setup=$1
zip=$2
wine_run=$3
: "${WINEPREFIX:?test-wine.sh sets WINEPREFIX}"

folder="$WINEPREFIX/drive_c/Program Files/ledboard"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ledboard.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ledboard'
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ledboard-installer.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the command every 100 ms until it succeeds, for at most 30 seconds.
wait_until() {
    local tries=300
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

listed() {
    "$wine_run" reg query "$key" >/dev/null 2>&1
}

gone() {
    [ ! -e "$folder" ] && ! listed
}

# The uninstaller runs in place (_?=), rather than from a copy of itself; under Wine it still
# returns before it has done, so its work is waited for.
uninstall() {
    "$wine_run" 'C:\Program Files\ledboard\uninstall.exe' /S '_?=C:\Program Files\ledboard'
    wait_until gone
}
# Whatever an earlier run left behind goes first.
if [ -e "$folder/uninstall.exe" ]; then
    uninstall || true
fi

"$wine_run" "$(realpath "$setup")" /S
# The entry among the installed programs is the installer's last step.
wait_until listed || fail "no entry among the installed programs"

# The zip's folder and the uninstaller, nothing else.
unzip -Z1 "$zip" | sed -n 's|^ledboard/\(.*[^/]\)$|\1|p' | sort >"$scratch/expected"
echo uninstall.exe >>"$scratch/expected"
sort -o "$scratch/expected" "$scratch/expected"
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed"
diff -u --label expected "$scratch/expected" --label installed "$scratch/installed" >&2 ||
    fail "Program Files\\ledboard does not hold the zip's files"
unzip -p "$zip" ledboard/ledboard.exe | cmp - "$folder/ledboard.exe" ||
    fail "the installed ledboard.exe is not the zip's"

[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# The working folder is among the shortcut's UTF-16 texts, the target among its 8-bit ones.
strings -e l "$shortcut" | grep -qxF '%USERPROFILE%\Documents' ||
    fail "the shortcut does not start the program in the Documents folder"
strings "$shortcut" | grep -qxF 'C:\Program Files\ledboard\ledboard.exe' ||
    fail "the shortcut does not lead to the installed ledboard.exe"
"$wine_run" reg query "$key" /v UninstallString >"$scratch/entry" 2>&1 ||
    fail "no entry among the installed programs"
grep -qF 'C:\Program Files\ledboard\uninstall.exe' "$scratch/entry" ||
    fail "the entry does not name the uninstaller"
# The size Settings → Apps shows: the folder's files, in KiB.
"$wine_run" reg query "$key" /v EstimatedSize >"$scratch/size" 2>&1 || fail "the entry has no EstimatedSize"
listed_kb=$(sed -nE 's/.*REG_DWORD[[:space:]]+0x([0-9a-fA-F]+).*/\1/p' "$scratch/size")
[ -n "$listed_kb" ] || fail "EstimatedSize is not a number: $(cat "$scratch/size")"
zip_bytes=$(unzip -l "$zip" | tail -n 1 | awk '{ print $1 }')
[ $((16#$listed_kb)) -eq $(((zip_bytes + 1023) / 1024)) ] ||
    fail "EstimatedSize is $((16#$listed_kb)) KiB, the folder $zip_bytes bytes"

if ! uninstall; then
    [ -e "$folder" ] && fail "the uninstaller left the folder: $(find "$folder" | tr '\n' ' ')"
    fail "the uninstaller left the entry among the installed programs"
fi
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
echo "installed, checked and removed"
