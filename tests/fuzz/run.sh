#!/usr/bin/env bash
# Runs the fuzz targets for as long as asked, all at once, one core each:
#   tests/fuzz/run.sh [SECONDS-PER-TARGET] [TARGET...]     (default 60 seconds, every target)
# Each target keeps the inputs it finds in build/sanitize/tests/fuzz/corpus/<target>, which the
# short runs of ./test.sh start from too; a crash is saved in build/sanitize/tests/fuzz/artifacts/
# and makes this script fail. The output of each run is in build/sanitize/tests/fuzz/logs/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [SECONDS-PER-TARGET] [TARGET...]" >&2
    exit 2
fi

"$here/tools/packages.sh" --for-tests
source "$here/tests/fuzz/sanitizers.sh"
configure_sanitize_tree
fuzz="$sanitize_tree/tests/fuzz"
mapfile -t commands <"$fuzz/targets.txt" 2>/dev/null || true
all=()
for command in "${commands[@]}"; do
    all+=("$(basename "${command%% *}")")
done
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
cmake --build "$sanitize_tree" --parallel "$(nproc)" --target "${targets[@]}" >/dev/null

mkdir -p "$fuzz/logs"
pids=()
for target in "${targets[@]}"; do
    command="$(grep -E "/$target " "$fuzz/targets.txt")" || {
        echo "no fuzz target $target (there are: ${all[*]})" >&2
        exit 2
    }
    # shellcheck disable=SC2086 # the line is the command and its arguments
    $command -max_total_time="$seconds" -print_final_stats=1 >"$fuzz/logs/$target.log" 2>&1 &
    pids+=($!)
done
echo "Fuzzing ${targets[*]} for $seconds seconds each ..."

failed=0
printf '%-20s %12s %8s %8s %14s  %s\n' target executions cov ft corpus result
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    log="$fuzz/logs/$target.log"
    result=ok
    wait "${pids[$i]}" || { result="FAILED, see $log"; failed=1; }
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    last="$(grep -E '^#[0-9]+' "$log" | tail -1)"
    cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
    ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
    corpus="$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$last")"
    printf '%-20s %12s %8s %8s %14s  %s\n' "$target" "${executions:--}" "${cov:--}" "${ft:--}" \
        "${corpus:--}" "$result"
done
exit "$failed"
