#!/usr/bin/env bash
# Every program of the Windows folder carries its application manifest, as Windows reads it from
# the program's RT_MANIFEST resource: the Windows versions it was made for, no elevation, the DPI
# awareness Qt itself asks for, and long paths.
# Arguments: ledboard-win64.zip (the folder as it ships), then further programs as built.
set -euo pipefail
zip=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ledboard-manifests.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unzip -q "$zip" -d "$scratch/folder"
programs=()
while IFS= read -r -d '' program; do
    programs+=("$program")
done < <(find "$scratch/folder" -type f -iname '*.exe' -print0)
[ ${#programs[@]} -gt 0 ] || fail "no program in $zip"
programs+=("$@")

for program in "${programs[@]}"; do
    name=$(basename "$program")
    wrestool --extract --raw --type=24 --name=1 "$program" >"$scratch/manifest.xml" 2>/dev/null ||
        fail "$name: no manifest resource"
    [ -s "$scratch/manifest.xml" ] || fail "$name: no manifest resource"
    python3 - "$name" "$scratch/manifest.xml" <<'PYTHON' || exit 1
import sys
import xml.etree.ElementTree as tree

name, path = sys.argv[1:]
v1 = "{urn:schemas-microsoft-com:asm.v1}"
v3 = "{urn:schemas-microsoft-com:asm.v3}"
compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
settings2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
settings2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
windows10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

root = tree.parse(path).getroot()
failures = []
if root.tag != v1 + "assembly":
    failures.append("the manifest is a %s" % root.tag)
levels = [element.get("level") for element in root.iter(v3 + "requestedExecutionLevel")]
if levels != ["asInvoker"]:
    failures.append("execution level %r" % levels)
systems = [element.get("Id") for element in root.iter(compatibility + "supportedOS")]
if windows10 not in systems:
    failures.append("supported systems %r, not Windows 10 and 11" % systems)


def setting(tag):
    return [(element.text or "").strip() for element in root.iter(tag)]


if setting(settings2016 + "dpiAwareness") != ["PerMonitorV2"]:
    failures.append("DPI awareness %r" % setting(settings2016 + "dpiAwareness"))
if setting(settings2005 + "dpiAware") != ["true/pm"]:
    failures.append("dpiAware %r" % setting(settings2005 + "dpiAware"))
if setting(settings2016 + "longPathAware") != ["true"]:
    failures.append("longPathAware %r" % setting(settings2016 + "longPathAware"))
for failure in failures:
    print("FAIL: %s: %s" % (name, failure), file=sys.stderr)
sys.exit(1 if failures else 0)
PYTHON
    echo "PASS: $name carries its manifest"
done
