#!/usr/bin/env bash
# The port is shared fairly: while the window program or another ledboard-send holds it,
# ledboard-send fails with the busy failure and sends nothing; SIGINT mid-send stops after the
# byte being written, lets the port go and ends the tool by SIGINT itself (130 in $?).
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

# At delay 20 a send lasts about ten seconds.
printf '1\r\n20\r\n' >"$work/tarvsetup.txt"
printf '1111111\r\n2222222\r\n' >"$work/board.led"
busy='Unable to open com port (win error code: 16)'
start_board com1 --idle-exit 60000

# Another ledboard-send holds the port.
start_send board.led
holder=$send_pid
wait_until 10 grep -q '^frame 00 ' "$scratch/board.out" || fail "the first frame did not arrive"
run_send --delay 0 board.led
expect_status 2
expect_failure "$busy"
kill -INT "$holder"
send_pid=$holder
released() { ! holds_board "$holder"; }
wait_until 2 released || fail "the port stayed open after SIGINT"
wait_send
expect_status 130
stopped_at=$(frames_received)
[ "$stopped_at" -lt "$board_rows" ] || fail "the send was over before SIGINT"
# Nothing more comes, and the port is free again: the next send has it at once.
sleep 1
[ "$(frames_received)" -eq "$stopped_at" ] || fail "frames still arrived after SIGINT"
run_send --delay 0 board.led
expect_status 0
wait_for_frames $((stopped_at + board_rows))
expect_last_board 1111111 2222222

# The window program holds the port.
start_display
start_ledboard
type_values 7
choose YOLLA
wait_until 10 port_open || fail "the window program did not open the port"
before=$(frames_received)
run_send --delay 0 board.led
expect_status 2
expect_failure "$busy"
focus "$main_window"
press Escape
port_closed() { ! port_open; }
wait_until 2 port_closed || fail "the window program kept the port after Esc"
ledboard_running
end_board
# Only the window program's frames came after the tool's last send; none of them is torn.
[ "$(summary_value malformed)" = 0 ] || fail "the board received malformed frames"
[ "$(frames_received)" -lt $((before + board_rows)) ] || fail "the window program's send was not cut"
