#!/usr/bin/env bash
# A send's timing from ledboard-send beside the window program's, in one run, on one simulated
# board, at delay 1, the window program's send being the baseline. Per sender, the median over the
# rounds of:
# - span: from the end of the first frame to the end of the tenth, as the board saw them;
# - command: the window program from the click on "YOLLA" to the port let go; the tool from its
#   start to its exit (start-up, reading the files, the send and letting the port go).
# Usage: bench/send_timing.sh LEDBOARD LEDBOARD-SIM LEDBOARD-SEND [ROUNDS]
# shellcheck source-path=SCRIPTDIR/../tests/e2e
# shellcheck source=../tests/e2e/send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/send_session.sh"
rounds=${4:-5}

printf '1\r\n1\r\n' >"$work/tarvsetup.txt"
: >"$work/blank.led"
start_display
# Every line the board prints, stamped as it comes.
QT_QPA_PLATFORM=offscreen "$sim_program" --headless --link com1 --idle-exit 600000 \
    > >(tee "$scratch/board.out" | while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done >"$scratch/stamped") 2>"$scratch/board.err" &
board_pid=$!
started+=("$board_pid")
wait_until 10 test -L "$ports/com1" || fail "ledboard-sim placed no link"
start_ledboard

milliseconds() {
    awk -v from="$1" -v to="$2" 'BEGIN { printf "%.1f", (to - from) * 1000 }'
}
# The span of the last ten frames the board received.
last_span() {
    grep ' frame ' "$scratch/stamped" | tail -n 10 | awk 'NR == 1 { first = $1 } END {
        printf "%.1f", ($1 - first) * 1000 }'
}
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
        printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
stamped_frames() {
    grep -c ' frame ' "$scratch/stamped" || true
}

window_spans=() window_commands=() tool_spans=() tool_commands=()
frames=0
for ((round = 1; round <= rounds; round++)); do
    begin=$EPOCHREALTIME
    choose YOLLA
    frames=$((frames + 10))
    until [ "$(stamped_frames)" -ge "$frames" ] && ! port_open; do sleep 0.002; done
    window_commands+=("$(milliseconds "$begin" "$EPOCHREALTIME")")
    window_spans+=("$(last_span)")

    begin=$EPOCHREALTIME
    run_send blank.led
    end=$EPOCHREALTIME
    expect_status 0
    frames=$((frames + 10))
    wait_until 5 test "$(stamped_frames)" -ge "$frames" || fail "the tool's frames did not arrive"
    tool_commands+=("$(milliseconds "$begin" "$end")")
    tool_spans+=("$(last_span)")
done
end_board
[ "$(summary_value malformed)" = 0 ] || fail "the board received malformed frames"

echo "send at delay 1, median of $rounds rounds (the pauses alone: span 432 ms, send 480 ms)"
for what in span command; do
    eval "window=\$(median \"\${window_${what}s[@]}\")"
    eval "tool=\$(median \"\${tool_${what}s[@]}\")"
    # shellcheck disable=SC2154 # set by the eval above
    awk -v what="$what" -v window="$window" -v tool="$tool" 'BEGIN {
        printf "%-8s window %8.1f ms   ledboard-send %8.1f ms   ratio %.3f\n", what, window,
            tool, tool / window }'
done
grep '^summary ' "$scratch/board.out"
