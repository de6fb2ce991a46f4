#!/usr/bin/env bash
# ledboard.exe under Wine at 144 and 192 DPI (150 % and 200 %) on a 1280x800 screen: the main
# window and the setup window lie within the screen, keeping their size, where their fixed
# positions, laid out for 96 DPI, would reach past its lower edge; a window taller than the
# screen keeps its title bar on it. The prefix's DPI setting is put back afterwards.
# Arguments: ledboard.exe, the Linux ledboard-sim, the emulator that runs a Windows program.
# shellcheck source=../e2e/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/session.sh" "$1" "$2"
wine_run=$3
: "${DISPLAY:?test-wine.sh starts the display}"
screen_width=1280
screen_height=800

desktop_key='HKCU\Control Panel\Desktop'
set_dpi() {
    "$wine_run" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        fail "cannot set the DPI to $1"
}
# finish takes the test's status from $?, which the DPI's putting back must not change.
trap 'status=$?; set_dpi 96 || true; (exit "$status"); finish' EXIT

# Fails unless the window lies on the screen: wholly where it fits, its top edge at least where
# it is taller than the screen.
expect_on_screen() {
    local window=$1 name=$2 dpi=$3 x y width height
    read -r x y width height <<<"$(xdo getwindowgeometry --shell "$window" |
        sed -n 's/^[XYWIDTHEG]*=//p' | tr '\n' ' ')"
    echo "$name at $dpi DPI: ${width}x$height at $x,$y"
    ((x >= 0 && y >= 0)) || fail "$name at $dpi DPI starts off the screen, at $x,$y"
    ((x + width <= screen_width)) || fail "$name at $dpi DPI reaches past the right edge"
    if ((height <= screen_height)); then
        ((y + height <= screen_height)) ||
            fail "$name at $dpi DPI reaches past the lower edge: ${height} high at $y"
    else
        ((y == 0)) || fail "$name at $dpi DPI, taller than the screen, starts at $y"
    fi
}

for dpi in 144 192; do
    set_dpi "$dpi"
    (cd "$work" && QT_QPA_PLATFORM=windows exec "$wine_run" "$ledboard_program") \
        >"$scratch/ledboard.log" 2>&1 &
    ledboard_pid=$!
    started+=("$ledboard_pid")
    main_window=$(wait_for_window led)
    sleep 0.5
    expect_on_screen "$main_window" "the main window" "$dpi"
    # "SETUP" from the keyboard: Alt takes the menu bar, the arrows go on past "YOLLA".
    focus "$main_window"
    press alt
    sleep 0.2
    press Right Right Return
    setup_window=$(wait_for_window setup)
    sleep 0.5
    expect_on_screen "$setup_window" "the setup window" "$dpi"
    stop "$ledboard_pid"
done
