#!/usr/bin/env bash
# What shops export reaches the board as the sheet shows it: a LibreOffice export and an Excel
# export of the same sheet give the same frames, and a .txt table is read as a table. Input the
# tool cannot read is refused with status 1 and nothing sent: standard input closed, empty or a
# folder, more than 1 MiB (refused at once, in little memory), an unwritable standard output, a
# delay in tarvsetup.txt beyond the setup window's.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
# The names file as Excel users keep it: Windows-1254, a name whose only Turkish letter is its last.
printf 'DOLAR\r\nEURO\r\nJAPON YEN\xdd\r\nALTIN\r\n' >"$work/isimler.txt"
start_board com1 --idle-exit 60000

# One sheet: a title, a header, rates in Turkish number format, "as shown".
# LibreOffice Calc, "Text CSV", UTF-8, comma-separated, cells with a comma quoted, LF.
printf 'DÖVİZ KURLARI 31.12.2026,,\nKur,Alış,Satış\nDOLAR,"34,4820","34,5120"\nEURO,"36,1",36\nJAPON YENİ,"0,2190","0,2210"\nALTIN,"2.954,30","2.960,05"\n' \
    >"$work/kurlar-libreoffice.csv"
# Excel, "CSV (semicolon delimited)" on a Turkish Windows: Windows-1254, CR LF, every row padded
# to the used width, "General" format dropping trailing zeros.
printf 'D\xd6V\xddZ KURLARI 31.12.2026;;;\r\nKur;Al\xfd\xfe;Sat\xfd\xfe;\r\nDOLAR;34,482;34,512;\r\nEURO;36,1;36;\r\nJAPON YEN\xdd;0,219;0,221;\r\nALTIN;2.954,3;2.960,05;\r\n' \
    >"$work/kurlar-excel.csv"
sent=0
for export in kurlar-libreoffice.csv kurlar-excel.csv; do
    run_send --places 4,4,4,2,2,2,2,2,2,2 "$export"
    expect_status 0
    expect_silent
    sent=$((sent + board_rows))
    wait_for_frames "$sent"
    expect_last_board " 344820" " 345120" " 361000" " 360000" "  02190" "  02210" " 295430" " 296005"
    run_send --frames --places 4,4,4,2,2,2,2,2,2,2 "$export"
    cp "$scratch/send.out" "$scratch/$export.frames"
done
cmp "$scratch/kurlar-libreoffice.csv.frames" "$scratch/kurlar-excel.csv.frames" ||
    fail "the two exports of one sheet gave different frames"
# Without --places the board shows the digits the sheet shows.
run_send kurlar-libreoffice.csv
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board " 344820" " 345120" "    361" "     36" "  02190" "  02210" " 295430" " 296005"

# A tab-separated export saved as .txt, and a table on standard input, are tables.
printf 'Kur\tAl\xfd\xfe\tSat\xfd\xfe\r\nDOLAR\t1\t2\r\n' >"$work/kurlar.txt"
run_send kurlar.txt
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board "      1" "      2"
run_send_from "$work/kurlar.txt" -
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board "      1" "      2"
# A table of fewer rows than the board's: a warning on a terminal only, never with --quiet.
warning="ledboard-send: warning: the table gives 1 of the $board_rows rows; the rest are sent blank."
for quiet in "" --quiet; do
    (cd "$work" && script -q -e -c "$(printf '%q ' "$send_program" $quiet --frames kurlar.txt)" \
        /dev/null) </dev/null >"$scratch/terminal" || fail "ledboard-send on a terminal failed"
    if [ -z "$quiet" ]; then
        tr -d '\r' <"$scratch/terminal" | grep -qxF "$warning" ||
            fail "no warning on a terminal: $(cat -A "$scratch/terminal")"
    else
        ! grep -qaF warning "$scratch/terminal" || fail "--quiet printed a warning"
    fi
done

# A header-shaped line is no board file: refused, never sent as characters.
printf 's\tSatis\t346000\n' >"$work/header.txt"
run_send header.txt
expect_status 1
expect_failure "nothing to send: the table gives no row."
# A board file under another name is read by its content.
printf '   1234\r\n0000005\r\n' >"$work/board.txt"
run_send board.txt
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board "   1234" "0000005"

# Standard input that fails: closed, a folder, empty (a producer that failed).
send_status=0
(cd "$work" && exec "$send_program" -) <&- >"$scratch/send.out" 2>"$scratch/send.err" ||
    send_status=$?
expect_status 1
expect_failure "standard input cannot be read: it is closed."
run_send_from "$scratch" -
expect_status 1
expect_failure "standard input cannot be read: Is a directory."
run_send -
expect_status 1
expect_failure "nothing to send: the input is empty."
run_send --allow-empty -
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board

# Endless standard input is refused once it passes 1 MiB, in little memory.
send_status=0
(cd "$work" && exec /usr/bin/time -f '%M' -o "$scratch/memory" "$send_program" --frames -) \
    </dev/zero >"$scratch/send.out" 2>"$scratch/send.err" || send_status=$?
expect_status 1
expect_failure "the input is larger than 1 MiB, which no board needs."
memory=$(tail -n 1 "$scratch/memory")
((memory < 100 * 1024)) || fail "reading /dev/zero took $memory kB"
# A huge cell is quoted by its start only.
{
    printf 'DOLAR;1;'
    head -c 500000 /dev/zero | tr '\0' 'x'
    printf '\n'
} >"$work/huge.csv"
run_send huge.csv
expect_status 1
expect_failure 'line 1, cell 3: "xxxxxxxxxxxxxxxxxxxx…" is not a value of up to 7 digits.'

# Standard output that cannot be written.
for arguments in "--frames kurlar.txt" --help --version; do
    send_status=0
    # shellcheck disable=SC2086 # the arguments split into words
    (cd "$work" && exec "$send_program" $arguments) </dev/null >/dev/full 2>"$scratch/send.err" ||
        send_status=$?
    expect_status 1
    expect_failure "standard output cannot be written: No space left on device."
done
run_send --version
expect_status 0
grep -qx 'ledboard-send [0-9][0-9.]*' "$scratch/send.out" || fail "--version printed $(cat "$scratch/send.out")"

# A delay the setup window never writes would hold the port for ages.
printf '1\r\n2147483647\r\n' >"$work/tarvsetup.txt"
run_send kurlar.txt
expect_status 1
expect_failure "tarvsetup.txt gives the delay 2147483647; the delay is a whole number from 0 to 20."

end_board
[ "$(summary_value bytes)" = $((sent * frame_bytes)) ] ||
    fail "the board received $(summary_value bytes) bytes, not those of $sent frames"
[ "$(summary_value malformed)" = 0 ] || fail "the board received malformed frames"
