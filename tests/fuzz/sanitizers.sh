# Sourced by test.sh and tests/fuzz/run.sh: the one tree built with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer, which holds both the sanitized test suite and the fuzz targets,
# and the run-time options that make every report fail.
# shellcheck shell=bash

# The sourcing script sets here to the checkout.
sanitize_tree="${here:?}/build/sanitize"

configure_sanitize_tree() {
    # A tree configured by another compiler cannot be switched in place.
    if [ -f "$sanitize_tree/CMakeCache.txt" ] &&
        ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$sanitize_tree/CMakeCache.txt"; then
        rm -rf "$sanitize_tree"
    fi
    cmake -S "$here" -B "$sanitize_tree" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++ -DLEDBOARD_WARNINGS_AS_ERRORS=ON \
        -DLEDBOARD_SANITIZE=ON -DLEDBOARD_FUZZ=ON >/dev/null
}

export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0"
