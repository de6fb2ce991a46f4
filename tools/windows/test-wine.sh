#!/usr/bin/env bash
# Makes the zip and the installer (build.sh), cross-builds the tests for Windows and runs them
# under Wine, in a private prefix and on a private X display, ending with CTest's summary. Given
# the Linux tree's ledboard-sim, the program itself also sends through Wine's COM1 to the
# simulated board, as built and as unpacked from the zip; the installer installs and uninstalls.
# Further arguments go to CTest.
set -euo pipefail
# shellcheck source=qtkit.sh
source "$(dirname "${BASH_SOURCE[0]}")/qtkit.sh"
# shellcheck source=wineprefix.sh
source "$windows_dir/wineprefix.sh"
root="$(cd "$windows_dir/../.." && pwd)"
tree="$root/build/windows/test"
sim="${1:-}"
shift || true

install_windows_packages
ensure_qt_kit
"$windows_dir/build.sh"

"$qt_kit/bin/qt-cmake" --no-warn-unused-cli -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DLEDBOARD_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$windows_dir/wine-run.sh" \
    -DLEDBOARD_HOST_SIM="$sim" -DLEDBOARD_PACKAGE_ZIP="$root/build/windows/ledboard-win64.zip" \
    -DLEDBOARD_PACKAGE_SETUP="$root/build/windows/ledboard-setup.exe" >/dev/null
cmake --build "$tree" --parallel "$jobs"

prepare_wine_prefix "$root"
export LEDBOARD_WINE_PORTS="$wine_ports"
export_wine_dll_path
# The tests run offscreen, as on Linux; Qt's offscreen plugin takes its fonts from a folder.
export QT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu

# One display for all.
display_log="$(mktemp)"
xvfb=""
finish() {
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$display_log" "$display_log.fd"
}
trap finish EXIT
start_private_display "$display_log" ||
    { echo "Xvfb did not start" >&2; cat "$display_log" >&2; exit 1; }

# Wine's server and its services, started once here, serve every test, rather than the first
# tests all starting them at once.
# Its own messages (object dumps when a test ends a program) go to a log, not amid the tests'.
wineserver -p 60 >"$root/build/windows/wineserver.log" 2>&1
wine cmd /c exit >/dev/null 2>&1
ctest --test-dir "$tree" --output-on-failure --parallel "$jobs" "$@"
