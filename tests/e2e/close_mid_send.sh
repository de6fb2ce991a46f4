#!/usr/bin/env bash
# Closing the main window during a send ends the program within a second, the port closed.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

printf '1\r\n20\r\n' >"$work/tarvsetup.txt"

start_display
start_board com1 --idle-exit 60000
start_ledboard

choose YOLLA
wait_until 10 grep -q '^frame 00 ' "$scratch/board.out" || fail "the first frame did not arrive"
close_window "$main_window" || fail "cannot ask the main window to close"
closed_at=$(date +%s%N)
wait_until 5 gone "$ledboard_pid" || fail "ledboard did not end"
took=$((($(date +%s%N) - closed_at) / 1000000))
((took < 1000)) || fail "ledboard took $took ms to end"
wait "$ledboard_pid" || fail "ledboard ended with status $?"
end_board
[ "$(summary_value bytes)" -lt "$board_bytes" ] || fail "the whole board was sent"
