#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it into a scratch root, checks what it holds and
# what it depends on, checks it as Debian's lintian does, then starts the unpacked program the way
# the desktop menu does and waits for it to create its two files in the home folder.
# Usage: tst_package.sh CPACK BUILD_DIR README VERSION PROGRAM...
# BUILD_DIR is a Release tree, as the package is built.
set -euo pipefail
cpack=$1 build=$2 readme=$3 version=$4
shift 4
programs=("$@")

scratch=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the package"
fi
arch=$(dpkg --print-architecture)
deb=$scratch/out/ledboard_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(cd "$scratch/out" && echo *.deb)"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = ledboard ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
for name in Maintainer Section Description; do
    [ -n "$(field "$name")" ] || fail "no $name field"
done

root=$scratch/root
dpkg -x "$deb" "$root"

# Exactly these files: nothing from the tests or the libraries may slip in.
metainfo=usr/share/metainfo/example.c_seed_630bbde7.ledboard.metainfo.xml
expected=(
    usr/share/applications/ledboard.desktop
    usr/share/doc/ledboard/README.md
    usr/share/doc/ledboard/changelog.gz
    usr/share/doc/ledboard/copyright
    "$metainfo"
    usr/share/doc/ledboard/docs/main-window.png
    usr/share/doc/ledboard/docs/simulator.png
    usr/share/icons/hicolor/scalable/apps/ledboard.svg
)
icon_sizes=(16 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/ledboard.png")
done
for program in "${programs[@]}"; do
    expected+=("usr/bin/$program" "usr/share/man/man1/$program.1.gz")
done
diff -u <(printf '%s\n' "${expected[@]}" | sort) \
    <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) ||
    fail "the package holds other files than expected (- expected, + found)"

for program in "${programs[@]}"; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
cmp "$readme" "$root/usr/share/doc/ledboard/README.md" || fail "the installed README differs"
# The packaged ledboard-send reads a board file without a display and loads no widget library,
# so it runs from cron and services.
send=$root/usr/bin/ledboard-send
! ldd "$send" | grep -E 'libQt6(Widgets|Gui)' || fail "ledboard-send loads a widget library"
printf '   1234\r\n0000005\r\n' >"$scratch/board.led"
first=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY "$send" --frames board.led | head -n 1)
[ "$first" = "0d 0b 30 30 2f 2f 2f 31 32 33 34 30 30 30 30 30 30 35 0a" ] ||
    fail "the packaged ledboard-send printed '$first' as the first frame"
# Every picture and file the README links beside it is installed with it.
while IFS= read -r target; do
    [ -f "$root/usr/share/doc/ledboard/$target" ] || fail "the README links $target, not installed"
done < <(grep -oE '\]\([^)#:]+\)' "$readme" | sed -E 's/^\]\((.*)\)$/\1/')
desktop=$root/usr/share/applications/ledboard.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = ledboard ] || fail "the desktop entry names icon '$icon'"
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is not well-formed"
# Each fixed-size icon is a PNG of its folder's size, with transparency for the desktop's ground.
for size in "${icon_sizes[@]}"; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    kind=$(file --brief "$png")
    [[ "$kind" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
        fail "${size}x${size}/apps/$icon.png is: $kind"
done
# The changelog is Debian's format, its newest entry the package's version.
gzip -dc "$root/usr/share/doc/ledboard/changelog.gz" >"$scratch/changelog"
logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version) || fail "the changelog does not parse"
[ "$logged" = "$version" ] || fail "the changelog's newest entry is $logged, the package $version"
# The copyright file is machine-readable and points at the licence text every Debian system has.
copyright=$root/usr/share/doc/ledboard/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file names no GPL-3 text"
# The AppStream data is valid, names the packaged desktop entry and has this version's release.
appstreamcli validate --no-net "$root/$metainfo" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
launchable=$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$root/$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the metainfo launches '$launchable'"
xmllint --xpath "//releases/release[@version='$version']" "$root/$metainfo" >/dev/null 2>&1 ||
    fail "the metainfo has no release $version"

# Every program has its manual page, free of the formatter's warnings, with a NAME line that says
# what the program does; a tool's page describes each option its --help lists.
for program in "${programs[@]}"; do
    page=$root/usr/share/man/man1/$program.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program.1: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null >"$scratch/$program.txt"
    grep -A1 -x 'NAME' "$scratch/$program.txt" | grep -qE "^ +$program +- +[a-z]" ||
        fail "$program.1 has no NAME line: $(head -n 5 "$scratch/$program.txt")"
    [ "$program" = ledboard ] && continue
    options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --help |
        grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+$')
    [ -n "$options" ] || fail "$program --help lists no options"
    for option in $options; do
        grep -qE -- "^ +(-[a-z], )?$option([ =[,]|$)" "$scratch/$program.txt" ||
            fail "$program.1 does not describe $option"
    done
done

# The hardening Debian's own packages have: every program bound at start with a read-only table
# of library addresses and stack guards, and checked string and memory calls wherever the compiler
# knows the size of the buffer (in the tool that prints with fprintf, at least).
fortified=
for program in "${programs[@]}"; do
    binary=$root/usr/bin/$program
    readelf --dynamic "$binary" | grep -qE '\(FLAGS(_1)?\).*\bNOW\b' || fail "$program is not bound at start"
    readelf --program-headers "$binary" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
    symbols=$(readelf --dyn-syms --wide "$binary")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack guard"
    fortified+=$(grep -oE '__[a-z]+_chk\b' <<<"$symbols" || true)
done
[ -n "$fortified" ] || fail "no program calls a checked function (built as $(sed -n \
    's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt"), not Release?)"

