#!/usr/bin/env bash
# ledboard.exe under Wine shows Windows' own file dialogs for "AC" and "SAKLA", answered by the
# keyboard as a user answers them: the name typed into the file name box, then Return. "AC" reads
# the file named by its whole path; "SAKLA" saves a bare name in the working folder, adding
# ".led", and saves over it again without a question. Beside another program holding the files
# open, as an editor or a spreadsheet does: the names file it shares for writing is read at the
# start, and "AC" refuses a board file held for writing ("I/O error 32.").
# Arguments: ledboard.exe, the Linux ledboard-sim, the emulator that runs a Windows program, and
# ledboard-hold-file.exe.
# shellcheck source=../e2e/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/session.sh" "$1" "$2"
wine_run=$3
hold_program=$4
# shellcheck source=holder.sh
source "$(dirname "${BASH_SOURCE[0]}")/holder.sh"
: "${DISPLAY:?test-wine.sh starts the display}"

# The Windows name of a file of the working folder.
windows_name() {
    local name="Z:$work/$1"
    echo "${name//\//\\}"
}

# "AC" or "SAKLA" from the keyboard: Alt takes the menu bar, Return opens "DOSYA" on its first
# entry.
command_by_keys() {
    focus "$main_window"
    press alt
    sleep 0.2
    case $1 in
    AC) press Return Return ;;
    SAKLA) press Return Down Return ;;
    esac
}

# The window shown besides those listed in $1 that has no title and is at least 300 pixels wide:
# Windows' dialog, as Qt shows it (the "DOSYA" menu is titled with the program's name, Wine's
# small helper windows are narrower).
new_dialog_window() {
    local id width
    for id in $(visible_windows); do
        grep -qx "$id" <<<"$1" && continue
        [ -z "$(xdo getwindowname "$id" || true)" ] || continue
        width=$(xdo getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
        if ((${width:-0} >= 300)); then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Gives the dialog the name, as a user types it into its file name box, and Return; false while
# the dialog is still open afterwards. Without a name, the offered one is taken.
answer_dialog() {
    focus "$1"
    if [ -n "$2" ]; then
        # Whatever the box offers is replaced.
        press End shift+Home
        xdo type --delay 20 "$2"
    fi
    press Return
    wait_until 5 window_hidden "$1"
}

# Runs the command and answers the system's dialog it shows; the dialog must close. A dialog
# still filling its folder view may miss the first keys, so the answer is given again, which
# replaces whatever reached the box.
choose_in_system_dialog() {
    local before dialog tries
    before=$(visible_windows)
    command_by_keys "$1"
    dialog=$(wait_until 30 new_dialog_window "$before") || fail "\"$1\" showed no dialog"
    for tries in 1 2 3; do
        window_hidden "$dialog" || answer_dialog "$dialog" "$2" || continue
        return 0
    done
    fail "the dialog of \"$1\" stayed open after $tries answers"
}

# The failure report's message box has the program's name as its title.
no_message_box() {
    sleep 1
    ! find_window ledboard >/dev/null || fail "a message box came up"
}

printf 'DOLAR\r\nEURO\r\n' >"$work/isimler.txt"
printf '1\r\n1\r\n' >"$work/tarvsetup.txt"
printf '42\r\n1234567\r\n' >"$work/prepared.led"
hold isimler.txt rw rw

(cd "$work" && QT_QPA_PLATFORM=windows exec "$wine_run" "$ledboard_program") \
    >"$scratch/ledboard.log" 2>&1 &
ledboard_pid=$!
started+=("$ledboard_pid")
main_window=$(wait_for_window led)
# A names file an editor holds, sharing writing, is read: no "I/O error".
no_message_box

start_wine_board --frames "$board_rows"
choose_in_system_dialog AC "$(windows_name prepared.led)"
no_message_box
focus "$main_window"
press alt
sleep 0.2
press Right Return
wait_for_board
expect_board "     42" 1234567
expect_clean_send

# A bare name goes to the working folder, with ".led" added.
choose_in_system_dialog SAKLA saved
no_message_box
[ -f "$work/saved.led" ] || fail "SAKLA saved no saved.led in the working folder: $(ls "$work")"
head -c 18 "$work/saved.led" | cmp - <(printf '     42\r\n1234567\r\n') ||
    fail "saved.led holds: $(head -c 40 "$work/saved.led" | od -c)"
# The name offered again, taken as it is: replaced without a question.
printf 'old\r\n' >"$work/saved.led"
choose_in_system_dialog SAKLA ""
no_message_box
head -c 9 "$work/saved.led" | cmp - <(printf '     42\r\n') || fail "saved.led was not saved again"
[ "$(find "$work" -name '*.led' | wc -l)" -eq 2 ] || fail "the folder holds: $(ls "$work")"

# A board file another program holds for writing may be half written: refused.
hold prepared.led w rw
choose_in_system_dialog AC "$(windows_name prepared.led)"
box=$(wait_for_window ledboard)
ledboard_running
focus "$box"
press Return
wait_until 10 no_window ledboard || fail "the message box stayed open"
ledboard_running
