# shellcheck shell=bash
# Another program holding a file of the working folder open, as an editor or a spreadsheet holds
# the sheet it has open: ledboard-hold-file.exe under Wine. Sourced after session.sh, with
# wine_run and hold_program set.
# shellcheck disable=SC2154 # scratch, work and started come from session.sh, the rest from the test

# Whether the holder's output has the line; Windows ends its lines with CR LF.
reports() {
    tr -d '\r' <"$1" | grep -qx "$2"
}

# Holds a file of the working folder as another program would (ledboard-hold-file's rights and
# sharing) until the test ends; its input stays open, in hold_inputs.
hold_inputs=()
hold() {
    local name=$1 input
    mkfifo "$scratch/hold-$name"
    : >"$scratch/hold-$name.out"
    (cd "$work" && exec "$wine_run" "$hold_program" "$name" "$2" "$3") <"$scratch/hold-$name" \
        >"$scratch/hold-$name.out" 2>&1 &
    started+=($!)
    exec {input}>"$scratch/hold-$name"
    hold_inputs+=("$input")
    wait_until 20 reports "$scratch/hold-$name.out" held ||
        fail "ledboard-hold-file did not hold $name: $(cat "$scratch/hold-$name.out")"
}
