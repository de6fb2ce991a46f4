#!/usr/bin/env bash
# Tables as spreadsheets export them reach the board in their rows, with any separator, quotes, a
# header, UTF-8 or Windows-1254, with or without names; a table whose names differ from
# isimler.txt, or with a value that is none, is refused naming the line, and nothing is sent.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
# The names file in UTF-8, as a text editor writes it today; the tables come in both sets.
printf 'Dolar\r\nEuro\r\nAltın\r\n' >"$work/isimler.txt"
start_board com1 --idle-exit 60000

# Each accepted case: how the table is given, the table's bytes, then the value texts the board
# must show, in the fields' order (the rest blank).
accepted=(
    'rates.csv|Kur;Alış;Satış\r\nDolar;1234;5\r\nEuro;"12";\r\n"Altın";7654321;""\r\n|   1234|      5|     12||7654321'
    'stdin|Kur\tAl\xfd\xfe\tSat\xfd\xfe\n1\t2\n\n"3"\t" 4 "\n|      1|      2|      3|      4'
    'rates.csv|Dolar,1,2\nEuro,3,4\nAlt\xfdn,5,6\n|      1|      2|      3|      4|      5|      6'
)
sent=0
for case in "${accepted[@]}"; do
    IFS='|' read -r -a fields <<<"$case"
    # shellcheck disable=SC2059 # the table's bytes are written with printf's escapes
    printf "${fields[1]}" >"$work/table"
    case ${fields[0]} in
    stdin) run_send_from "$work/table" --csv - ;;
    *)
        mv "$work/table" "$work/${fields[0]}"
        run_send "${fields[0]}"
        ;;
    esac
    expect_status 0
    expect_silent
    sent=$((sent + board_rows))
    wait_for_frames "$sent"
    expect_last_board "${fields[@]:2}"
done

# Each refused case: the table's bytes and the failure reported.
refused=(
    'Euro;1;2\nDolar;3;4\n|line 1: the table names row 1 "Euro", isimler.txt names it "Dolar"'
    'Dolar;1;2\nEuro;12345678;4\n|line 2, cell 2: "12345678" is not a value of up to 7 digits.'
    'Kur;Alış;Satış\n\nDolar;1;2\nEuro;3;4a\n|line 4, cell 3: "4a" is not a value of up to 7 digits.'
    '1;2\n3;4\n5;6\n7;8\n9;0\n1;2\n3;4\n5;6\n7;8\n9;0\n1;2\n|line 11: more than 10 rows.'
)
for case in "${refused[@]}"; do
    IFS='|' read -r -a fields <<<"$case"
    # shellcheck disable=SC2059
    printf "${fields[0]}" >"$work/refused.csv"
    run_send refused.csv
    expect_status 1
    expect_failure "${fields[1]}"
done
# Names without a names file to check them against.
rm "$work/isimler.txt"
printf 'Dolar;1;2\n' >"$work/refused.csv"
run_send refused.csv
expect_status 1
expect_failure "the table names its rows, but there is no isimler.txt in this folder to check them against."
[ ! -e "$work/isimler.txt" ] || fail "ledboard-send made isimler.txt"

end_board
[ "$(summary_value bytes)" = $((sent * 19)) ] ||
    fail "the board received $(summary_value bytes) bytes, not those of $sent frames"
