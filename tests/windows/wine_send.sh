#!/usr/bin/env bash
# ledboard.exe under Wine, started in an empty folder, creates its two default files byte for
# byte; the values typed into it then go out through Wine's COM1, which leads to the simulated
# board's pseudo-terminal, frame by frame and paced by the default delay setting 1.
# Arguments: ledboard.exe or ledboard-win64.zip, the Linux ledboard-sim, the emulator that runs
# a Windows program. The zip is unpacked into the test's own folder, and the program runs from
# there with nothing but what the zip holds.
# shellcheck source=../e2e/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/session.sh" "$1" "$2"
wine_run=$3
if [[ "$ledboard_program" == *.zip ]]; then
    unzip -q "$ledboard_program" -d "$scratch/unpacked"
    ledboard_program=$scratch/unpacked/ledboard/ledboard.exe
    unset WINEPATH
fi
: "${DISPLAY:?test-wine.sh starts the display}"

start_wine_board --frames "$board_rows"

(cd "$work" && QT_QPA_PLATFORM=windows exec "$wine_run" "$ledboard_program") \
    >"$scratch/ledboard.log" 2>&1 &
ledboard_pid=$!
started+=("$ledboard_pid")
main_window=$(wait_for_window led)

printf '1\r\n1\r\n' >"$scratch/settings"
for ((row = 0; row < board_rows; row++)); do printf '1\r\n'; done >"$scratch/names"
cmp "$scratch/settings" "$work/tarvsetup.txt" || fail "tarvsetup.txt is not the default file"
cmp "$scratch/names" "$work/isimler.txt" || fail "isimler.txt is not the default file"

# The first field has the focus at the start.
type_values 12345678 42 "" 9a8 "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" 7654321
# The menu bar by the keyboard: Alt takes it, the arrow goes on from "DOSYA" to "YOLLA".
focus "$main_window"
press alt
sleep 0.2
press Right Return
wait_for_board

expect_board 1234567 "42     " "" "98     " "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" 7654321
expect_clean_send
expect_paced 1
grep '^summary ' "$board_report"
ledboard_running
