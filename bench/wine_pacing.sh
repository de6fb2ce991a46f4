#!/usr/bin/env bash
# Sends the ten rows under Wine through COM1 to the simulated board of the Linux build, at delay
# setting 1 unless another is given: the program's send from a shown window, from a minimized
# one, and a plain Windows sender (WriteFile, then Sleep), turn about, and prints the gaps the
# board measured for each, with the wait the program's pauses used.
#
#   bench/wine_pacing.sh LINUX-LEDBOARD-SIM [delay setting] [rounds, default 3]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=../tools/windows/qtkit.sh
source "$root/tools/windows/qtkit.sh"
# shellcheck source=../tools/windows/wineprefix.sh
source "$windows_dir/wineprefix.sh"
sim="${1:?the Linux ledboard-sim}"
delay="${2:-1}"
rounds="${3:-3}"
tree="$root/build/windows/bench"

install_windows_packages
ensure_qt_kit
"$qt_kit/bin/qt-cmake" --no-warn-unused-cli -S "$root" -B "$tree" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DLEDBOARD_WARNINGS_AS_ERRORS=ON -DLEDBOARD_BUILD_TESTS=OFF \
    -DLEDBOARD_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$tree" --parallel "$jobs" --target bench_pacing_win >/dev/null

prepare_wine_prefix "$root"
export_wine_dll_path

scratch="$(mktemp -d)"
xvfb=""
finish() {
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT
start_private_display "$scratch/xvfb.log" ||
    { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
# Its own messages (object dumps when a program ends) go to a log, not amid the figures.
wineserver -p 60 >"$scratch/wineserver.log" 2>&1
wine cmd /c exit >/dev/null 2>&1 || true

send_once() {
    local mode=$1 board=$scratch/board.out
    # Each byte timed as it arrives, not when the system gets round to waking the simulator.
    QT_QPA_PLATFORM=offscreen "$sim" --headless --frames 10 --exact-times >"$board" \
        2>"$scratch/board.err" &
    local sim_pid=$!
    local device=""
    for _ in $(seq 300); do
        device=$(head -n 1 "$board")
        [ -n "$device" ] && break
        sleep 0.1
    done
    if [ -z "$device" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        echo "$mode: the simulated board did not start"
        return 0
    fi
    ln -sfn "$device" "$wine_ports/com1"
    "$windows_dir/wine-run.sh" "$tree/bench/bench_pacing_win.exe" "$mode" "$delay" \
        >"$scratch/sender.out" 2>/dev/null || true
    wait "$sim_pid" || true
    printf '%-10s %s | %s\n' "$mode" "$(grep '^summary ' "$board" | cut -d' ' -f2-)" \
        "$(head -n 1 "$scratch/sender.out")"
}

echo "delay setting $delay; gaps in ms as the board measured them:"
for _ in $(seq "$rounds"); do
    for mode in program minimized plain; do
        send_once "$mode"
    done
done
