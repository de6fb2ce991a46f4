#!/usr/bin/env bash
# Sends the ten rows under Wine through COM1 to the simulated board of the Linux build, at delay
# setting 1 unless another is given: the program's send from a shown window, from a minimized
# one, and a plain Windows sender (WriteFile, then Sleep), turn about, and prints the gaps the
# board measured for each, with the wait the program's pauses used; run as root with perf, also
# the gaps between the sender's writes as they entered the line.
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
# The board is a machine of its own: the simulator reads on the last processor this script may
# use, the senders run on the others, so that neither takes the other's processor at a byte.
allowed=()
IFS=, read -ra ranges <<<"$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)"
for range in "${ranges[@]}"; do
    for cpu in $(seq "${range%-*}" "${range#*-}"); do
        allowed+=("$cpu")
    done
done
board_cpu=()
sender_cpus=()
if [ "${#allowed[@]}" -ge 2 ]; then
    others="$(IFS=,; echo "${allowed[*]:0:${#allowed[@]}-1}")"
    board_cpu=(taskset -c "${allowed[-1]}")
    sender_cpus=(taskset -c "$others")
    taskset -pc "$others" "$xvfb" >/dev/null
fi

# Its own messages (object dumps when a program ends) go to a log, not amid the figures.
"${sender_cpus[@]}" wineserver -p 60 >"$scratch/wineserver.log" 2>&1
"${sender_cpus[@]}" wine cmd /c exit >/dev/null 2>&1 || true

# A pseudo-terminal hands a written byte to its reader from deferred kernel work, a varying
# moment later, so the board's gaps carry that variation too. Where perf may trace the system
# (root), each send's one-byte writes are also timed as the sender made them, at the line.
line_trace=()
if [ "$(id -u)" -eq 0 ] && command -v perf >/dev/null; then
    line_trace=(perf record -q -a -o "$scratch/line.data" -e syscalls:sys_enter_write
        --filter "count == 1" --)
fi

# Shortest and median gap between the one-byte writes to the line: those of the one thread and
# file of the Windows sender that wrote as many bytes as the board received.
line_gaps() {
    local bytes=$1 writes=$scratch/line.txt key
    perf script -i "$scratch/line.data" -F comm,tid,time,trace 2>/dev/null |
        awk '$1 == "bench_pacing_wi" && match($0, / fd=[0-9]+ /) {
                fd = substr($0, RSTART + 4, RLENGTH - 5); sub(":", "", $3); print $2 "/" fd, $3 }' \
            >"$writes"
    key=$(cut -d' ' -f1 "$writes" | sort | uniq -c | awk -v bytes="$bytes" '$1 == bytes { print $2 }')
    awk -v key="${key:-none}" '$1 == key { if (seen) print ($2 - last) * 1000; last = $2; seen = 1 }' \
        "$writes" | sort -g | awk '{ gap[NR] = $1 }
            END {
                if (NR == 0) { print "-"; exit }
                median = NR % 2 ? gap[(NR + 1) / 2] : (gap[NR / 2] + gap[NR / 2 + 1]) / 2
                printf "writes=%d byte_gap_min_ms=%.3f byte_gap_median_ms=%.3f\n", NR + 1, gap[1], median
            }'
}

send_once() {
    local mode=$1 board=$scratch/board.out
    # Each byte timed as it arrives, not when the system gets round to waking the simulator.
    QT_QPA_PLATFORM=offscreen "${board_cpu[@]}" "$sim" --headless --frames 10 --exact-times \
        >"$board" 2>"$scratch/board.err" &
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
    "${sender_cpus[@]}" "${line_trace[@]}" "$windows_dir/wine-run.sh" \
        "$tree/bench/bench_pacing_win.exe" "$mode" "$delay" >"$scratch/sender.out" 2>/dev/null ||
        true
    wait "$sim_pid" || true
    printf '%-10s %s | %s\n' "$mode" "$(grep '^summary ' "$board" | cut -d' ' -f2-)" \
        "$(head -n 1 "$scratch/sender.out")"
    if [ "${#line_trace[@]}" -gt 0 ]; then
        printf '%-10s at the line: %s\n' "" \
            "$(line_gaps "$(sed -n 's/^summary bytes=\([0-9]*\) .*/\1/p' "$board")")"
        rm -f "$scratch/line.data"
    fi
}

echo "delay setting $delay; gaps in ms as the board measured them:"
for _ in $(seq "$rounds"); do
    for mode in program minimized plain; do
        send_once "$mode"
    done
done
