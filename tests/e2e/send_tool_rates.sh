#!/usr/bin/env bash
# A day's bulletin of either bank, piped in as curl gives it, reaches the board by the shop's
# rules: margins applied, buying rounded down and selling up, the values worked out by hand here.
# The rows the rules leave out come from --keep. An old bulletin, one of another shape, or a
# currency it lacks is refused and nothing is sent. --watch reads a changed bulletin again. --log
# has one whole line for each attempt.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
printf 'DOLAR\r\nEURO\r\nSTERLIN\r\nYEN\r\nKRON\r\nALTIN\r\nÇEYREK\r\nRİYAL\r\nNORVEÇ\r\n1\r\n' \
    >"$work/isimler.txt"
start_board com1 --idle-exit 60000

# The central bank's bulletin as it publishes it: a stylesheet, attributes beyond those read,
# empty elements, rates for 100 yen.
bulletin() {
    local tarih=$1
    cat <<XML
<?xml version="1.0" encoding="UTF-8"?>
<?xml-stylesheet type="text/xsl" href="isokur.xsl"?>
<Tarih_Date Tarih="$tarih" Date="01/01/2000" Bulten_No="2026/252" >
	<Currency CrossOrder="0" Kod="USD" CurrencyCode="USD">
		<Unit>1</Unit><Isim>ABD DOLARI</Isim><CurrencyName>US DOLLAR</CurrencyName>
		<ForexBuying>34.1234</ForexBuying><ForexSelling>34.2850</ForexSelling>
		<BanknoteBuying>34.0995</BanknoteBuying><BanknoteSelling>34.3364</BanknoteSelling>
		<CrossRateUSD/><CrossRateOther/>
	</Currency>
	<Currency CrossOrder="9" Kod="EUR" CurrencyCode="EUR">
		<Unit>1</Unit><ForexBuying>36.1234</ForexBuying><ForexSelling>36.28915</ForexSelling>
		<BanknoteBuying></BanknoteBuying><BanknoteSelling></BanknoteSelling>
	</Currency>
	<Currency Kod="GBP" CurrencyCode="GBP"><Unit>1</Unit>
		<BanknoteBuying>43.1234</BanknoteBuying><BanknoteSelling>43.5678</BanknoteSelling>
	</Currency>
	<Currency Kod="JPY" CurrencyCode="JPY"><Unit>100</Unit>
		<ForexBuying>21.7123</ForexBuying><ForexSelling>21.8564</ForexSelling>
	</Currency>
	<Currency Kod="SEK" CurrencyCode="SEK"><Unit>1</Unit>
		<ForexBuying>4.35</ForexBuying><ForexSelling>4.35</ForexSelling>
	</Currency>
	<Currency Kod="SAR" CurrencyCode="SAR"><Unit>1</Unit>
		<ForexBuying>9.0987</ForexBuying><ForexSelling>9.1123</ForexSelling>
	</Currency>
	<Currency Kod="NOK" CurrencyCode="NOK"><Unit>1</Unit>
		<ForexBuying>3.0456</ForexBuying><ForexSelling>3.0601</ForexSelling>
	</Currency>
	<Currency Kod="KWD" CurrencyCode="KWD"><Unit>1</Unit>
		<ForexBuying>111.2345</ForexBuying><ForexSelling>111.8765</ForexSelling>
		<BanknoteBuying/><BanknoteSelling/>
	</Currency>
</Tarih_Date>
XML
}
today=$(date +%d.%m.%Y)
bulletin "$today" >"$scratch/today.xml"
# With a header, ";" as recommended, and rows 6 and 7 left to the shop's own file.
printf '%s\r\n' 'Ad;Kod;Alış;Satış;Alış marjı;Satış marjı;Basamak' \
    'DOLAR;USD;BanknoteBuying;BanknoteSelling;-0,5%;+0,25%;2' \
    'EURO;EUR;ForexBuying;ForexSelling;;;4' \
    'STERLIN;GBP;BanknoteBuying;BanknoteSelling;-0,05;+0,05;2' \
    'YEN;JPY;ForexBuying;ForexSelling;;;4' \
    'KRON;SEK;ForexBuying;ForexSelling;;;2' \
    'ALTIN;-' \
    'ÇEYREK;-;;;;;' \
    'RİYAL;SAR;ForexBuying;ForexSelling;+0.1%;;3' \
    'NORVEÇ;NOK;ForexBuying;ForexSelling;;;1' \
    ';KWD;ForexBuying;ForexSelling;;;0' >"$work/kurallar.csv"
