#!/usr/bin/env bash
# --watch sends again each time the file changes, whether replaced by a rename or written in
# place, once it has settled and is whole: a burst of writes gives one send, a file whose writer
# stopped inside a line is not sent until its line is done, a refused table is reported and the
# next change is sent, and a send that met a busy port is tried again until it goes out.
# --every sends again after each period. SIGTERM or SIGHUP between sends ends either with status
# 0. Each message carries the local time. Every signal here waits for the state it needs: the end
# of a send seen at the board and the port let go, or a line the tool printed.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

# A fixed offset without a time zone database: the messages give it as +03:00.
export TZ='<+03>-3'
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\+03:00'
printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
printf '1;1\n' >"$work/rates.csv"
start_board com1 --idle-exit 60000
start_send --watch rates.csv
watcher=$send_pid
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
grep -qE "^$stamp ledboard-send: line 1, cell 2: \"4x\" is not a value of up to 7 digits\.$" \
    "$scratch/send.err" || fail "the message carries no local time: $(cat "$scratch/send.err")"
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

# A writer that stops inside a line, far past the half second: nothing is sent until the line is
# whole, and then the whole file. After ten seconds the wait is reported, once.
exec 8>"$work/rates.csv"
printf '7;7\n8;' >&8
sleep 2
[ "$(frames_received)" -eq $((5 * board_rows)) ] || fail "a half-written file was sent"
waiting="^$stamp ledboard-send: rates.csv has ended inside a line for 10 seconds; it is sent once its last line is complete\.$"
wait_until 12 grep -qE "$waiting" "$scratch/send.err" || fail "the wait for the line end was not reported"
[ "$(frames_received)" -eq $((5 * board_rows)) ] || fail "a half-written file was sent"
printf '8\n' >&8
exec 8>&-
wait_for_frames $((6 * board_rows))
expect_last_board "      7" "      7" "      8" "      8"
[ "$(grep -cE "$waiting" "$scratch/send.err")" -eq 1 ] || fail "the wait was reported more than once"

# A change while another sender holds the port: the busy failure, then a send within three
# seconds of the port coming free.
printf '1111111\r\n2222222\r\n' >"$work/board.led"
(cd "$work" && exec "$send_program" --delay 20 board.led) </dev/null >"$scratch/holder.out" \
    2>"$scratch/holder.err" &
holder=$!
started+=("$holder")
wait_until 10 frames_at_least $((6 * board_rows + 1)) || fail "the holder's send did not begin"
printf '4;4\n' >"$work/rates.csv"
busy() { grep -qE "^$stamp ledboard-send: Unable to open com port \(win error code: 16\)$" "$scratch/send.err"; }
wait_until 10 busy || fail "the watcher did not meet the busy port"
kill -TERM "$holder"
send_pid=$holder
wait_send
expect_status 3
freed=$(date +%s%N)
holder_frames=$(frames_received)
wait_until 5 frames_at_least $((holder_frames + board_rows)) || fail "the watcher never sent"
waited=$((($(date +%s%N) - freed) / 1000000))
((waited <= 3000)) || fail "the watcher sent ${waited} ms after the port came free"
echo "sent ${waited} ms after the port came free"
expect_last_board "      4" "      4"

# Between sends: the last send is over at the board and the port let go.
send_pid=$watcher
idle() { ! holds_board "$send_pid"; }
wait_until 5 idle || fail "the watcher kept the port"
kill -TERM "$send_pid"
wait_send
expect_status 0

# Every half second, from each send's beginning: five sends take two seconds at least.
cleared=$(frames_received)
began=$(date +%s%N)
start_send --every 0.5 rates.csv
wait_for_frames $((cleared + 5 * board_rows))
took=$((($(date +%s%N) - began) / 1000000))
((took >= 2000)) || fail "--every 0.5 sent five times in $took ms"
# A table that is refused from now on keeps the port free between the sends: SIGHUP, as when the
# terminal it was started from is closed, falls between them.
printf '1;x\n' >"$work/rates.csv"
wait_until 5 grep -q 'is not a value' "$scratch/send.err" || fail "the refused table was not reported"
kill -HUP "$send_pid"
wait_send
expect_status 0
end_board
# Only the holder's frame cut short by SIGTERM may be torn.
(($(summary_value malformed) <= 1)) || fail "the board received malformed frames"
