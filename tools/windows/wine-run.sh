#!/usr/bin/env bash
# Runs a Windows program of the cross-built tree under Wine; CTest uses it as the emulator of
# every Windows test. The prefix is the one test-wine.sh prepares ($WINEPREFIX).
set -euo pipefail
: "${WINEPREFIX:?test-wine.sh sets WINEPREFIX}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands no QT_ variable to the program; WINEQT_X reaches it as QT_X.
while IFS='=' read -r -d '' name value; do
    [[ "$name" == QT_* ]] && export "WINE$name=$value"
done < <(env -0)
# Without a console Qt writes its messages to the debugger.
export WINEQT_FORCE_STDERR_LOGGING=1
exec wine "$@"
