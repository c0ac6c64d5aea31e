#!/usr/bin/env bash
# Sets the machine up, builds both targets and runs every test: the whole suite on x86_64 and,
# at the same time, the shipping set on the 32-bit build (under emulation, mostly waiting on
# one core).
#   scripts/test.sh            everything
#   scripts/test.sh -L unit    only what ctest selects with these arguments
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
phase() { echo "== $1 ($((SECONDS - started)) s)"; }

if [ "$(id -u)" -eq 0 ]; then
    phase "set-up"
    bash "$top/scripts/setup.sh"
fi
# The 64-bit build first: the 32-bit tests use its helper programs.
phase "build x86_64"
bash "$top/scripts/build.sh" x86_64
phase "build i686"
bash "$top/scripts/build.sh" i686

# One X server for the whole run: the launcher's windows need a display, and the programs of a
# Wine prefix share the desktop whose explorer lives on it (cmake/wine-run.sh.in).
display=
xvfb_pid=
i686_pid=
cleanup() {
    [ -z "$i686_pid" ] || kill "$i686_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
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
export DISPLAY=$display
# What CI runs must check everything: a test that would skip for something this machine lacks
# (a file system it cannot mount, the other build, a folder link) fails instead and says why.
export JVT_NO_SKIPS=${JVT_NO_SKIPS:-1}

jobs=${JVT_TEST_JOBS:-$(nproc)}
phase "tests"
i686_log="$top/build/i686/ctest.log"
(cd "$top/build/i686" && ctest --output-on-failure -j "$jobs" "$@") > "$i686_log" 2>&1 &
i686_pid=$!
status=0
(cd "$top/build/x86_64" && ctest --output-on-failure -j "$jobs" "$@") || status=$?
i686_status=0
wait "$i686_pid" || i686_status=$?
i686_pid=
phase "tests of the 32-bit build"
cat "$i686_log"
phase "done"
[ "$status" -eq 0 ] && [ "$i686_status" -eq 0 ]
