#!/usr/bin/env bash
# A send to a port whose device is gone is reported in a message box, and the program carries
# on: once the board is there, the next send reaches it.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# com1 still names the device of a board that has been unplugged.
mkdir -p "$ports"
ln -s "$scratch/unplugged" "$ports/com1"

start_display
start_ledboard

type_values 1
choose YOLLA
# The failure report's caption is the application title.
report=$(wait_for_window ledboard)
focus "$report"
press Return
wait_until 5 no_window ledboard || fail "the message box stayed open"
ledboard_running

rm "$ports/com1"
start_board com1
choose YOLLA
wait_for_board
expect_board "1      "
expect_clean_send
ledboard_running
