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

# Exports WINEPATH: the folders of Qt's DLLs (the kit of ensure_qt_kit) and of the compiler's run
# time, where the Windows programs built here find them.
export_wine_dll_path() {
    local folders=("$qt_kit/bin"
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
    WINEPATH="$(printf 'Z:%s;' "${folders[@]}")"
    WINEPATH="${WINEPATH//\//\\}"
    export WINEPATH
}

# Starts a private Xvfb on the first free display, its process in xvfb and its messages in the
# file given, and exports DISPLAY: Wine's windows need one even when Qt draws offscreen. False
# when it does not start within ten seconds.
start_private_display() {
    local log=$1
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$log.fd" >"$log" 2>&1 &
    # shellcheck disable=SC2034 # the caller stops it when it ends
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$log.fd" ] && break
        sleep 0.1
    done
    [ -s "$log.fd" ] || return 1
    DISPLAY=":$(<"$log.fd")"
    export DISPLAY
}