# lintian finds no error and no warning; the pedantic and informational tags left are exactly the
# ones the README lists with their reasons.
lintian --pedantic --display-info --fail-on none "$deb" 2>"$scratch/lintian.err" >"$scratch/lintian.log" ||
    { cat "$scratch/lintian.err" >&2; fail "lintian did not run"; }
if grep -E '^[EW]: ' "$scratch/lintian.log" >&2; then
    fail "lintian reports the errors or warnings above"
fi
found=$(sed -nE 's/^[IPX]: ledboard: ([a-z0-9-]+).*/\1/p' "$scratch/lintian.log" | sort -u)
listed=$(awk '/^\| lintian tag \|/ { table = 1; next } table && !/^\|/ { exit }
    table { if (match($0, /^\| `[a-z0-9-]+`/)) print substr($0, 4, RLENGTH - 4) }' "$readme" | sort -u)
diff -u --label "listed in the README" <(printf '%s' "$listed") --label "lintian" <(printf '%s' "$found") >&2 ||
    fail "lintian's remaining tags are not the ones the README lists: $(cat "$scratch/lintian.log")"

# Qt's translations make its dialogs speak the user's language and its GTK theme brings the
# desktop's own file dialogs; the program runs without either.
recommends=$(field Recommends)
grep -qw qt6-translations-l10n <<<"$recommends" || fail "Recommends lacks qt6-translations-l10n: '$recommends'"
grep -qw qt6-gtk-platformtheme <<<"$recommends" || fail "Recommends lacks qt6-gtk-platformtheme: '$recommends'"

# Depends must name the package of every library a program links directly.
depends=$(field Depends)
depended=$(sed 's/(.*)//; s/[[:space:]]//g' <<<"${depends//[,|]/$'\n'}" | sort -u)
packageOf() {
    local path=$1 candidate
    # Debian registers some libraries under /lib, others under /usr/lib; both name the same file.
    for candidate in "$path" "${path#/usr}" "/usr${path#/usr}"; do
        dpkg-query --search "$candidate" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return
    done
    return 1
}
checked=0
for program in "${programs[@]}"; do
    binary=$root/usr/bin/$program
    resolved=$(ldd "$binary")
    while read -r library; do
        path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")
        [ -n "$path" ] || fail "$program: $library is not found on this machine"
        package=$(packageOf "$path") || fail "$program: no package holds $path"
        grep -qx "$package" <<<"$depended" || fail "Depends lacks $package ($library): $depends"
        checked=$((checked + 1))
    done < <(readelf --dynamic "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
[ "$checked" -gt 0 ] || fail "found no linked libraries to check"
grep -qx libqt6widgets6 <<<"$depended" || fail "Depends lacks libqt6widgets6: $depends"

# Started from the menu in an empty home folder, it creates its default files there, whatever
# folder the launcher itself was in. A desktop entry's quoting is a subset of the shell's, so the
# shell runs its Exec line as a launcher would.
command=$(sed -n 's/^Exec=//p' "$desktop")
home=$scratch/home
elsewhere=$scratch/elsewhere
mkdir "$home" "$elsewhere"
(
    cd "$elsewhere"
    export HOME=$home PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen
    eval "exec $command"
) >"$scratch/run.log" 2>&1 &
pid=$!

printf '1\r\n1\r\n' >"$scratch/tarvsetup.expected"
printf '1\r\n%.0s' {1..10} >"$scratch/isimler.expected"
created() {
    cmp -s "$scratch/tarvsetup.expected" "$home/tarvsetup.txt" &&
        cmp -s "$scratch/isimler.expected" "$home/isimler.txt"
}
for _ in $(seq 100); do
    created && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null; then
    cat "$scratch/run.log" >&2
    fail "the program ended on its own"
fi
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/bin/ledboard" ] ||
    fail "the desktop entry started $(readlink "/proc/$pid/exe"), not the packaged ledboard"
cmp "$scratch/tarvsetup.expected" "$home/tarvsetup.txt" || fail "tarvsetup.txt is wrong or missing"
cmp "$scratch/isimler.expected" "$home/isimler.txt" || fail "isimler.txt is wrong or missing"
[ -z "$(ls -A "$elsewhere")" ] || fail "files were created outside the home folder: $(ls -A "$elsewhere")"
echo "PASS: $(basename "$deb"), Depends: $depends"
