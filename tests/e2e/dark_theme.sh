#!/usr/bin/env bash
# Under a desktop's dark theme (Qt's KDE theme reading Breeze Dark from kdeglobals), every text
# of both windows reads at 4.5:1 against what is behind it: the row names and status labels of
# the main window, the labels and the line below the buttons of the yellow setup window.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

mkdir -p "$HOME/.config"
cat >"$HOME/.config/kdeglobals" <<'COLOURS'
[General]
ColorScheme=BreezeDark

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=239,240,241

[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
COLOURS
export KDE_SESSION_VERSION=5 QT_QPA_PLATFORMTHEME=kde

start_display
start_ledboard

# The window (its id, a pixel of its ground once drawn as X,Y=RRGGBB), then its parts as
# NAME:LEFT,TOP,WIDTH,HEIGHT, each to read at 4.5:1.
contrast() {
    local window=$1 ground=$2 status tries=100
    shift 2
    while :; do
        xwd -silent -id "$window" >"$scratch/window.xwd" || fail "cannot dump window $window"
        status=0
        /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/contrast.py" "$scratch/window.xwd" \
            "$ground" 4.5 "$@" || status=$?
        [ "$status" -eq 2 ] || break
        ((--tries > 0)) || fail "window $window was not drawn with its ground at $ground"
        sleep 0.05
    done
    [ "$status" -eq 0 ] || fail "a text of window $window is hard to read in the dark theme"
}

# Below the menu bar, left of the value fields: the row names and the status labels, on the
# theme's button face.
contrast "$main_window" 100,380=31363b "row names and status labels:0,30,105,400"

# "SETUP" by the keyboard.
press alt Right Right Return
setup=$(wait_for_window setup)
contrast "$setup" 4,4=ffff00 "COM NO:24,24,96,24" "GECİKME:24,64,96,24" "port line:24,136,182,64"
ledboard_running
