#!/usr/bin/env bash
# Installs what is missing, builds with every warning as an error, and runs all tests offscreen:
# first once more under AddressSanitizer and UndefinedBehaviorSanitizer, then the plain build,
# whose summary ends the output.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc)"

"$here/tools/packages.sh"

cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=Debug \
    -DLEDBOARD_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$here/build/test" --parallel "$jobs"

cmake -S "$here" -B "$here/build/sanitize" -DCMAKE_BUILD_TYPE=Debug \
    -DLEDBOARD_WARNINGS_AS_ERRORS=ON -DLEDBOARD_SANITIZE=ON >/dev/null
cmake --build "$here/build/sanitize" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0"

echo "== Tests under the sanitizers =="
# Tests that run installed or separately built programs gain nothing from a second run.
ctest --test-dir "$here/build/sanitize" --output-on-failure --parallel "$jobs" \
    --label-exclude "e2e|packaging"

echo "== Tests =="
ctest --test-dir "$here/build/test" --output-on-failure --parallel "$jobs"
