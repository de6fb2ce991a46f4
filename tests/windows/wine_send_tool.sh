#!/usr/bin/env bash
# ledboard-send.exe under Wine, a console program run as a scheduled task would run it, sends a
# board file, named or on standard input, through Wine's COM1, which leads to the simulated
# board's pseudo-terminal, paced by the delay setting of tarvsetup.txt; it prints nothing, ends
# with status 0 and leaves the settings file as it was. A port that leads nowhere fails with status 2.
# Arguments: ledboard-send.exe or ledboard-win64.zip, the Linux ledboard-sim, the emulator that
# runs a Windows program.
# shellcheck source=../e2e/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/session.sh" "$1" "$2"
wine_run=$3
send_program=$ledboard_program
if [[ "$send_program" == *.zip ]]; then
    unzip -q "$send_program" -d "$scratch/unpacked"
    send_program=$scratch/unpacked/ledboard/ledboard-send.exe
    unset WINEPATH
fi

printf '1\r\n2\r\n' >"$work/tarvsetup.txt"
printf '   1234\r\n0000005\r\n42\n\n\n9\n' >"$work/rates.led"
for source in file stdin; do
    start_wine_board --frames "$board_rows"
    input=/dev/null file=rates.led
    if [ "$source" = stdin ]; then
        input=$work/rates.led file=-
    fi
    status=0
    (cd "$work" && exec "$wine_run" "$send_program" "$file") <"$input" >"$scratch/send.out" \
        2>"$scratch/send.err" || status=$?
    [ "$status" -eq 0 ] ||
        fail "ledboard-send.exe ($source) ended with status $status: $(cat "$scratch/send.err")"
    [ ! -s "$scratch/send.out" ] || fail "ledboard-send.exe printed: $(cat "$scratch/send.out")"
    [ ! -s "$scratch/send.err" ] || fail "ledboard-send.exe reported: $(cat "$scratch/send.err")"
    wait_for_board
    expect_board "   1234" 0000005 "     42" "" "" "      9"
    expect_clean_send
    expect_paced 2
    grep '^summary ' "$board_report"
done
cmp <(printf '1\r\n2\r\n') "$work/tarvsetup.txt" || fail "tarvsetup.txt changed"

status=0
(cd "$work" && exec "$wine_run" "$send_program" --port 9 rates.led) </dev/null \
    >"$scratch/send.out" 2>"$scratch/send.err" || status=$?
[ "$status" -eq 2 ] || fail "ledboard-send.exe --port 9 ended with status $status"
# Windows ends the lines of the error output with CR LF.
tr -d '\r' <"$scratch/send.err" | grep -qE '^ledboard-send: [A-Za-z ]+ \(win error code: -?[0-9]+\)$' ||
    fail "ledboard-send.exe --port 9 reported: $(cat "$scratch/send.err")"
