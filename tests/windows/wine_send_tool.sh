#!/usr/bin/env bash
# ledboard-send.exe under Wine, a console program run as a scheduled task would run it, sends a
# board file, named or on standard input, through Wine's COM1, which leads to the simulated
# board's pseudo-terminal, paced by the delay setting of tarvsetup.txt; it prints nothing, ends
# with status 0 and leaves the settings file as it was. A port that leads nowhere fails with status 2.
# Arguments: ledboard-send.exe or ledboard-win64.zip, the Linux ledboard-sim, the emulator that
# runs a Windows program.
# shellcheck source=../e2e/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/session.sh" "$1" "$2"
wine_run=$3
send_program=$ledboard_program
if [[ "$send_program" == *.zip ]]; then
    unzip -q "$send_program" -d "$scratch/unpacked"
    send_program=$scratch/unpacked/ledboard/ledboard-send.exe
    unset WINEPATH
fi

printf '1\r\n2\r\n' >"$work/tarvsetup.txt"
printf '   1234\r\n0000005\r\n42\n\n\n9\n' >"$work/rates.led"
for source in file stdin; do
    start_wine_board --frames "$board_rows"
    input=/dev/null file=rates.led
    if [ "$source" = stdin ]; then
        input=$work/rates.led file=-
    fi
    status=0
    (cd "$work" && exec "$wine_run" "$send_program" "$file") <"$input" >"$scratch/send.out" \
        2>"$scratch/send.err" || status=$?
    [ "$status" -eq 0 ] ||
        fail "ledboard-send.exe ($source) ended with status $status: $(cat "$scratch/send.err")"
    [ ! -s "$scratch/send.out" ] || fail "ledboard-send.exe printed: $(cat "$scratch/send.out")"
    [ ! -s "$scratch/send.err" ] || fail "ledboard-send.exe reported: $(cat "$scratch/send.err")"
    wait_for_board
    expect_board "   1234" 0000005 "     42" "" "" "      9"
    expect_clean_send
    expect_paced 2
    grep '^summary ' "$board_report"
done
cmp <(printf '1\r\n2\r\n') "$work/tarvsetup.txt" || fail "tarvsetup.txt changed"

status=0
(cd "$work" && exec "$wine_run" "$send_program" --port 9 rates.led) </dev/null \
    >"$scratch/send.out" 2>"$scratch/send.err" || status=$?
[ "$status" -eq 2 ] || fail "ledboard-send.exe --port 9 ended with status $status"
# Windows ends the lines of the error output with CR LF.
tr -d '\r' <"$scratch/send.err" | grep -qE '^ledboard-send: [A-Za-z ]+ \(win error code: -?[0-9]+\)$' ||
    fail "ledboard-send.exe --port 9 reported: $(cat "$scratch/send.err")"

# A Turkish Excel export with decimals (Windows-1254, CR LF, rows padded, a title line), as a
# file and on standard input, read by its content under another extension too.
printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
printf 'D\xd6V\xddZ KURLARI 31.12.2026;;;\r\nKur;Al\xfd\xfe;Sat\xfd\xfe;\r\nDOLAR;34,482;34,512;\r\nJAPON YEN\xdd;0,219;0,221;\r\nALTIN;2.954,3;2.960,05;\r\n' \
    >"$work/kurlar.txt"
printf 'DOLAR\r\nJAPON YEN\xdd\r\nALTIN\r\n' >"$work/isimler.txt"
for source in file stdin; do
    start_wine_board --frames "$board_rows"
    input=/dev/null file=kurlar.txt
    if [ "$source" = stdin ]; then
        input=$work/kurlar.txt file=-
    fi
    status=0
    (cd "$work" && exec "$wine_run" "$send_program" --places 4,4,2,2,2,2,2,2,2,2 "$file") <"$input" \
        >"$scratch/send.out" 2>"$scratch/send.err" || status=$?
    [ "$status" -eq 0 ] ||
        fail "ledboard-send.exe (Excel, $source) ended with status $status: $(cat "$scratch/send.err")"
    wait_for_board
    expect_board " 344820" " 345120" "  02190" "  02210" " 295430" " 296005"
