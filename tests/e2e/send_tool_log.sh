#!/usr/bin/env bash
# Two boards served at once, one by its port number and one by --device, by tools that log to one
# shared file together with a third whose port fails at each try; then all are killed with
# SIGKILL. Every line of the log is whole, and there is one for each attempt: as many "sent"
# lines as whole boards each board received, give or take the send the kill cut.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

seconds=${LEDBOARD_LOG_SECONDS:-60}
printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
printf '1;2\n3;4\n' >"$work/a.csv"
printf '5;6\n7;8\n' >"$work/b.csv"
start_board com1 --idle-exit 60000
QT_QPA_PLATFORM=offscreen "$sim_program" --headless --idle-exit 60000 >"$scratch/second.out" \
    2>"$scratch/second.err" &
second_pid=$!
started+=("$second_pid")
wait_until 10 test -s "$scratch/second.out" || fail "the second ledboard-sim did not start"
second_device=$(head -n 1 "$scratch/second.out")

tools=()
for arguments in "--port 1 a.csv" "--device $second_device b.csv" "--port 250 a.csv"; do
    # shellcheck disable=SC2086 # the arguments split at their blanks
    (cd "$work" && exec "$send_program" --every 0.1 --quiet --log shared.log $arguments) \
        </dev/null >/dev/null 2>>"$scratch/send.err" &
    tools+=($!)
    started+=($!)
done
sleep "$seconds"
kill -KILL "${tools[@]}"
for pid in "${tools[@]}"; do
    wait "$pid" 2>/dev/null || true
done

log=$work/shared.log
[ "$(tail -c 1 "$log" | od -An -c | tr -d ' ')" = '\n' ] || fail "the log ends inside a line"
log_line='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}	[^	]+	[^	]+	[^	]*	[^	]+$'
if grep -Evq "$log_line" "$log"; then
    fail "lines of the log are not whole: $(grep -Ev "$log_line" "$log" | head -n 3)"
fi

# The sends a board received whole, against the "sent" lines of the tool that served it.
expect_one_line_per_send() {
    local port=$1 values=$2 report=$3 frames sent
    frames=$(grep -c '^frame ' "$report" || true)
    sent=$(awk -F '\t' -v port="$port" -v values="$values" \
        '$2 == port && $4 ~ ("^" values) && $5 == "sent"' "$log" | wc -l)
    ((sent > 3)) || fail "$port: only $sent sends in $seconds seconds"
    ((sent * board_rows <= frames && frames < (sent + 1) * board_rows)) ||
        fail "$port: the log has $sent sends, the board received $frames frames"
}
blank='       '
expect_one_line_per_send "com1 $(head -n 1 "$scratch/board.out")" "      1\|      2\|      3\|      4\|$blank" \
    "$scratch/board.out"
expect_one_line_per_send "$second_device" "      5\|      6\|      7\|      8\|$blank" \
    "$scratch/second.out"
failed=$(awk -F '\t' '$2 == "com250 /dev/ttyS249"' "$log" | wc -l)
((failed > 10)) || fail "only $failed failed attempts logged"
awk -F '\t' '$2 == "com250 /dev/ttyS249" && $5 != "Unable to open com port (win error code: 2)"' \
    "$log" | grep -q . && fail "a failed attempt is logged with another outcome"
(($(wc -l <"$log") == $(grep -c '^' "$log"))) || fail "the log has a line without its end"
echo "log: $(wc -l <"$log") lines in $seconds seconds, $failed of them failed attempts"
