#!/usr/bin/env bash
# Lets this machine run the shipping 32-bit launcher: its kernel cannot execute 32-bit
# programs, so the 32-bit Wine runs under qemu's user-mode emulation. Idempotent; run as root.
# Every Wine process of a 32-bit run needs QEMU_RESERVED_VA (see cmake/wine-run.sh.in).
set -euo pipefail

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    need_update=1
fi

missing=()
for p in qemu-user wine32:i386; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    [ -z "${need_update:-}" ] || apt-get update -qq
    if ! apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
fi

binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt"
fi
# i386 ELF executables go to qemu-i386; F opens the interpreter now, so it works in any mount
# namespace later.
if [ ! -e "$binfmt/qemu-i386" ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' \
        > "$binfmt/register"
fi
