#!/usr/bin/env bash
# "SAKLA" writes the twenty value texts, a line each, over an older file of the typed name.
# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# An older, longer board file of the same name: it is replaced without a question, and cut.
head -c 300 /dev/zero | tr '\0' '7' >"$work/evening.led"

start_display
start_ledboard

type_values 0012300 5 "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" 9999999
choose SAKLA
# Typed without its extension, which the dialog adds.
answer_file_dialog "Save As" "$work/evening"

blank='       '
{
    printf '%s\r\n' 0012300 "5      "
    for ((line = 3; line <= 18; line++)); do
        printf '%s\r\n' "$blank"
    done
    printf '%s\r\n' 9999999 "$blank"
} >"$scratch/expected.led"
wait_until 5 cmp -s "$scratch/expected.led" "$work/evening.led" || {
    cmp "$scratch/expected.led" "$work/evening.led" >&2 || true
    fail "evening.led does not hold the twenty values"
}
ledboard_running
