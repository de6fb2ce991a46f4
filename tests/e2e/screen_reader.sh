#!/usr/bin/env bash
# What a screen reader meets: the running ledboard read over AT-SPI on a private session bus.
# Run inside dbus-run-session, which ends the bus and the accessibility bus with the test.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus; run under dbus-run-session"

# Row names from a Turkish names file (Windows-1254): "GÜMÜŞ", one with blanks around it, and
# rows left without a name.
printf 'ALTIN\r\nG\xdcM\xdc\xde\r\n  EURO  \r\n' >"$work/isimler.txt"

# A send of some two seconds, long enough to show its progress.
printf '1\r\n4\r\n' >"$work/tarvsetup.txt"

start_display
start_board com1
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/atspi.log" 2>&1 &
started+=($!)
# Qt speaks to the accessibility bus when asked to, without a screen reader running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_ledboard
focus "$main_window"

/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/screen_reader.py" \
    ALTIN GÜMÜŞ "  EURO  " "" "" "" "" "" "" "" || fail "the screen reader check failed"
wait_for_board
ledboard_running
