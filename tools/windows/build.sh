#!/usr/bin/env bash
# Builds ledboard for 64-bit Windows here, with Debian's packages alone: installs what is missing,
# cross-builds the Qt kit once (kept in /var/cache/ledboard, or $LEDBOARD_CACHE), builds
# ledboard.exe with every warning as an error, and makes
#   build/windows/ledboard-win64.zip    the program folder, to unpack and run from anywhere
#   build/windows/ledboard-setup.exe    the installer
set -euo pipefail
# shellcheck source=qtkit.sh
source "$(dirname "${BASH_SOURCE[0]}")/qtkit.sh"
root="$(cd "$windows_dir/../.." && pwd)"
out="$root/build/windows"
tree="$out/release"
stage="$out/stage/ledboard"

install_windows_packages
ensure_qt_kit

"$qt_kit/bin/qt-cmake" --no-warn-unused-cli -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLEDBOARD_WARNINGS_AS_ERRORS=ON -DLEDBOARD_BUILD_TESTS=OFF >/dev/null
cmake --build "$tree" --parallel "$jobs"

rm -rf "$out/stage"
cmake --install "$tree" --prefix "$stage" >/dev/null
# The libraries come with their symbols, which the program has no use for.
find "$stage" -type f \( -iname '*.exe' -o -iname '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-all {} +

# The folder must hold every library the program loads beyond Windows' own.
"$windows_dir/check-imports.sh" "$stage"

rm -f "$out/ledboard-win64.zip"
(cd "$out/stage" && zip -q -r -9 "$out/ledboard-win64.zip" ledboard)

# The uninstaller removes exactly the files the installer put in place, folders last.
# $INSTDIR is the installer's own variable, left for makensis.
uninstall_list="$out/stage/uninstall.nsh"
# shellcheck disable=SC2016
(
    cd "$stage"
    find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|RMDir "$INSTDIR\\&"|'
) >"$uninstall_list"
version="$(sed -nE 's/^project\(ledboard VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")"
# The installed size the list of installed programs shows: the folder's files, in KiB.
size_kb="$(find "$stage" -type f -printf '%s\n' | awk '{ total += $1 } END { print int((total + 1023) / 1024) }')"
makensis -V2 -DSTAGE="$stage" -DOUTFILE="$out/ledboard-setup.exe" -DVERSION="$version" \
    -DICON="$tree/app/ledboard.ico" -DSIZE_KB="$size_kb" \
    -DUNINSTALL_LIST="$uninstall_list" "$windows_dir/installer.nsi"

ls -l "$out/ledboard-win64.zip" "$out/ledboard-setup.exe"