done

# --watch: a change, replaced by a rename as Excel saves, is sent again; a file whose last line
# is not yet ended is not.
start_wine_board --idle-exit 60000
(cd "$work" && exec "$wine_run" "$send_program" --watch --places 4,4,2,2,2,2,2,2,2,2 kurlar.txt) </dev/null \
    >"$scratch/send.out" 2>"$scratch/send.err" &
watcher=$!
started+=("$watcher")
wait_until 30 frames_at_least "$board_rows" ||
    fail "ledboard-send.exe --watch did not send: $(cat "$scratch/send.err")"
printf 'DOLAR;35;36\r\nJAPON YEN\xdd;0,2;0,3' >"$work/kurlar.new"
mv "$work/kurlar.new" "$work/kurlar.txt"
sleep 2
[ "$(frames_received)" -eq "$board_rows" ] || fail "ledboard-send.exe sent a half-written file"
printf 'DOLAR;35;36\r\nJAPON YEN\xdd;0,2;0,3\r\n' >"$work/kurlar.new"
mv "$work/kurlar.new" "$work/kurlar.txt"
wait_until 30 frames_at_least $((2 * board_rows)) ||
    fail "ledboard-send.exe --watch did not send the change: $(cat "$scratch/send.err")"
grep -E '^(frame|malformed) ' "$scratch/board.out" | tail -n "$board_rows" >"$scratch/last"
diff -u --label expected <(board_rows " 350000" " 360000" "  02000" "  03000") --label received \
    "$scratch/last" >&2 || fail "the watched change did not reach the board"
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true

# A bulletin by the shop's rules to the port named by --device, as COM1 and as \\.\COM1, each
# send a line of the log: 34.0995 · 0.995 = 33.9290025 down at 2 places, 34.3364 + 0.05 =
# 34.3864 up.
printf 'DOLAR\r\n' >"$work/isimler.txt"
printf 'Ad;Kod;Alış;Satış;Alış marjı;Satış marjı;Basamak\r\nDOLAR;USD;BanknoteBuying;BanknoteSelling;-0,5%%;+0,05;2\r\n' \
    >"$work/kurallar.csv"
cat >"$work/today.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<?xml-stylesheet type="text/xsl" href="isokur.xsl"?>
<Tarih_Date Tarih="$(date +%d.%m.%Y)" Date="$(date +%m/%d/%Y)" Bulten_No="2026/252">
<Currency CrossOrder="0" Kod="USD" CurrencyCode="USD"><Unit>1</Unit><Isim>ABD DOLARI</Isim>
<ForexBuying>34.1234</ForexBuying><ForexSelling>34.2850</ForexSelling>
<BanknoteBuying>34.0995</BanknoteBuying><BanknoteSelling>34.3364</BanknoteSelling>
<CrossRateUSD/><CrossRateOther/></Currency>
</Tarih_Date>
XML
for device in COM1 '\\.\COM1'; do
    start_wine_board --frames "$board_rows"
    status=0
    (cd "$work" && exec "$wine_run" "$send_program" --rates today.xml --rules kurallar.csv \
        --device "$device" --log gonderim.log) </dev/null >"$scratch/send.out" \
        2>"$scratch/send.err" || status=$?
    [ "$status" -eq 0 ] ||
        fail "ledboard-send.exe --device $device ended with status $status: $(cat "$scratch/send.err")"
    wait_for_board
    expect_board "   3392" "   3439"
done
cut -f 2,5 "$work/gonderim.log" >"$scratch/logged"
printf '%s\tsent\n' COM1 '\\.\COM1' | diff -u - "$scratch/logged" >&2 ||
    fail "the log does not have one sent line for each device"
