#!/usr/bin/env bash
# What Explorer, Properties and Settings → Apps read from the Windows programs and the installer,
# as Windows reads them from their resources: the program's own icon, drawn from its SVG, and the
# version information of the project's one version. And what the folder tells its user: the
# licences and notices of everything in it, and a README in Windows' own line ends.
# Arguments: ledboard-win64.zip, ledboard-setup.exe, the version, ledboard.svg, the Qt kit's
# recipe.txt, the project's licence text.
set -euo pipefail
zip=$1 setup=$2 version=$3 svg=$4 recipe=$5 licence=$6
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ledboard-resources.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unzip -q "$zip" -d "$scratch/zip"
folder=$scratch/zip/ledboard
for program in ledboard.exe ledboard-send.exe; do
    [ -f "$folder/$program" ] || fail "no $program in $zip"
done

# The icon as Windows keeps it: each image a resource of its own, listed by the group.
icon_images() {
    local program=$1 name
    mkdir -p "$scratch/images"
    rm -f "$scratch/images"/*
    for name in $(wrestool --list --type=3 "$program" | sed -nE 's/.*--name=([0-9]+).*/\1/p'); do
        wrestool --extract --raw --type=3 --name="$name" "$program" >"$scratch/images/$name"
    done
    (cd "$scratch/images" && sha256sum -- * | cut -d' ' -f1 | sort)
}

