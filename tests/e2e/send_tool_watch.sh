#!/usr/bin/env bash
# --watch sends again each time the file changes, whether replaced by a rename or written in
# place, once it has settled: a burst of writes gives one send, a refused table is reported and
# the next change is sent. --every sends again after each period. SIGTERM or SIGHUP between
# sends ends either with status 0.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
printf '1;1\n' >"$work/rates.csv"
start_board com1 --idle-exit 60000
start_send --watch rates.csv
wait_for_frames $((1 * board_rows))
expect_last_board "      1" "      1"

# Replaced by a rename, as editors and spreadsheets save.
printf '2;2\n' >"$work/rates.new"
mv "$work/rates.new" "$work/rates.csv"
wait_for_frames $((2 * board_rows))
expect_last_board "      2" "      2"

# Written in place: emptied first, then written in steps, as a script's redirection does.
{
    printf '3;'
    sleep 0.2
    printf '3\n'
} >"$work/rates.csv"
wait_for_frames $((3 * board_rows))
expect_last_board "      3" "      3"

# A refused table is reported and sends nothing; the next change is sent.
printf '4;4x\n' >"$work/rates.csv"
wait_until 5 grep -q 'line 1, cell 2' "$scratch/send.err" || fail "the refused table was not reported"
printf '5;5\n' >"$work/rates.csv"
wait_for_frames $((4 * board_rows))
expect_last_board "      5" "      5"

# A burst of writes, each within the half second of the last: one send, of the last.
for value in 6 7 8 9; do
    printf '%s;%s\n' "$value" "$value" >"$work/rates.csv"
    sleep 0.2
done
wait_for_frames $((5 * board_rows))
sleep 1.5
[ "$(frames_received)" -eq $((5 * board_rows)) ] ||
    fail "the burst gave $(($(frames_received) / board_rows - 4)) sends"
expect_last_board "      9" "      9"

kill -TERM "$send_pid"
wait_send
expect_status 0
grep -qv 'line 1, cell 2' "$scratch/send.err" && fail "ledboard-send reported: $(cat "$scratch/send.err")"

# Every half second, from each send's beginning, for a little over two seconds: five sends.
start_send --every 0.5 rates.csv
sleep 2.2
# As when the terminal it was started from is closed.
kill -HUP "$send_pid"
wait_send
expect_status 0
expect_silent
sends=$(($(frames_received) / board_rows - 5))
((sends >= 4 && sends <= 6)) || fail "--every 0.5 sent $sends times in 2.2 seconds"
end_board
[ "$(summary_value malformed)" = 0 ] || fail "the board received malformed frames"
