#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the sources and scripts and the licence of
# every file, builds with every warning as an error (the Release tree the .deb is made from, and
# the Debug tree of the tests), and runs all tests offscreen: first once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, together with a short run of each fuzz target,
# then the Windows build's tests under Wine (tools/windows/test-wine.sh, which also makes the zip
# and the installer), then the plain build, whose summary ends the output.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc)"

"$here/tools/packages.sh" --for-tests

echo "== Style =="
"$here/tools/check-style.sh"

echo "== Licences =="
# Every file of the checkout has its copyright and licence, declared in .reuse/dep5.
reuse --root "$here" lint

# The Release tree of run.sh and the README, whose .deb the packaging test checks.
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DLEDBOARD_BUILD_TESTS=OFF \
    -DLEDBOARD_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$here/build/release" --parallel "$jobs"

cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=Debug \
    -DLEDBOARD_WARNINGS_AS_ERRORS=ON -DLEDBOARD_BUILD_BENCHMARKS=ON \
    -DLEDBOARD_PACKAGE_TREE="$here/build/release" >/dev/null
cmake --build "$here/build/test" --parallel "$jobs"

# The sanitizer tree is also the fuzzing tree, so it is built with clang for libFuzzer.
source "$here/tests/fuzz/sanitizers.sh"
configure_sanitize_tree
cmake --build "$sanitize_tree" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen

echo "== Tests under the sanitizers, and short fuzz runs =="
# Tests that run installed or separately built programs gain nothing from a second run.
ctest --test-dir "$sanitize_tree" --output-on-failure --parallel "$jobs" \
    --label-exclude "e2e|packaging"

echo "== Tests of the Windows build, under Wine =="
"$here/tools/windows/test-wine.sh" "$here/build/test/tools/board_sim/ledboard-sim"

echo "== Tests =="
ctest --test-dir "$here/build/test" --output-on-failure --parallel "$jobs"
