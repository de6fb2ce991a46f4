#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts ledboard in the current folder,
# where it keeps tarvsetup.txt and isimler.txt.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$here/tools/packages.sh"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DLEDBOARD_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --parallel "$(nproc)" >/dev/null

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "ledboard: no display to show its window on (set DISPLAY, or run it under xvfb-run)." >&2
    exit 1
fi
exec "$here/build/release/app/ledboard"
