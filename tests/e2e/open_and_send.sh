#!/usr/bin/env bash
# "AC" fills the fields from a board file as people write them by hand, and "YOLLA" sends them.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# LF line ends, short and long lines, a CR inside a line, letters, and only six lines: the
# fields after them are emptied, the typed one included.
printf '42\n123456789\n\n1\r2\n0000005\nAB-1\n' >"$work/prepared.led"

start_display
start_board com1
start_ledboard

type_values "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" 1111111
choose AC
answer_file_dialog Open "$work/prepared.led"
choose YOLLA
wait_for_board

expect_board "     42" 3456789 "" "     12" 0000005 "   AB-1"
expect_clean_send
ledboard_running
