# shellcheck shell=bash
# Shared by the end-to-end tests of ledboard-send, sourced with the paths of ledboard, ledboard-sim
# and ledboard-send: the session of session.sh (private home, working folder, simulated board),
# and ledboard-send run in the working folder as a script would run it.

send_program=$(realpath "$3")
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh" "$1" "$2"
# A script run from cron has no display.
unset DISPLAY WAYLAND_DISPLAY

# Runs ledboard-send to its end with the arguments, standard input from /dev/null; its status is
# then in send_status, its output in send.out and send.err.
run_send() {
    run_send_from /dev/null "$@"
}

# The same with standard input from a file.
run_send_from() {
    local input=$1
    shift
    send_status=0
    (cd "$work" && exec "$send_program" "$@") <"$input" >"$scratch/send.out" \
        2>"$scratch/send.err" || send_status=$?
}

# Starts ledboard-send in the background; its pid is then in send_pid.
start_send() {
    (cd "$work" && exec "$send_program" "$@") </dev/null >"$scratch/send.out" \
        2>"$scratch/send.err" &
    send_pid=$!
    started+=("$send_pid")
}

# Waits for a background ledboard-send to end; its status is then in send_status.
wait_send() {
    wait_until 10 gone "$send_pid" || fail "ledboard-send did not end"
    send_status=0
    wait "$send_pid" || send_status=$?
}

expect_status() {
    [ "$send_status" -eq "$1" ] || {
        cat "$scratch/send.err" >&2
        fail "ledboard-send ended with status $send_status, not $1"
    }
}

# Nothing on standard output and standard error, as on a successful run without a terminal.
expect_silent() {
    [ ! -s "$scratch/send.out" ] || fail "ledboard-send printed: $(cat "$scratch/send.out")"
    [ ! -s "$scratch/send.err" ] || fail "ledboard-send reported: $(cat "$scratch/send.err")"
}

# The failure line on standard error, exactly.
expect_failure() {
    diff -u --label expected <(printf 'ledboard-send: %s\n' "$1") --label reported \
        "$scratch/send.err" >&2 || fail "ledboard-send did not report \"$1\""
}

# Waits until the board has received at least this many frames.
wait_for_frames() {
    wait_until 20 frames_at_least "$1" || fail "the board received $(frames_received) frames, not $1"
}

