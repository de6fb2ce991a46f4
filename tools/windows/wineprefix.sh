# shellcheck shell=bash
# Sourced by the Windows scripts: a private Wine prefix, made once and kept with the build
# (build/windows/wine), for running the Windows programs and tests here.

# Sets WINEPREFIX (and the folder of the COM port links, wine_ports), making the prefix when it
# is missing or was made by another Wine.
prepare_wine_prefix() {
    local root=$1
    export WINEPREFIX="$root/build/windows/wine"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wine_ports="$root/build/windows/wine-ports"
    mkdir -p "$wine_ports"
    local stamp="$WINEPREFIX/.ledboard-prefix" version
    version="$(wine --version) ports $wine_ports"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
        return 0
    fi
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1
    # Without a window manager every hide would wait for one, two seconds each time.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # COM1 to COM9 lead to links in wine_ports, which a test points at its pseudo-terminal.
    local n
    for n in 1 2 3 4 5 6 7 8 9; do
        wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /d "$wine_ports/com$n" /f \
            >/dev/null 2>&1
    done
    # The mount manager makes the dosdevices links of the ports when Wine starts again.
    wine cmd /c exit >/dev/null 2>&1
    wineserver -w
    echo "$version" >"$stamp"
}
