#!/usr/bin/env bash
# Installs what is missing, builds a Release build (showing how far it has got) and starts
# ledboard in the current folder, where it keeps tarvsetup.txt and isimler.txt. The terminal stays
# with ledboard until its window is closed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$here/tools/packages.sh"
echo "Building ledboard and ledboard-sim in build/release (the first time takes about half a minute)..."
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DLEDBOARD_BUILD_TESTS=OFF >/dev/null
# Make's own progress, a line per step with its percentage; the compiler's messages go to the
# terminal as they come, and a failed build ends the script.
cmake --build "$here/build/release" --parallel "$(nproc)" | { grep --line-buffered -E '^\[ *[0-9]+%\]' || true; }

# The full paths, as a cron line or another terminal needs them.
echo "The tools: $here/build/release/tools/send/ledboard-send"
echo "           $here/build/release/tools/board_sim/ledboard-sim"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "ledboard: no display to show its window on (set DISPLAY, or run it under xvfb-run)." >&2
    exit 1
fi
echo "Starting ledboard; this terminal stays with it until its window is closed."
exec "$here/build/release/app/ledboard"
