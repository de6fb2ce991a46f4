#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP during a send end ledboard as closing its main window does: within
# 100 ms at delay 20, with status 0, the send stopped, the port and its lock file let go, and no
# file written.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

printf '1\r\n20\r\n' >"$work/tarvsetup.txt"

# Every name in the working folder, hidden ones too, with its size, time and bytes.
files_state() {
    ls -lA --full-time "$work"
    md5sum "$work"/*
}

start_display
for signal in TERM INT HUP; do
    # The last board's report must not pass for the new board's first line.
    rm -f "$scratch/board.out"
    start_board com1 --idle-exit 60000
    start_ledboard
    files_before=$(files_state)
    choose YOLLA
    wait_until 10 grep -q '^frame 00 ' "$scratch/board.out" ||
        fail "SIG$signal: the first frame did not arrive"
    device=$(head -n 1 "$scratch/board.out")
    name=${device#/dev/}
    lock=/var/lock/LCK..${name//\//_}
    [ -e "$lock" ] || fail "SIG$signal: no lock file $lock while sending"

    # Sent and timed from one process that waits on the program's end itself (a pidfd), so
    # that no polling adds to the time.
    took=$(
        python3 - "$ledboard_pid" "$signal" <<'EOF'
import os, select, signal, sys, time
pid = int(sys.argv[1])
ended = os.pidfd_open(pid)
start = time.monotonic()
os.kill(pid, getattr(signal, "SIG" + sys.argv[2]))
select.select([ended], [], [], 5)
print(round((time.monotonic() - start) * 1000))
EOF
    )
    wait_until 5 gone "$ledboard_pid" || fail "SIG$signal: ledboard did not end"
    echo "SIG$signal: ledboard ended $took ms after the signal"
    ((took < 100)) || fail "SIG$signal: ledboard took $took ms to end"
    status=0
    wait "$ledboard_pid" || status=$?
    ((status == 0)) || fail "SIG$signal: ledboard ended with status $status"

    [ ! -e "$lock" ] || fail "SIG$signal: the lock file $lock was left behind"
    ended_at=$(frames_received)
    # At delay 20 a frame goes out in under a second and a half.
    sleep 1.5
    [ "$(frames_received)" -eq "$ended_at" ] || fail "SIG$signal: frames arrived after the end"
    [ "$(files_state)" = "$files_before" ] || fail "SIG$signal: a file was written"
    end_board
    bytes=$(summary_value bytes)
    ((bytes < 190)) || fail "SIG$signal: the whole board was sent ($bytes bytes)"
done
