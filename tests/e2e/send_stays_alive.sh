#!/usr/bin/env bash
# During a send at delay 20, which takes ten seconds, the window repaints what another window
# uncovers, and a click on "YOLLA" neither starts a second send then nor afterwards.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

printf '1\r\n20\r\n' >"$work/tarvsetup.txt"

start_display
# It ends three seconds after the last byte; a second send would have been under way by then.
start_board com1 --idle-exit 3000
start_ledboard

type_values 1234567
choose YOLLA
wait_until 10 port_open || fail "the send did not open the port"
wait_for_window YOLLANIYOR >/dev/null
# The row names of the first rows, clear of the menu bar (the mouse lights up "YOLLA") and the
# blinking caret.
region=(0 30 100 100)
before=$(window_pixels "$main_window" "${region[@]}")

# Another window over the main window, then gone: the uncovered part must show the rows again.
xev -geometry 150x150+440+140 >/dev/null 2>&1 &
cover=$!
started+=("$cover")
wait_until 5 xdo search --onlyvisible --name '^Event Tester$' >/dev/null ||
    fail "the covering window did not show"
[ "$(window_pixels "$main_window" "${region[@]}")" != "$before" ] ||
    fail "the covering window did not cover the main window"
stop "$cover"
repainted() {
    [ "$(window_pixels "$main_window" "${region[@]}")" = "$before" ]
}
wait_until 5 repainted || fail "the main window did not repaint during the send"
port_open || fail "the send was over before the repaint was checked"

click_menu_bar YOLLA
[ "$(frames_received)" -lt "$board_rows" ] || fail "the send was over before the click"

wait_for_board
expect_board 1234567
expect_clean_send
ledboard_running
