#!/usr/bin/env bash
# ledboard-send sends a board file, named or on standard input, byte for byte and paced as the
# window program sends it, with the port and delay of tarvsetup.txt, which it leaves as it is;
# on a terminal it shows one progress line; --frames prints the frames and sends nothing.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

printf '1\r\n2\r\n' >"$work/tarvsetup.txt"
# As people write board files by hand: LF line ends, short and long lines, a letter, and only
# five lines.
printf '42\n123456789\n\n1\r2\n0000005\n' >"$work/prepared.led"
mapfile -t expected < <(board_rows "     42" 3456789 "" "     12" 0000005)

for source in file stdin; do
    rm -f "$scratch/board.out"
    start_board com1
    case $source in
    file) run_send prepared.led ;;
    stdin) run_send_from "$work/prepared.led" - ;;
    esac
    expect_status 0
    expect_silent
    wait_for_board
    expect_rows "${expected[@]}"
    expect_clean_send
    expect_paced 2
    grep '^summary ' "$board_report"
done
# On a terminal, one progress line rewritten for each row; with --quiet, nothing.
for quiet in "" --quiet; do
    rm -f "$scratch/board.out"
    start_board com1
    (cd "$work" && script -q -e -c "$(printf '%q ' "$send_program" $quiet --delay 0 prepared.led)" \
        /dev/null) </dev/null >"$scratch/terminal" || fail "ledboard-send on a terminal failed"
    wait_for_board
    expect_rows "${expected[@]}"
    if [ -z "$quiet" ]; then
        for row in 1 2 3 4 5 6 7 8 9 10; do
            grep -qaF "satır $row / 10" "$scratch/terminal" || fail "no progress line for row $row"
        done
        [ "$(tr -cd '\n' <"$scratch/terminal" | wc -c)" -eq 1 ] ||
            fail "the progress took more than one line: $(cat -A "$scratch/terminal")"
    else
        [ ! -s "$scratch/terminal" ] || fail "--quiet printed: $(cat -A "$scratch/terminal")"
    fi
done
cmp <(printf '1\r\n2\r\n') "$work/tarvsetup.txt" || fail "tarvsetup.txt changed"
[ ! -e "$work/isimler.txt" ] || fail "ledboard-send made isimler.txt"

# No board now: a send would fail, so the frames come without one.
run_send --frames prepared.led
expect_status 0
[ ! -s "$scratch/send.err" ] || fail "--frames reported: $(cat "$scratch/send.err")"
frame() {
    local row=$1 left=$2 right=$3
    printf '0d 0b 30 3%s %s %s 0a\n' "$row" "$left" "$right"
}
blank='2f 2f 2f 2f 2f 2f 2f'
{
    frame 0 '2f 2f 2f 2f 2f 34 32' '33 34 35 36 37 38 39'
    frame 1 "$blank" '2f 2f 2f 2f 2f 31 32'
    frame 2 '30 30 30 30 30 30 35' "$blank"
    for row in 3 4 5 6 7 8 9; do
        frame "$row" "$blank" "$blank"
    done
} >"$scratch/frames"
diff -u "$scratch/frames" "$scratch/send.out" >&2 || fail "--frames printed other frames"
