#!/usr/bin/env bash
# Fails when a C++ file is not as .clang-format has it or a shell script has a shellcheck finding.
# clang-format -i FILE puts a file right; the findings name what to change in a script.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

# The checkout's own files only: never the build trees.
mapfile -t sources < <(find . -path ./build -prune -o -path ./.git -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
mapfile -t scripts < <({
    find . -path ./build -prune -o -path ./.git -prune -o -type f -name '*.sh' -print
    echo ./.ci/run
} | sort)

status=0
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "check-style: run clang-format -i on the files above." >&2
    status=1
fi
if ! shellcheck -x "${scripts[@]}"; then
    status=1
fi
[ "$status" -eq 0 ] && echo "check-style: ${#sources[@]} C++ files and ${#scripts[@]} scripts are clean."
exit "$status"
