#!/usr/bin/env bash
# Installs the Debian packages the build needs when some are missing; with --for-tests also what
# the tests need, with --for-windows what the Windows cross-build and its Wine runs need.
# As root it installs them; otherwise it prints the one command that would, and fails.
set -euo pipefail

# What building and running the program needs: the compiler and Qt, the renderer that draws
# the icons, the writer of the tools' manual pages, and the fonts and Qt's own translations the
# program runs with.
packages=(
    cmake g++ make
    qt6-base-dev
    librsvg2-bin help2man
    fonts-dejavu-core qt6-translations-l10n
)
# What the tests need besides: the style check, the sanitizer and fuzz build, the package check,
# the display, the keyboard, a window manager and the accessibility bus of the end-to-end tests,
# the tracer that kills a start at each file call, Qt's serial module for the test program that
# holds a port as other Qt programs do, and Debian's checks of the package, its AppStream data and
# the licence of every file.
for wanted in "$@"; do
    case "$wanted" in
    --for-tests)
        packages+=(
            clang-format shellcheck
            clang libclang-rt-14-dev
            dpkg-dev file desktop-file-utils libxml2-utils
            xvfb xdotool x11-apps x11-utils libxcb1-dev openbox
            dbus at-spi2-core python3-pyatspi
            strace
            qt6-serialport-dev
            lintian appstream reuse
        )
        ;;
    # The MinGW compiler, Wine, the host Qt tools the kit's build uses, NSIS and zip, and the
    # reader of the programs' resources that checks their manifests.
    --for-windows)
        packages+=(
            g++-mingw-w64-x86-64-posix mingw-w64-tools
            wine wine64 ninja-build dpkg-dev qt6-base-dev-tools
            nsis zip unzip xvfb icoutils
        )
        ;;
    *)
        echo "packages.sh: unknown option $wanted" >&2
        exit 2
        ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages; install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
