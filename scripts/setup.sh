#!/usr/bin/env bash
# Brings a fresh Debian 12 machine to the point where the project builds and its tests run:
# packages, the emulated 32-bit Wine, then the dependency builds (cached outside the tree).
# Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "scripts/setup.sh installs packages: run it as root" >&2
    exit 1
fi
bash "$here/setup-packages.sh"
bash "$here/setup-wine32.sh"
bash "$here/setup-deps.sh"
