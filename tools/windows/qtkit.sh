# shellcheck shell=bash
# Sourced by the Windows scripts: the Debian packages they need and the Qt kit for Windows,
# cross-built once from Debian's own qtbase source package and kept outside the checkout,
# keyed by its recipe (configure options, toolchain file, source version).

windows_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
toolchain_file="$windows_dir/mingw-w64-x86_64.cmake"
cache_root="${LEDBOARD_CACHE:-/var/cache/ledboard}"
jobs="${LEDBOARD_JOBS:-$(nproc)}"

# Installs what is missing; as another user prints the command that would.
install_windows_packages() {
    "$windows_dir/../packages.sh" --for-windows
}

# apt-get source needs a deb-src entry; one is made from the machine's Debian entry when none exists.
ensure_debian_sources() {
    local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    if grep -qsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' "${lists[@]}"; then
        return 0
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >/etc/apt/sources.list.d/debian-src.sources
    elif [ -f /etc/apt/sources.list ]; then
        sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list \
            >/etc/apt/sources.list.d/debian-src.list
    else
        echo "No Debian entry to make a deb-src entry from" >&2
        return 1
    fi
    apt-get update -qq
}

qt_configure_options=(
    -release -opensource -confirm-license -qt-host-path /usr
    -nomake tests -nomake examples
    -no-opengl -no-dbus -no-icu -no-openssl
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -no-libjpeg
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent -no-feature-vulkan -no-feature-tabletevent
)

# Sets qt_kit to the kit's folder, building the kit first when the cache has none for this recipe.
ensure_qt_kit() {
    ensure_debian_sources
    local version
    version="$(apt-cache showsrc qt6-base | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
    [ -n "$version" ] || { echo "apt-cache knows no qt6-base source" >&2; return 1; }
    local key
    key="$( { printf '%s\n' "$version" "${qt_configure_options[@]}"; cat "$toolchain_file"; } |
        sha256sum | cut -c1-16)"
    qt_kit="$cache_root/qt-kit-$key"
    # The recipe is written last, so a kit whose build was cut short is never taken for whole.
    [ -f "$qt_kit/recipe.txt" ] && return 0

    echo "Building the Qt kit for Windows from qtbase $version into $qt_kit"
    local work="$cache_root/work-$key"
    rm -rf "$work" "$qt_kit"
    mkdir -p "$work/source" "$work/build" "$qt_kit"
    # The kit keeps its own copy of the toolchain file, so it does not depend on this checkout.
    cp "$toolchain_file" "$qt_kit/mingw-w64-x86_64.cmake"
    (cd "$work/source" && apt-get source -qq "qt6-base=$version" >/dev/null 2>&1)
    local source
    source="$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
    [ -n "$source" ] || { echo "apt-get source qt6-base gave no source folder" >&2; return 1; }
    (
        cd "$work/build"
        "$source/configure" -prefix "$qt_kit" "${qt_configure_options[@]}" -- -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$qt_kit/mingw-w64-x86_64.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    ) >"$work/configure.log" 2>&1 || {
        tail -n 40 "$work/configure.log"
        return 1
    }
    cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || {
        tail -n 40 "$work/build.log"
        return 1
    }
    cmake --install "$work/build" >/dev/null
    { printf 'qtbase %s\n' "$version"; printf '%s\n' "${qt_configure_options[@]}"; } >"$qt_kit/recipe.txt"
    rm -rf "$work"
}