# The version resource's fixed file and product versions and its strings, as KEY=VALUE lines.
version_info() {
    wrestool --extract --raw --type=16 "$1" >"$scratch/version.res" || return 1
    python3 - "$scratch/version.res" <<'PYTHON'
import struct
import sys

data = open(sys.argv[1], "rb").read()


def aligned(offset):
    return (offset + 3) & ~3


def block(offset):
    """A VS_VERSIONINFO-style block: its key, its value bytes, its children and its end."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = aligned(key_end + 2)
    # Text values count their length in characters, binary ones in bytes.
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[value_start:value_start + value_bytes]
    children = []
    child = aligned(value_start + value_bytes)
    while child < end:
        children.append(block(child))
        child = aligned(child + struct.unpack_from("<H", data, child)[0])
    return key, kind, value, children


key, _, fixed, children = block(0)
if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
    sys.exit("not a version resource")
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", fixed, 8)


def dotted(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


print("fixed:FileVersion=" + dotted(file_ms, file_ls))
print("fixed:ProductVersion=" + dotted(product_ms, product_ls))
for name, _, _, tables in children:
    if name != "StringFileInfo":
        continue
    for _, _, _, strings in tables:
        for string, _, value, _ in strings:
            print("%s=%s" % (string, value.decode("utf-16-le").rstrip("\0")))
PYTHON
}

# One value of the version information, or fails naming the program.
value_of() {
    local info=$1 key=$2
    sed -n "s/^$key=//p" <<<"$info" | head -n 1
}

check_version() {
    local program=$1 description_wanted=$2 info name
    name=$(basename "$program")
    info=$(version_info "$program") || fail "$name: no version information"
    [ "$(value_of "$info" fixed:FileVersion)" = "$version.0" ] || fail "$name: file version: $info"
    [ "$(value_of "$info" fixed:ProductVersion)" = "$version.0" ] || fail "$name: product version: $info"
    [ "$(value_of "$info" FileVersion)" = "$version" ] || fail "$name: FileVersion: $info"
    [ "$(value_of "$info" ProductVersion)" = "$version" ] || fail "$name: ProductVersion: $info"
    [ "$(value_of "$info" ProductName)" = ledboard ] || fail "$name: ProductName: $info"
    [ "$(value_of "$info" OriginalFilename)" = "$name" ] || fail "$name: OriginalFilename: $info"
    [[ "$(value_of "$info" LegalCopyright)" == *"ledboard developers"*GPL-3.0-or-later* ]] ||
        fail "$name: LegalCopyright: $info"
    [[ "$(value_of "$info" FileDescription)" == *"$description_wanted"* ]] ||
        fail "$name: FileDescription: $info"
    echo "PASS: $name is version $version: $(value_of "$info" FileDescription)"
}

# The icon: the sizes Windows picks from, the largest the SVG's own drawing.
rsvg-convert --width=256 --height=256 --format=png --output="$scratch/drawn-256.png" "$svg"
for program in "$folder/ledboard.exe" "$folder/ledboard-send.exe"; do
    name=$(basename "$program")
    wrestool --extract --type=14 "$program" >"$scratch/$name.ico" 2>/dev/null ||
        fail "$name: no icon"
    [ -s "$scratch/$name.ico" ] || fail "$name: no icon"
    sizes=$(icotool --list "$scratch/$name.ico" | sed -nE 's/.*--width=([0-9]+).*/\1/p' | sort -n | xargs)
    [ "$sizes" = "16 24 32 48 64 256" ] || fail "$name: the icon has the sizes $sizes"
    icotool --extract --width=256 --output="$scratch/$name-256.png" "$scratch/$name.ico"
    cmp -s "$scratch/drawn-256.png" "$scratch/$name-256.png" ||
        fail "$name: its 256-pixel icon is not packaging/ledboard.svg's drawing"
    echo "PASS: $name carries the program's icon ($sizes)"
done
check_version "$folder/ledboard.exe" "LED board"
check_version "$folder/ledboard-send.exe" "ledboard-send"

# The installer and its uninstaller show the program's icon, not NSIS's own.
[ "$(icon_images "$setup")" = "$(icon_images "$folder/ledboard.exe")" ] ||
    fail "the installer's icon is not the program's"
echo "PASS: the installer carries the program's icon"
check_version "$setup" "setup"

# The licences: the program's own, Qt's with the source it was built from, the run-time's notices.
for file in ledboard-GPL-3.0-or-later.txt Qt-LGPL-3.0.txt Qt-source.txt Qt-copyright.txt; do
    [ -s "$folder/licenses/$file" ] || fail "no licenses\\$file"
done
tr -d '\r' <"$folder/licenses/ledboard-GPL-3.0-or-later.txt" | cmp -s - "$licence" ||
    fail "licenses\\ledboard-GPL-3.0-or-later.txt is not the project's licence"
for line in 'GNU LESSER GENERAL PUBLIC LICENSE' 'Version 3, 29 June 2007'; do
    grep -qF "$line" "$folder/licenses/Qt-LGPL-3.0.txt" ||
        fail "licenses\\Qt-LGPL-3.0.txt is not the LGPL-3.0"
done
qt_version=$(sed -n '1s/^qtbase //p' "$recipe")
[ -n "$qt_version" ] || fail "$recipe names no qtbase version"
for line in "qt6-base, version $qt_version" "https://snapshot.debian.org/package/qt6-base/$qt_version/"; do
    grep -qF "$line" "$folder/licenses/Qt-source.txt" ||
        fail "licenses\\Qt-source.txt does not name qt6-base $qt_version: $(cat "$folder/licenses/Qt-source.txt")"
done
grep -q '^Source: .*qt' "$folder/licenses/Qt-copyright.txt" || fail "licenses\\Qt-copyright.txt is not Qt's"
# Each run-time library beside the programs, named in a notice with its licence.
grep -lq 'GCC RUNTIME LIBRARY EXCEPTION' "$folder"/licenses/MinGW-*.txt ||
    fail "no notice gives the GCC Runtime Library Exception of libstdc++ and libgcc"
grep -lq 'winpthreads' "$folder"/licenses/MinGW-*.txt || fail "no notice covers libwinpthread"
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -f "$folder/$runtime" ] || fail "no $runtime in the folder"
done
# Every text in the folder is in Windows' line ends, whole.
while IFS= read -r -d '' text; do
    if grep -qv $'\r$' "$text"; then
        fail "${text#"$folder"/} has lines without CR LF"
    fi
done < <(find "$folder" -name '*.txt' -print0)
echo "PASS: the licences and notices are in licenses\\"

# The README is for a Windows user: plain text, on what that user meets.
readme=$folder/README.txt
if grep -nE '```|\]\(|^\|.*\|$|^#' "$readme" >&2; then
    fail "README.txt has Markdown in it (above)"
fi
for topic in 'ledboard-setup.exe' 'SmartScreen' 'Run anyway' '%USERPROFILE%\Documents' \
    'tarvsetup.txt' 'isimler.txt' 'Device Manager' 'schtasks /Create' 'licenses'; do
    grep -qF "$topic" "$readme" || fail "README.txt says nothing of $topic"
done
if awk 'length($0) > 81 { exit 1 }' "$readme"; then :; else fail "README.txt has lines over 80 columns"; fi
echo "PASS: README.txt is a plain-text README for Windows"
