#!/usr/bin/env bash
# Checks the shipped launcher file: it imports only classic system DLLs (no api-ms-win-* sets
# that older Windows lacks, no MinGW runtime DLLs, none of the DLLs that the launcher loads at
# run time from the system folder only) and leaves room for the archive, which must begin
# within the first 4 MiB of a package.
#   check_launcher_file.sh OBJDUMP LAUNCHER.exe
# Ends with 77 (a skip for CTest) when the launcher has not been built, or fails then where
# every test must run (JVT_NO_SKIPS=1, set by scripts/test.sh).
set -euo pipefail
objdump=$1
launcher=$2
size_limit=$((3 * 1024 * 1024))
if [ ! -f "$launcher" ]; then
    echo "no launcher at $launcher (build that target first)"
    [ "${JVT_NO_SKIPS:-}" = 1 ] && exit 1
    exit 77
fi

imports=$("$objdump" -p "$launcher" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "imports:" $imports
status=0
for dll in $imports; do
    case "$dll" in
        # The last five are loaded at run time from the system folder: an import would be
        # resolved before the launcher can keep the DLLs of its download folder out.
        api-ms-win-*|libstdc++*|libgcc*|libwinpthread*|msi.dll|uxtheme.dll|msftedit.dll|version.dll|mlang.dll)
            echo "unexpected import: $dll" >&2
            status=1 ;;
    esac
done
size=$(stat -c %s "$launcher")
echo "size: $size bytes"
if [ "$size" -gt "$size_limit" ]; then
    echo "the launcher is larger than $size_limit bytes" >&2
    status=1
fi
exit $status
