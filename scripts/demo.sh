#!/usr/bin/env bash
# Sets up and builds the launcher, packs a sample installer package and runs it under Wine,
# printing what the sample installer received and the launcher's exit code.
#   scripts/demo.sh [launcher options...]      e.g. scripts/demo.sh -qb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -eq 0 ]; then
    bash "$top/scripts/setup.sh"
fi
bash "$top/scripts/build.sh" x86_64
build="$top/build/x86_64"

work="$build/demo"
rm -rf "$work"
mkdir -p "$work/payload/docs"
# The sample installer is the test suite's stub setup program: it writes down how it was
# started and exits with the code it finds in stub_exit_code.txt.
cp "$build/tests/stub/stub_setup.exe" "$work/payload/setup.exe"
echo 3010 > "$work/payload/stub_exit_code.txt"
echo "Sample product files." > "$work/payload/docs/readme.txt"
(cd "$work/payload" && 7zz a -bd -y -mx=9 "$work/payload.7z" . >/dev/null)

cat > "$work/config.txt" <<CFG
; Sample package configuration
[main]
ProductName=Sample Product
SetupFileName=setup.exe
SetupParams=/install "[ExtractDir]docs"
CFG
"$build/host/packsfx/packsfx" --launcher "$build/sfx/jvtsfx.exe" --config "$work/config.txt" \
    --archive "$work/payload.7z" --output "$work/SampleSetup.exe"
echo "package: $work/SampleSetup.exe ($(stat -c %s "$work/SampleSetup.exe") bytes)"

export JVT_STUB_REPORT="$work/installer-report.txt"
# The launcher's windows need a display; without one, a private Xvfb serves this run.
display_wrapper=()
[ -n "${DISPLAY:-}" ] || display_wrapper=(xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp")
"${display_wrapper[@]}" "$build/wine-run.sh" "$build/tests/tools/runexit.exe" \
    "Z:${work//\//\\}\\SampleSetup.exe" "$@" > "$work/runexit.txt" 2>/dev/null </dev/null || true

code=$(sed -n 's/^exit=\([0-9]*\).*/\1/p' "$work/runexit.txt")
echo "launcher exit code: ${code:-unknown}$( [ -n "$code" ] && printf ' (0x%08X)' "$code")"
if [ -f "$JVT_STUB_REPORT" ]; then
    echo "the sample installer reported:"
    sed 's/^/  /' "$JVT_STUB_REPORT"
    # The installer ran in the launcher's extraction folder, which must be gone now.
    folder=$(sed -n 's/^cwd=C:\\//p' "$JVT_STUB_REPORT" | tr '\\' '/')
    if [ -n "$folder" ] && [ -e "$build/wine/prefix/drive_c/$folder" ]; then
        echo "the extraction folder C:\\${folder//\//\\} was left behind"
    else
        echo "the extraction folder was removed"
    fi
else
    echo "the sample installer did not run"
fi
