#!/usr/bin/env bash
# Esc stops a send after the byte being written and closes the port; the next "YOLLA" sends
# every row from the first.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

printf '1\r\n20\r\n' >"$work/tarvsetup.txt"

start_display
start_board com1 --idle-exit 60000
start_ledboard

type_values 7
choose YOLLA
wait_until 10 grep -q '^frame 00 ' "$scratch/board.out" || fail "the first frame did not arrive"
press Escape
port_closed() {
    ! port_open
}
wait_until 2 port_closed || fail "the port stayed open after Esc"
stopped_at=$(frames_received)
[ "$stopped_at" -lt "$board_rows" ] || fail "the send was over before Esc"
# At delay 20 a frame goes out in under a second and a half.
sleep 1.5
[ "$(frames_received)" -eq "$stopped_at" ] || fail "frames still arrived after Esc"

next_board_arrived() {
    [ "$(frames_received)" -ge $((stopped_at + board_rows)) ]
}
choose YOLLA
wait_until 20 next_board_arrived || fail "the next send did not deliver $board_rows frames"
wait_until 5 port_closed || fail "the port stayed open after the send"
end_board

bytes=$(summary_value bytes)
((bytes > board_bytes && bytes < 2 * board_bytes)) || fail "the board received $bytes bytes"
grep -E '^frame ' "$board_report" | tail -n "$board_rows" >"$scratch/last"
board_report=$scratch/last
expect_board "7      "
ledboard_running
