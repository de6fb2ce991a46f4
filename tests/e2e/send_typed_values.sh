#!/usr/bin/env bash
# Values typed into the fields reach the board, row by row, paced by the delay setting.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

delay=2
printf '1\r\n%d\r\n' "$delay" >"$work/tarvsetup.txt"

start_display
start_board com1
start_ledboard

# Row 0: eight digits fill the seven positions and the last is dropped; a short value keeps its
# digits where they were typed. Row 1: an untouched field, and a letter that is refused. Row 9,
# reached by Tab, holds the last value.
type_values 12345678 42 "" 9a8 "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" 7654321
choose YOLLA
wait_for_board

expect_board 1234567 "42     " "" "98     " "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" 7654321
expect_clean_send

expect_paced "$delay"
ledboard_running
