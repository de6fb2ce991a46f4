# shellcheck shell=bash
# Shared by the end-to-end tests, sourced with the paths of ledboard and ledboard-sim (and, for
# the tests that close a window, ledboard-close-window): a private
# X display, a private home (so the ports folder is the test's own) and working folder, the
# simulated board, and the real ledboard driven from outside with xdotool. Everything started
# here is ended, and every file removed, however the test ends.

set -euo pipefail

ledboard_program=$(realpath "$1")
sim_program=$(realpath "$2")
close_window_program=${3:+$(realpath "$3")}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ledboard-e2e.XXXXXX")
work=$scratch/work
mkdir -p "$work" "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
unset XDG_CONFIG_HOME
ports=$HOME/.config/ledboard/ports

started=()
ledboard_pid=
board_pid=
main_window=

stop() {
    local pid=$1 tries
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((tries = 0; tries < 50; tries++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

show_log() {
    [ -s "$2" ] || return 0
    echo "--- $1:" >&2
    tail -n 40 "$2" >&2
}

finish() {
    local status=$? i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        stop "${started[i]}"
    done
    if [ "$status" -ne 0 ]; then
        show_log "ledboard" "$scratch/ledboard.log"
        show_log "ledboard-sim" "$scratch/board.out"
        show_log "ledboard-sim errors" "$scratch/board.err"
        show_log "Xvfb" "$scratch/xvfb.log"
        show_log "xdotool" "$scratch/xdotool.log"
    fi
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
# Interrupted, it still cleans up.
trap "exit 130" INT
trap "exit 143" TERM HUP

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The board's shape, from the header the program and the simulator are built with.
shape_header=$(dirname "${BASH_SOURCE[0]}")/../../board_link/boardshape.h
shape_value() {
    local value
    value=$(sed -n "s/^constexpr int $1 = \([0-9]*\);.*/\1/p" "$shape_header")
    [ -n "$value" ] || fail "no $1 in $shape_header"
    echo "$value"
}
board_rows=$(shape_value rows)
values_per_row=$(shape_value valuesPerRow)
positions_per_value=$(shape_value positionsPerValue)
# A frame: CR, VT, the row code's two digits, the values, LF.
frame_bytes=$((4 + values_per_row * positions_per_value + 1))
board_bytes=$((board_rows * frame_bytes))

# Runs the command every 50 ms until it succeeds, at most for about `seconds`.
wait_until() {
    local tries=$(($1 * 20))
    shift
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# xdotool complains of the missing window manager at every turn: its messages go to a log,
# shown on failure.
xdo() {
    timeout 10 xdotool "$@" 2>>"$scratch/xdotool.log"
}

gone() {
    ! kill -0 "$1" 2>/dev/null
}

start_display() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
        3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    started+=($!)
    wait_until 10 test -s "$scratch/display" || fail "Xvfb did not start"
    DISPLAY=":$(<"$scratch/display")"
    export DISPLAY
}

# The simulated board on the link port (com1 …), ending by itself after a board's frames, or as the
# ledboard-sim options given after the port say.
start_board() {
    local port=$1 ending=(--frames "$board_rows")
    shift
    [ $# -eq 0 ] || ending=("$@")
    QT_QPA_PLATFORM=offscreen "$sim_program" --headless --link "$port" "${ending[@]}" \
        >"$scratch/board.out" 2>"$scratch/board.err" &
    board_pid=$!
    started+=("$board_pid")
    wait_until 10 test -s "$scratch/board.out" || fail "ledboard-sim did not start"
    [ -L "$ports/$port" ] || fail "ledboard-sim placed no link $ports/$port"
}

# The simulated board on its own pseudo-terminal, which Wine's COM1 leads to, for the Windows
# build under Wine: tools/windows/test-wine.sh names the folder of Wine's port links in
# LEDBOARD_WINE_PORTS. The options given to ledboard-sim say when it ends.
start_wine_board() {
    : "${LEDBOARD_WINE_PORTS:?test-wine.sh names the folder of the COM port links of Wine}"
    rm -f "$scratch/board.out"
    QT_QPA_PLATFORM=offscreen "$sim_program" --headless "$@" \
        >"$scratch/board.out" 2>"$scratch/board.err" &
    board_pid=$!
    started+=("$board_pid")
    wait_until 10 test -s "$scratch/board.out" || fail "ledboard-sim did not start"
    ln -sfn "$(head -n 1 "$scratch/board.out")" "$LEDBOARD_WINE_PORTS/com1"
}

# The board's frame lines so far.
frames_received() {
    grep -c '^frame ' "$scratch/board.out" || true
}

frames_at_least() {
    [ "$(frames_received)" -ge "$1" ]
}

# Ends a board that does not end by itself; its report is then in board_report.
end_board() {
    stop "$board_pid"
    board_report=$scratch/board.out
}

# True while the process has the board's device open: the device path is the board's first line.
holds_board() {
    local device fd
    device=$(head -n 1 "$scratch/board.out")
    for fd in /proc/"$1"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null || true)" = "$device" ] && return 0
    done
    return 1
}

# True while ledboard has the board's device open.
port_open() {
    holds_board "$ledboard_pid"
}

# A checksum of a rectangle of a window's pixels as the X server holds them: window, left, top,
# width, height. Without a compositor these are the pixels on the screen.
window_pixels() {
    local dump=$scratch/window.xwd fields header colours bytes_per_pixel bytes_per_line row
    xwd -silent -id "$1" >"$dump" || fail "cannot dump window $1"
    read -r -a fields <<<"$(od -An -tu4 --endian=big -N 100 "$dump" | tr -s ' \n' ' ')"
    header=${fields[0]} bytes_per_pixel=$((fields[11] / 8)) bytes_per_line=${fields[12]}
    colours=${fields[19]}
    for ((row = $3; row < $3 + $5; row++)); do
        dd if="$dump" iflag=skip_bytes,count_bytes status=none \
            skip=$((header + colours * 12 + row * bytes_per_line + $2 * bytes_per_pixel)) \
            count=$(($4 * bytes_per_pixel))
    done | md5sum
}

# Waits for the board to end after its last row's frame; its report is then in board_report.
wait_for_board() {
    wait_until 20 gone "$board_pid" || fail "the board did not receive $board_rows frames"
    wait "$board_pid" || fail "ledboard-sim ended with status $?"
    board_report=$scratch/board.out
}

visible_windows() {
    xdo search --all --onlyvisible --pid "$ledboard_pid" || true
}

# The id of ledboard's visible window with exactly this title.
find_window() {
    local id
    for id in $(visible_windows); do
        if [ "$(xdo getwindowname "$id" || true)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

wait_for_window() {
    local tries=200
    until find_window "$1"; do
        ledboard_running
        ((--tries > 0)) || fail "no window \"$1\""
        sleep 0.05
    done
}

# The window shown besides those listed in $1.
new_window() {
    local id
    for id in $(visible_windows); do
        if ! grep -qx "$id" <<<"$1"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

window_hidden() {
    ! visible_windows | grep -qx "$1"
}

ledboard_running() {
    kill -0 "$ledboard_pid" 2>/dev/null || fail "ledboard is no longer running"
}

# Starts ledboard in the working folder and gives its window the keyboard focus. Without a
# window manager Qt ignores keys sent to a window, so keys go wherever the focus is.
start_ledboard() {
    (cd "$work" && QT_QPA_PLATFORM=xcb exec "$ledboard_program") \
        >"$scratch/ledboard.log" 2>&1 &
    ledboard_pid=$!
    started+=("$ledboard_pid")
    main_window=$(wait_for_window led)
    focus "$main_window"
}

focus() {
    xdo windowfocus --sync "$1" || fail "cannot focus window $1"
}

# Asks a window to close, as a window manager's close button would.
close_window() {
    [ -n "$close_window_program" ] || fail "no ledboard-close-window given"
    "$close_window_program" "$1"
}

# Keys by their X names: digits, letters, Tab, Return …
press() {
    xdo key --delay 10 "$@"
}

# Types the values into the fields in focus order from the one with the focus, a Tab after
# each value; an empty value leaves its field as it is.
type_values() {
    local keys=() value i
    for value in "$@"; do
        for ((i = 0; i < ${#value}; i++)); do
            keys+=("${value:i:1}")
        done
        keys+=(Tab)
    done
    focus "$main_window"
    press "${keys[@]}"
}

# The menu bar has neither accelerators nor shortcuts, so its entries are clicked: the middle
# of each caption, as laid out with the DejaVu fonts the build installs, on the bar's text line.
# The entries under "DOSYA" are then picked with the arrow keys, which the open menu takes.
click_menu_bar() {
    local x
    case $1 in
    DOSYA) x=29 ;;
    YOLLA) x=79 ;;
    esac
    xdo mousemove --window "$main_window" "$x" 8 click 1
}

choose() {
    local before menu downs=()
    focus "$main_window"
    case $1 in
    YOLLA)
        click_menu_bar YOLLA
        return
        ;;
    AC) downs=(Down) ;;
    SAKLA) downs=(Down Down) ;;
    esac
    before=$(visible_windows)
    click_menu_bar DOSYA
    menu=$(wait_until 5 new_window "$before") || fail "\"DOSYA\" opened no menu"
    press "${downs[@]}" Return
    wait_until 5 window_hidden "$menu" || fail "the \"DOSYA\" menu stayed open"
}

# Answers the file dialog that "AC" or "SAKLA" shows by typing the name into its file name
# field; the dialog must then close.
answer_file_dialog() {
    local title=$1 name=$2 dialog
    dialog=$(wait_for_window "$title")
    focus "$dialog"
    xdo type --delay 10 "$name"
    press Return
    wait_until 5 no_window "$title" || fail "the \"$title\" dialog stayed open"
}

no_window() {
    ! find_window "$1" >/dev/null
}

# Compares the rows the board received, in order, with the expected frame lines.
expect_rows() {
    local received=$scratch/rows
    grep -E '^(frame|malformed) ' "$board_report" >"$received" || true
    diff -u --label expected <(printf '%s\n' "$@") --label received "$received" >&2 ||
        fail "the board did not show the expected rows"
}

# The rows the board shows for the value texts given in the fields' order, as the fields hold
# them, one a line; an empty or missing one is a blank field.
board_rows() {
    local texts=("$@") row value line blank
    (($# <= board_rows * values_per_row)) || fail "board_rows: $# values for a board of fewer"
    printf -v blank '%*s' "$positions_per_value" ''
    for ((row = 0; row < board_rows; row++)); do
        printf -v line 'frame %02d' "$row"
        for ((value = 0; value < values_per_row; value++)); do
            line+=" \"${texts[row * values_per_row + value]:-$blank}\""
        done
        printf '%s\n' "$line"
    done
}

# Compares the last board's worth of frame lines the board received with the rows of a board
# of the value texts given in the fields' order (board_rows).
expect_last_board() {
    local listed
    listed=$(board_rows "$@") || exit 1
    grep -E '^(frame|malformed) ' "$scratch/board.out" | tail -n "$board_rows" >"$scratch/last"
    diff -u --label expected <(printf '%s\n' "$listed") --label received "$scratch/last" >&2 ||
        fail "the board did not show the expected rows"
}

# Compares the rows the board received, in order, with those of a board of the value texts
# given in the fields' order (board_rows).
expect_board() {
    local listed rows
    listed=$(board_rows "$@") || exit 1
    mapfile -t rows <<<"$listed"
    expect_rows "${rows[@]}"
}

# A value of the board's summary line, by its name.
summary_value() {
    sed -n "s/^summary .*\b$1=\([^ ]*\).*/\1/p" "$board_report"
}

gap_at_least() {
    local value
    value=$(summary_value "$1")
    awk -v value="$value" -v least="$2" \
        'BEGIN { exit !(value != "-" && value + 0 >= least - 0.5) }' ||
        fail "$1 is $value, less than $2 ms"
}

# Pauses only ever come out longer on a loaded machine, so the median gaps must reach 2·d ms
# after a byte and 12·d ms from a frame's end to the next frame, less half a millisecond for
# the clocks. The shortest gaps are left alone: one byte read late shortens the gap after it.
expect_paced() {
    gap_at_least byte_gap_median_ms "$((2 * $1))"
    gap_at_least frame_gap_median_ms "$((12 * $1))"
}

# A whole frame for every row and nothing else.
expect_clean_send() {
    local name expected
    for name in "bytes=$board_bytes" "frames=$board_rows" malformed=0 skipped=0; do
        expected=${name#*=}
        name=${name%=*}
        [ "$(summary_value "$name")" = "$expected" ] ||
            fail "summary $name is $(summary_value "$name"), not $expected"
    done
}
