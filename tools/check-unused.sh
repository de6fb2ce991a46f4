#!/usr/bin/env bash
# Lists the functions of the project's own sources that no program reaches: builds the programs
# in Release (tests left out; the benchmarks are programs of the project too) with every function
# in a section of its own, lets the linker drop the sections nothing reaches, and prints each
# dropped function that no program keeps either (a function of a shared library may serve one program and not another). Inline
# functions of headers, dropped wherever a copy is not needed, do not count. Fails when it
# finds one. The build tree is build/unused, or the folder given.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tree="${1:-$root/build/unused}"
jobs="${LEDBOARD_JOBS:-$(nproc)}"

cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DLEDBOARD_BUILD_TESTS=OFF \
    -DLEDBOARD_BUILD_BENCHMARKS=ON -DCMAKE_CXX_FLAGS="-ffunction-sections" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,--gc-sections -Wl,--print-gc-sections" >/dev/null
programs() {
    find "$tree" -path "$tree/CMakeFiles" -prune -o -path '*/CMakeFiles/*' -prune -o \
        -type f -perm -u+x ! -name '*.so*' ! -name '*.sh' -print
}
# Every program is linked afresh, so that each link tells what it drops.
programs | xargs -r rm -f
log="$tree/gc-sections.log"
cmake --build "$tree" --parallel "$jobs" >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    exit 1
}

# Out-of-line functions sit in .text.<symbol>; those of a group ([…]) are inline copies, and
# the standard library's templates made for a local type are the library's code.
kept=$(programs | xargs -r nm --defined-only | awk '{ print $NF }' | sort -u)
dropped=$(sed -n "s/^.*removing unused section '\.text\.\([^'[]*\)' in file '\([^/'][^']*\)'$/\1 \2/p" \
    "$log" | grep -Ev '^(unlikely\.|_ZN?K?St|_ZN9__gnu_cxx)' | sort -u || true)
found=0
while read -r symbol object; do
    [ -n "$symbol" ] || continue
    grep -qxF -- "$symbol" <<<"$kept" && continue
    echo "no caller: $(c++filt -- "$symbol")  ($(basename "$object"))"
    found=1
done <<<"$dropped"
[ "$found" -eq 0 ] && echo "check-unused: every function of the project's sources has a caller."
exit "$found"
