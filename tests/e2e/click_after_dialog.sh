#!/usr/bin/env bash
# A click into another value field than the focused one while another window of the program is
# active (the setup window under a window manager, the file dialog just closed on a bare X server)
# puts the caret where the click fell, as in an active window: "42" typed then lands on positions
# 5 and 6, not on the first two as after Tab. With openbox when the third argument is "openbox",
# on a bare X server otherwise.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh" "$1" "$2"
window_manager=${3:-}

start_display
if [ "$window_manager" = openbox ]; then
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    started+=($!)
    wait_until 10 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
        fail "openbox did not start"
fi
start_board com1
start_ledboard

# Another window of the program active: the setup window, or the file dialog "AC" shows.
if [ "$window_manager" = openbox ]; then
    before=$(visible_windows)
    focus "$main_window"
    press alt
    sleep 0.2
    press Right Right Return
    other=$(wait_until 5 new_window "$before") || fail "\"SETUP\" showed no window"
    wait_until 5 test "$(xdo getactivewindow)" = "$other" || fail "the setup window is not active"
    xdo mousemove --window "$main_window" 229 57 click 1
else
    choose AC
    dialog=$(wait_for_window Open)
    focus "$dialog"
    # The dialog closed, and at once a click into the first field, before the window is active
    # again.
    xdo key Escape mousemove --window "$main_window" 229 57 click 1
    wait_until 5 no_window Open || fail "the \"Open\" dialog stayed open"
fi
# The click fell into the second field, not the one that had the focus before: at 192,24 of the
# client area, below the menu bar, the left half of its fifth position, of seven 8-pixel cells
# from 4 pixels in.
sleep 0.3
press 4 2
choose YOLLA
wait_for_board

expect_board "" "    42 "
expect_clean_send
ledboard_running
