#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent; run as root.
set -euo pipefail

SRC_LIST=/etc/apt/sources.list.d/jvt-deb-src.sources

# A deb-src entry with the same URIs and suites as the main archive's entry, so that
# "apt-get source" can fetch boost1.81, 7zip and googletest.
if [ ! -f "$SRC_LIST" ]; then
    main_sources=/etc/apt/sources.list.d/debian.sources
    uris=$(awk '/^URIs:/ {print $2; exit}' "$main_sources" 2>/dev/null || true)
    suites=$(awk '/^Suites:/ {$1=""; sub(/^ /,""); print; exit}' "$main_sources" 2>/dev/null || true)
    : "${uris:=http://deb.debian.org/debian}"
    : "${suites:=bookworm bookworm-updates}"
    cat > "$SRC_LIST" <<SRC
Types: deb-src
URIs: $uris
Suites: $suites
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
fi

packages=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
    cmake ninja-build make dpkg-dev
    wine64 xvfb xauth xdotool x11-apps imagemagick fonts-wine
    7zip msitools wixl osslsigncode openssl libssl-dev
    googletest g++ pkg-config locales
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ] || [ -n "${need_update:-}" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    if [ "${#missing[@]}" -gt 0 ]; then
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
fi

# Locales the tests switch the launcher's language with (Wine takes the user's language from
# them; a locale that is not generated silently becomes en-US).
locales=(en_US de_DE de_AT zh_HK en_AU)
if command -v locale-gen >/dev/null; then
    changed=
    for name in "${locales[@]}"; do
        loc="$name.UTF-8 UTF-8"
        if ! grep -q "^${loc}$" /etc/locale.gen 2>/dev/null; then
            echo "$loc" >> /etc/locale.gen
            changed=1
        fi
    done
    available=$(locale -a 2>/dev/null || true)
    for name in "${locales[@]}"; do
        grep -qix "$name.utf8" <<<"$available" || changed=1
    done
    if [ -n "$changed" ]; then
        locale-gen >/dev/null
    fi
fi
