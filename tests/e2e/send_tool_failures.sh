#!/usr/bin/env bash
# What ledboard-send reports, and with which status, when the file cannot be read or the port
# cannot be had; nothing reaches a board and no file is made.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

printf '42\r\n' >"$work/board.led"
printf '42\r\n' >"$work/secret.led"
chmod 600 "$work/secret.led"
# Another user may pass through the folders, not read the file.
chmod 711 "$scratch" "$work"

start_board com1 --idle-exit 60000
# A port whose device is gone.
ln -s "$scratch/unplugged" "$ports/com2"

# Each case: status, the failure reported, and the arguments.
cases=(
    '1|File not found.|gone.led'
    '1|File not found.|gone.csv'
    '1|File access denied.|--csv|.'
    '2|Unable to open com port (win error code: 2)|--port|2|board.led'
    '1|no FILE given|'
    '1|--delay takes a whole number from 0 to 20, not "x"|--delay|x|board.led'
)
for case in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$case"
    status=${fields[0]} message=${fields[1]}
    run_send "${fields[@]:2}"
    expect_status "$status"
    [ "$(head -n 1 "$scratch/send.err")" = "ledboard-send: $message" ] ||
        fail "for ${fields[*]:2}: reported $(cat "$scratch/send.err")"
    [ ! -s "$scratch/send.out" ] || fail "for ${fields[*]:2}: printed $(cat "$scratch/send.out")"
done

# As another user, who may not read the file.
send_status=0
(cd "$work" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$send_program" secret.led) </dev/null >"$scratch/send.out" 2>"$scratch/send.err" ||
    send_status=$?
expect_status 1
expect_failure "File access denied."

end_board
[ "$(summary_value bytes)" = 0 ] || fail "the board received $(summary_value bytes) bytes"
for file in tarvsetup.txt isimler.txt; do
    [ ! -e "$work/$file" ] || fail "ledboard-send made $file"
done
