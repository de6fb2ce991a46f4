#!/usr/bin/env bash
# Installs what is missing, builds with every warning as an error, and runs all tests offscreen.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$here/tools/packages.sh"
cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=Debug \
    -DLEDBOARD_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$here/build/test" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$here/build/test" --output-on-failure --parallel "$(nproc)"
