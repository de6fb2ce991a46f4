#!/usr/bin/env bash
# ledboard-send.exe --watch under Wine sends a sheet each time it is saved while the program that
# saves it keeps it open, sharing reading and writing, as a spreadsheet does.
# Arguments: ledboard-send.exe, the Linux ledboard-sim, the emulator that runs a Windows program,
# and ledboard-hold-file.exe.
# shellcheck source=../e2e/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/session.sh" "$1" "$2"
wine_run=$3
hold_program=$4
# shellcheck source=holder.sh
source "$(dirname "${BASH_SOURCE[0]}")/holder.sh"

wait_for_frames() {
    wait_until 30 frames_at_least "$1" ||
        fail "the board received $(frames_received) frames, not $1: $(cat "$scratch/send.err")"
}

printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
printf '1;1\n' >"$work/rates.csv"
start_wine_board --idle-exit 60000
hold rates.csv rw rw
(cd "$work" && exec "$wine_run" "$ledboard_program" --watch rates.csv) </dev/null \
    >"$scratch/send.out" 2>"$scratch/send.err" &
started+=($!)
wait_for_frames "$board_rows"
expect_last_board "      1" "      1"

# Saved in place through the handle the holder keeps.
echo '2;2' >&"${hold_inputs[0]}"
wait_until 10 reports "$scratch/hold-rates.csv.out" saved || fail "the holder did not save"
wait_for_frames $((2 * board_rows))
expect_last_board "      2" "      2"
[ ! -s "$scratch/send.err" ] || fail "ledboard-send.exe reported: $(cat "$scratch/send.err")"
