#!/usr/bin/env bash
# The end of the Windows session during a send (wineboot --end-session, which sends
# WM_QUERYENDSESSION and WM_ENDSESSION to every window) ends ledboard.exe as closing its main window
# does: the send stops after the byte being written, the port is let go, the program ends with
# status 0 and writes no file.
# Arguments: ledboard.exe, the Linux ledboard-sim, the emulator that runs a Windows program.
# shellcheck source=../e2e/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/session.sh" "$1" "$2"
wine_run=$3
: "${DISPLAY:?test-wine.sh starts the display}"

start_wine_board --idle-exit 60000

printf '1\r\n20\r\n' >"$work/tarvsetup.txt"
(cd "$work" && QT_QPA_PLATFORM=windows exec "$wine_run" "$ledboard_program") \
    >"$scratch/ledboard.log" 2>&1 &
ledboard_pid=$!
started+=("$ledboard_pid")
main_window=$(wait_for_window led)
files_before=$(ls -lA --full-time "$work"; md5sum "$work"/*)

focus "$main_window"
press alt
sleep 0.2
press Right Return
wait_until 20 grep -q '^frame 00 ' "$scratch/board.out" || fail "the first frame did not arrive"

wine_program=$(command -v wine)
WINEDEBUG=-all "$wine_program" wineboot --end-session >/dev/null 2>&1 || true
wait_until 10 gone "$ledboard_pid" || fail "ledboard.exe did not end with the session"
status=0
wait "$ledboard_pid" || status=$?
((status == 0)) || fail "ledboard.exe ended with status $status"
ended_at=$(frames_received)
# At delay 20 a frame goes out in under a second and a half.
sleep 1.5
[ "$(frames_received)" -eq "$ended_at" ] || fail "frames arrived after the end"
[ "$(ls -lA --full-time "$work"; md5sum "$work"/*)" = "$files_before" ] || fail "a file was written"
end_board
bytes=$(summary_value bytes)
((bytes < 190)) || fail "the whole board was sent ($bytes bytes)"
