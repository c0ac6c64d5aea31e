#!/usr/bin/env bash
# Makes the 7z archives that the extraction tests read: make-test-archives.sh 7ZZ OUTPUT_DIR
# 7zz runs only on the build machine, so the archives are made at build time.
set -euo pipefail
sevenzip=$1
out=$2
work="$out/work"
rm -rf "$work"
mkdir -p "$work/src/sub" "$work/src/emptydir" "$work/evil/base/C:"

a() { "$sevenzip" a -bd -bso0 -bsp0 "$@"; }
archived_time="2001-02-03 04:05:06"

cd "$work/src"
printf 'hello from the archive\r\n' > readme.txt
printf 'second file\r\n' > second.txt
head -c 300000 < <(yes "0123456789 line of the text file") > sub/text.txt
# Incompressible and big enough for many progress reports.
mkdir big
head -c 3000000 /dev/urandom > big/random.bin

# Old times, so that an item that kept the archived time shows.
find . -exec touch -d "$archived_time" {} +

a -m0=LZMA2 -mmt=4 "$out/plain.7z.tmp" readme.txt sub emptydir big
a -m0=PPMd "$out/ppmd.7z.tmp" readme.txt sub
a -mf=BCJ2 "$out/bcj2.7z.tmp" readme.txt sub
# Two folders, so the decoder asks for the password twice.
a -ms=off -psecret -mhe=off "$out/encrypted.7z.tmp" readme.txt second.txt
a -psecret -mhe=on "$out/encrypted-headers.7z.tmp" readme.txt

# A small archive whose packed data is damaged, and one whose headers are: the headers of a
# 7z archive are at its end.
a -m0=LZMA2 "$out/small.7z.tmp" readme.txt second.txt
cp "$out/small.7z.tmp" "$out/damaged-data.7z.tmp"
printf '\x55\xaa\x55\xaa\x55\xaa' | dd of="$out/damaged-data.7z.tmp" bs=1 seek=34 conv=notrunc status=none
cp "$out/small.7z.tmp" "$out/damaged-headers.7z.tmp"
size=$(stat -c %s "$out/small.7z.tmp")
printf '\x55\xaa\x55\xaa\x55\xaa' | dd of="$out/damaged-headers.7z.tmp" bs=1 seek=$((size - 20)) conv=notrunc status=none
head -c $(( $(stat -c %s "$out/plain.7z.tmp") / 2 )) "$out/plain.7z.tmp" > "$out/truncated.7z.tmp"

# Names that try to leave the extraction folder: a parent reference, an absolute path and a
# drive letter (-spf keeps the names as given).
cd "$work/evil/base"
printf 'parent\r\n' > ../evil.txt
printf 'absolute\r\n' > "$work/evil/absolute.txt"
printf 'drive\r\n' > C:/evil.txt
printf 'inside\r\n' > inside.txt
find "$work/evil" -exec touch -d "$archived_time" {} +
a -spf "$out/evil.7z.tmp" ../evil.txt "$work/evil/absolute.txt" C:/evil.txt inside.txt

cd "$out"
rm -f small.7z.tmp
for f in *.7z.tmp; do mv -f "$f" "${f%.tmp}"; done
rm -rf "$work"