printf 'ALTIN;2850;2910\n' >"$work/altin.csv"
printf '\n\n\n\n\n\n\n\n\n\n2850\n2910\n4650\n4750\n' >"$work/altin.led"
# Worked out by hand, row by row: 34.0995 · 0.995 = 33.9290025 down, 34.3364 · 1.0025 =
# 34.422241 up; 36.1234, 36.28915 up at 4; 43.1234 − 0.05, 43.5678 + 0.05 = 43.6178 up; 21.7123
# and 21.8564 per 100 yen, 0.217123 down and 0.218564 up at 4; 4.35 at 2 is 435 (not the 434 of
# binary floating point); rows 6 and 7 kept; 9.0987 · 1.001 = 9.1077987 down at 3, 9.1123 up;
# 3.0456 down and 3.0601 up at 1; 111.2345 down and 111.8765 up at 0.
central_bank=("   3392" "   3443" " 361234" " 362892" "   4307" "   4362" "  02171" "  02186"
    "    435" "    435" "   2850" "   2910" "   4650" "   4750" "   9107" "   9113" "     30"
    "     31" "    111" "    112")

sent=0
run_send_from "$scratch/today.xml" --rates - --rules kurallar.csv --keep altin.led \
    --log gonderim.log
expect_status 0
expect_silent
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board "${central_bank[@]}"

# The keep file as a table gives the rows its lines name; the rest stay blank.
run_send_from "$scratch/today.xml" --rates - --rules kurallar.csv --keep altin.csv \
    --log gonderim.log
expect_status 1
expect_failure 'line 1: the table names row 1 "ALTIN", isimler.txt names it "DOLAR"'
printf ';\n;\n;\n;\n;\nALTIN;2850;2910\n' >"$work/altin.csv"
bulletin "$today" >"$work/today.xml"
run_send --rates today.xml --rules kurallar.csv --keep altin.csv --log gonderim.log
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board "${central_bank[@]:0:12}" "" "" "${central_bank[@]:14}"

# The ECB's rates, per euro, in lira through TRY: USD is 36.5 / 1.04 = 35.0961538…, times
# 0.995 = 34.9206730… down at 4 places and times 1.005 = 35.2716346… up; EUR is 36.5 itself.
cat >"$work/eurofxref-daily.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<gesmes:Envelope xmlns:gesmes="http://www.gesmes.org/xml/2002-08-01" xmlns="http://www.ecb.int/vocabulary/2002-08-01/eurofxref">
	<gesmes:subject>Reference rates</gesmes:subject>
	<gesmes:Sender>
		<gesmes:name>European Central Bank</gesmes:name>
	</gesmes:Sender>
	<Cube>
		<Cube time='TODAY'>
			<Cube currency='USD' rate='1.0400'/>
			<Cube currency='JPY' rate='163.50'/>
			<Cube currency='TRY' rate='36.5000'/>
		</Cube>
	</Cube>
</gesmes:Envelope>
XML
sed -i "s/TODAY/$(date +%Y-%m-%d)/" "$work/eurofxref-daily.xml"
printf '%s\n' 'DOLAR;USD;rate;rate;-0,5%;+0,5%;4' 'EURO;EUR;rate;rate;;;2' >"$work/ecb.csv"
run_send --rates eurofxref-daily.xml --rules ecb.csv --log gonderim.log
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board " 349206" " 352717" "   3650" "   3650"

# With --watch the bulletin is read again when it changes, here replaced as curl -o leaves it:
# 36.6 / 1.04 = 35.1923076… gives 35.0163461… down and 35.3682692… up.
start_send --watch --rates eurofxref-daily.xml --rules ecb.csv --log gonderim.log
sent=$((sent + board_rows))
wait_for_frames "$sent"
sed "s/rate='36.5000'/rate='36.6000'/" "$work/eurofxref-daily.xml" >"$work/next.xml"
mv "$work/next.xml" "$work/eurofxref-daily.xml"
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board " 350163" " 353683" "   3660" "   3660"
kill -TERM "$send_pid"
wait_send
expect_status 0

