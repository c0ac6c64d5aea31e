#!/usr/bin/env bash
# Sets the machine up, builds both targets and runs every test (x86_64 under Wine).
#   scripts/test.sh            everything
#   scripts/test.sh -L unit    only what ctest selects with these arguments
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -eq 0 ]; then
    bash "$top/scripts/setup.sh"
fi
# The 32-bit build is the shipping one; this kernel cannot run it, so it only has to build.
bash "$top/scripts/build.sh" i686
bash "$top/scripts/build.sh" x86_64

# One X server for the whole run: the launcher's windows need a display.
display=
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if kill -0 "$xvfb_pid" 2>/dev/null; then display=":$n"; break; fi
    xvfb_pid=
done
[ -n "$display" ] || { echo "could not start Xvfb" >&2; exit 1; }
export DISPLAY=$display JVT_USE_DISPLAY=1

cd "$top/build/x86_64"
ctest --output-on-failure -j "${JVT_TEST_JOBS:-4}" "$@"
