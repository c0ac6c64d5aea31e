#!/usr/bin/env bash
# Shows a fault of qemu's user-mode emulation, the reason why the 32-bit end-to-end tests run on
# the emulator's CPU model "max,-vaes" (cmake/wine-run.sh.in): 7-Zip's own 32-bit console
# archiver (CPP/7zip/Bundles/Alone, cross-built from the cached 7-Zip sources with the i686
# compiler, as the launcher's 7-Zip code is) tests two small encrypted archives made by Debian's
# 7zz, under the 32-bit Wine with the emulator's default CPU ("max") and with that CPU less VAES;
# native 7zz tests them too.
#   scripts/show-qemu-aes-fault.sh [BUILD_DIR]    (default build/i686: its Wine wrapper and prefix)
# Measured on Debian 12 (qemu 7.2): the default CPU offers VAES, and 7-Zip's 256-bit AES decoder
# then gives "Data Error in encrypted file. Wrong password?" for the second file, and "Cannot open
# encrypted archive" when the headers are encrypted; without VAES both test fine. Each 32-bit run
# takes one to two minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/i686}" && pwd)
password=Secret1
[ -x "$build/wine-run.sh" ] || { echo "no Wine wrapper in $build: run scripts/build.sh i686" >&2; exit 2; }

deps=$(sed -n 's/^JVT_DEPS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
sources=$(sed -n 's/^set(JVT_7ZIP_SOURCE_DIR "\(.*\)")$/\1/p' "${deps:-/var/cache/jvt-deps}/deps.cmake")
work=$build/qemu-fault
archiver=$work/7za/7za.exe
# Built once per build tree with the archiver's own makefile; the sources are only read.
if [ ! -f "$archiver" ]; then
    echo "building 7-Zip's 32-bit console archiver from $sources ..."
    mkdir -p "$work/7za"
    cross=i686-w64-mingw32-
    make -C "$sources/CPP/7zip/Bundles/Alone" -f makefile.gcc -j"$(nproc)" O="$work/7za" IS_MINGW=1 MSYSTEM=1 \
        CC=${cross}gcc-posix CXX=${cross}g++-posix RC=${cross}windres >"$work/7za/build.log" 2>&1 ||
        { echo "building the archiver failed: see $work/7za/build.log" >&2; exit 1; }
fi

# Two files: the fault spares the first blocks, so a one-file archive of a few bytes tests fine.
rm -rf "$work/files" "$work"/*.7z "$work"/*.log
mkdir -p "$work/files"
printf 'hello\n' >"$work/files/a.txt"
seq 1 2000 >"$work/files/b.txt"
(cd "$work/files" && 7zz a -bd -y "-p$password" ../encrypted.7z . >/dev/null &&
    7zz a -bd -y "-p$password" -mhe=on ../encrypted-headers.7z . >/dev/null)

# name, QEMU_CPU ("max" is the emulator's default; the wrapper's own default is "max,-vaes"),
# 7za arguments. The runs go side by side.
cases=(
    "default-cpu::max:t -p$password encrypted.7z"
    "default-cpu-one-thread::max:t -p$password -mmt1 encrypted.7z"
    "default-cpu-headers::max:t -p$password encrypted-headers.7z"
    "no-vaes::max,-vaes:t -p$password encrypted.7z"
    "no-vaes-headers::max,-vaes:t -p$password encrypted-headers.7z"
    "no-vaes-wrong-password::max,-vaes:t -pWrong1 encrypted.7z"
)
echo "testing under the emulated 32-bit Wine (${#cases[@]} runs side by side) ..."
cd "$work"
for entry in "${cases[@]}"; do
    name=${entry%%::*}
    rest=${entry#*::}
    cpu=${rest%%:*}
    read -r -a args <<<"${rest#*:}"
    (
        started=$SECONDS
        status=0
        export QEMU_CPU=$cpu
        # A run that hangs is ended: the emulator's faults include hangs.
        timeout -k 10 900 "$build/wine-run.sh" "$archiver" "${args[@]}" >"$name.log" 2>&1 </dev/null || status=$?
        echo "exit code $status after $((SECONDS - started)) s" >>"$name.log"
    ) &
done
wait

report() {
    grep -a -E "Everything is Ok|ERROR|Wrong password|Cannot open|Can't open|Sub items Errors|qemu:|wine:|exit code" "$1" |
        sed 's/^/    /'
}
for entry in "${cases[@]}"; do
    name=${entry%%::*}
    rest=${entry#*::}
    cpu=${rest%%:*}
    echo "== $name: QEMU_CPU=$cpu 7za ${rest#*:}"
    report "$work/$name.log"
done
for archive in encrypted.7z encrypted-headers.7z; do
    echo "== native 7zz t -p$password $archive"
    7zz t "-p$password" "$archive" >"native-$archive.log" 2>&1 || true
    report "native-$archive.log"
done
echo "(full output in $work)"
