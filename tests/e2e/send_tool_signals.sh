#!/usr/bin/env bash
# ledboard-send ends as a command-line tool does: SIGINT, mid-send or while standard input is
# read, ends it by SIGINT itself once the port is free, so one Ctrl+C stops a shell loop of sends;
# a SIGHUP that nohup ignores stays ignored; a signal while a writer holds standard input open
# ends the tool at once.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

# At delay 20 a send lasts about ten seconds.
printf '1\r\n20\r\n' >"$work/tarvsetup.txt"
printf '1111111\r\n2222222\r\n' >"$work/board.led"
start_board com1 --idle-exit 60000

first_frame_after() {
    [ "$(frames_received)" -gt "$1" ]
}

# A shell loop of three sends, as a script runs them; Ctrl+C sends SIGINT to the terminal's
# process group. Job control gives the loop a group of its own, with SIGINT not ignored.
set -m
(cd "$work" && exec bash -c "for i in 1 2 3; do '$send_program' board.led; done; touch looped") \
    </dev/null >"$scratch/send.out" 2>"$scratch/send.err" &
loop=$!
set +m
started+=("$loop")
wait_until 10 first_frame_after 0 || fail "the loop's first send did not begin"
kill -INT -- "-$loop"
wait_until 5 gone "$loop" || fail "the shell loop went on after SIGINT"
loop_status=0
wait "$loop" || loop_status=$?
[ "$loop_status" -eq 130 ] || fail "the shell loop ended with $loop_status, not 130"
[ ! -e "$work/looped" ] || fail "the loop ran to its end"
stopped_at=$(frames_received)
sleep 1
[ "$(frames_received)" -eq "$stopped_at" ] || fail "a second send of the loop began"

# Under nohup SIGHUP stays ignored: the send goes on; SIGTERM still cuts it short with status 3.
(cd "$work" && exec nohup "$send_program" board.led) </dev/null >"$scratch/send.out" \
    2>"$scratch/send.err" &
send_pid=$!
started+=("$send_pid")
wait_until 10 first_frame_after "$stopped_at" || fail "the send under nohup did not begin"
kill -HUP "$send_pid"
at_hup=$(frames_received)
wait_until 5 first_frame_after "$at_hup" || fail "the send under nohup ended on SIGHUP"
kill -TERM "$send_pid"
wait_send
expect_status 3

# Between the sends of --every, SIGINT too ends the tool by SIGINT: once a send is over at the
# board and the port let go, the next is a minute away.
before=$(frames_received)
start_send --delay 0 --every 60 board.led
wait_for_frames $((before + board_rows))
idle() { ! holds_board "$send_pid"; }
wait_until 5 idle || fail "ledboard-send kept the port after its send"
kill -INT "$send_pid"
wait_send
expect_status 130

# A writer that keeps standard input open: SIGTERM and SIGINT end the read at once.
for signal in TERM INT; do
    mkfifo "$scratch/pipe"
    (cd "$work" && exec "$send_program" --frames -) <"$scratch/pipe" >"$scratch/send.out" \
        2>"$scratch/send.err" &
    send_pid=$!
    started+=("$send_pid")
    exec 7>"$scratch/pipe"
    printf '1;2\n' >&7
    # Its main thread waits in read(0, …) once the line is taken.
    reading() {
        local call fd
        read -r call fd _ <"/proc/$send_pid/syscall" 2>/dev/null && [ "$call" = 0 ] &&
            [ "$fd" = 0x0 ]
    }
    wait_until 5 reading || fail "ledboard-send did not wait for standard input"
    kill "-$signal" "$send_pid"
    wait_until 1 gone "$send_pid" || fail "SIG$signal did not end the read at once"
    exec 7>&-
    rm "$scratch/pipe"
    wait_send
    if [ "$signal" = INT ]; then expect_status 130; else expect_status 3; fi
    [ ! -s "$scratch/send.out" ] || fail "frames were printed after SIG$signal"
done

end_board
[ "$(summary_value malformed)" = 0 ] || fail "the board received malformed frames"