# Refused, with nothing sent: each case's bulletin, rules and the failure reported.
bulletin "$(date -d '-5 days' +%d.%m.%Y)" >"$work/old.xml"
printf '<?xml version="1.0"?>\n<html><body>Bakım çalışması</body></html>\n' >"$work/html.xml"
printf 'DOLAR;USD;ForexBuying;ForexSelling;;;2\nEURO;CHF;ForexBuying;ForexSelling;;;2\n' \
    >"$work/chf.csv"
sed 's/>36.1234</>36,1234</' "$work/today.xml" >"$work/comma.xml"
refused=(
    "old.xml|kurallar.csv|the central bank's bulletin 2026/252 of $(date -d '-5 days' +%d.%m.%Y) is 5 days old, older than --max-age 4 allows."
    "html.xml|kurallar.csv|the rates file is neither the central bank's daily bulletin (Tarih_Date) nor the ECB's daily rates (gesmes:Envelope): its root element is html."
    "today.xml|chf.csv|row 2 (EURO): the central bank's bulletin 2026/252 of $today gives no CHF."
    "comma.xml|kurallar.csv|EUR ForexBuying \"36,1234\" is not a number."
    "eurofxref-daily.xml|kurallar.csv|row 1 (DOLAR): the ECB's bulletin of $today gives no BanknoteBuying; its values are rate."
)
for case in "${refused[@]}"; do
    IFS='|' read -r -a fields <<<"$case"
    run_send --rates "${fields[0]}" --rules "${fields[1]}" --log gonderim.log
    expect_status 1
    expect_failure "${fields[2]}"
done
# A long holiday: a larger --max-age takes the old bulletin.
run_send --rates old.xml --rules kurallar.csv --keep altin.led --max-age 9 --log gonderim.log
expect_status 0
sent=$((sent + board_rows))
wait_for_frames "$sent"
expect_last_board "${central_bank[@]}"
sleep 0.5
[ "$(frames_received)" -eq "$sent" ] || fail "a refused bulletin sent frames"

# One line for each attempt, in order, with what was sent and how it ended.
log_line='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}	[^	]*	[^	]*	[^	]*	[^	]+$'
[ "$(wc -l <"$work/gonderim.log")" -eq 12 ] || fail "the log has $(wc -l <"$work/gonderim.log") lines, not 12"
grep -Evc "$log_line" "$work/gonderim.log" >/dev/null && fail "a log line is not whole: $(grep -Ev "$log_line" "$work/gonderim.log")"
first=$(head -n 1 "$work/gonderim.log")
IFS=$'\t' read -r -a fields <<<"$first"
[ "${fields[1]}" = "com1 $(head -n 1 "$scratch/board.out")" ] || fail "the log names the port \"${fields[1]}\""
[ "${fields[2]}" = "standard input, the central bank's bulletin 2026/252 of $today" ] ||
    fail "the log names the source \"${fields[2]}\""
IFS='|' read -r -a logged <<<"${fields[3]}"
[ "${logged[*]}" = "${central_bank[*]}" ] || fail "the log has the values \"${fields[3]}\""
[ "${fields[4]}" = sent ] || fail "the log says \"${fields[4]}\" of a send"
cut -f 5 "$work/gonderim.log" | sed -n '2p;7p;12p' >"$scratch/outcomes"
printf '%s\n' 'line 1: the table names row 1 "ALTIN", isimler.txt names it "DOLAR"' \
    "the central bank's bulletin 2026/252 of $(date -d '-5 days' +%d.%m.%Y) is 5 days old, older than --max-age 4 allows." \
    sent | diff -u - "$scratch/outcomes" >&2 || fail "the log's outcomes differ"

end_board
[ "$(summary_value bytes)" = $((sent * 19)) ] ||
    fail "the board received $(summary_value bytes) bytes, not those of $sent frames"
