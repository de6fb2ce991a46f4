#!/usr/bin/env bash
# On a PC where the window program never ran, --port N reaches a USB adapter by the number the
# window would give it: the tool makes the same link in the same ports folder. The adapters are
# pseudo-terminals of simulated boards, listed as ttyUSB0 and ttyACM0 under a private
# /sys/class/tty and a private /dev, in a mount namespace of the test's own.
# shellcheck source=send_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/send_session.sh"

if ! unshare --mount true 2>/dev/null; then
    echo "SKIP: no mount namespace can be made here"
    exit 77
fi

printf '1\r\n0\r\n' >"$work/tarvsetup.txt"
printf '1;2\n' >"$work/rates.csv"

# A simulated board on a pseudo-terminal of its own, without a link; its device in the variable
# named.
start_adapter_board() {
    QT_QPA_PLATFORM=offscreen "$sim_program" --headless --idle-exit 60000 >"$scratch/$1.out" \
        2>"$scratch/$1.err" &
    started+=($!)
    wait_until 10 test -s "$scratch/$1.out" || fail "ledboard-sim did not start"
}
start_adapter_board first
start_adapter_board second
first_device=$(head -n 1 "$scratch/first.out")
second_device=$(head -n 1 "$scratch/second.out")
first_name=usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0
second_name=usb-Arduino__www.arduino.cc__0043_75833353035351D0E1C1-if00

# Runs ledboard-send with the arguments where the adapters given as DEVICE=NAME pairs (ttyUSB0
# first, then ttyACM0) are plugged in: each listed in /sys/class/tty, its device node a link to
# the board's pseudo-terminal, its stable name under /dev/serial/by-id.
run_with_adapters() {
    local adapters=$1
    shift
    send_status=0
    mkdir -p "$scratch/dev"
    unshare --mount --propagation private bash -s "$scratch" "$work" "$send_program" \
        "$adapters" "$@" >"$scratch/send.out" 2>"$scratch/send.err" <<'NAMESPACE' || send_status=$?
set -eu
scratch=$1 work=$2 program=$3 adapters=$4
shift 4
mount -t tmpfs none /sys/class/tty
mount --rbind /dev "$scratch/dev"
mount -t tmpfs none /dev
mkdir /dev/pts /dev/serial /dev/serial/by-id
mount --bind "$scratch/dev/pts" /dev/pts
touch /dev/null
mount --bind "$scratch/dev/null" /dev/null
mkdir /sys/class/tty/ttyS0 /sys/class/tty/console
for node in ttyUSB0 ttyACM0; do
    pair=${adapters%% *}
    adapters=${adapters#"$pair"}
    adapters=${adapters# }
    [ -n "$pair" ] || break
    mkdir "/sys/class/tty/$node"
    ln -s "${pair%%=*}" "/dev/$node"
    ln -s "../../$node" "/dev/serial/by-id/${pair#*=}"
done
cd "$work"
exec "$program" "$@" </dev/null
NAMESPACE
}

# No ports folder at all: the first adapter gets com3, as in the window program.
[ ! -e "$ports" ] || fail "the ports folder is there before any program ran"
run_with_adapters "$first_device=$first_name" --port 3 rates.csv
expect_status 0
expect_silent
[ "$(readlink "$ports/com3")" = "/dev/serial/by-id/$first_name" ] ||
    fail "com3 leads to \"$(readlink "$ports/com3")\", not the adapter's stable name"
board_report=$scratch/first.out
wait_until 10 test "$(grep -c '^frame ' "$board_report")" -ge "$board_rows" ||
    fail "the first adapter's board received no board"
expect_board "      1" "      2"

# A link of the user's own is left as it is; the second adapter gets the next free number, and
# the first keeps com3.
ln -s /dev/ttyS3 "$ports/com4"
printf '3;4\n' >"$work/rates.csv"
run_with_adapters "$first_device=$first_name $second_device=$second_name" --port 5 rates.csv
expect_status 0
expect_silent
[ "$(readlink "$ports/com4")" = /dev/ttyS3 ] || fail "the user's com4 was changed"
[ "$(readlink "$ports/com5")" = "/dev/serial/by-id/$second_name" ] ||
    fail "com5 leads to \"$(readlink "$ports/com5")\""
[ "$(readlink "$ports/com3")" = "/dev/serial/by-id/$first_name" ] || fail "com3 was changed"
board_report=$scratch/second.out
wait_until 10 test "$(grep -c '^frame ' "$board_report")" -ge "$board_rows" ||
    fail "the second adapter's board received no board"
expect_board "      3" "      4"
