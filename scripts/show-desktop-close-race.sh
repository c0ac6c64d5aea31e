#!/usr/bin/env bash
# Shows Wine closing a desktop under a program that still uses it, the fault that made the
# launcher's first window fail with "invalid window handle" (1400) in the tests, and that the
# wrapper's desktop holder (JVT_DESKTOP_HOLDER, runexit --hold-desktop) removes.
#
# Wine 8's server closes a desktop one second after a thread leaves it when the desktop then has
# as many users as its explorer has threads. An explorer thread that ends is still counted among
# the explorer's threads at that moment, so when one of the threads that served a shell call
# ends while a single thread of another program is on the desktop, that program counts for
# nobody: the desktop closes under it (its name is taken away, its explorer ends, and with it
# the desktop's window and the shell's window list).
#
# Each round starts the prefix afresh and runs, through the build tree's Wine wrapper, as a unit
# test program is run: one program (scripts/desktop-close-race.c) that stays on the desktop with
# one thread and makes a window every 100 ms for ROUND_MS, and beside it CALLERS short programs
# one after another, each as the last one has left (a pause of 1.5 s, longer than the server's
# one second): each makes a window and a shell call, as the launcher does, and ends. The script
# counts how every program ended: made its windows, found its desktop closed under it, a window
# that failed (1400 and others), or a run that ended without a word (the wrapper's exit code 1
# with no output).
#   scripts/show-desktop-close-race.sh [--rounds N] [--callers K] [--round-ms MS] [--without-hold] [BUILD_DIR]
#     defaults: 20 rounds, 4 callers, 12000 ms; build/x86_64 (its wrapper, runexit and prefix)
#     --without-hold  runs the programs as the wrapper did before it held the desktop
# Run it beside load to see it as a busy CI machine does, e.g.
#   taskset -c 0,1 bash -c 'while :; do :; done' & taskset -c 0,1 scripts/show-desktop-close-race.sh
# It uses a copy of the tree's prefix of its own (BUILD_DIR/desktop-race) and the caller's X
# display, or an Xvfb of its own when DISPLAY is not set.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=20
callers=4
round_ms=12000
hold=1
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --callers) callers=$2; shift 2 ;;
        --round-ms) round_ms=$2; shift 2 ;;
        --without-hold) hold=0; shift ;;
        -*) sed -n '21,24p' "$0" >&2; exit 2 ;;
        *) break ;;
    esac
done
build=$(cd "${1:-$top/build/x86_64}" && pwd)
wrapper=$build/wine-run.sh
runexit=$build/tests/tools/runexit.exe
template=$build/wine/prefix-template
for needed in "$wrapper" "$runexit" "$template"; do
    [ -e "$needed" ] || { echo "$needed is missing: build the tree and run its tests once" >&2; exit 2; }
done

work=$build/desktop-race
prefix=$work/prefix
probe=$work/desktop-close-race.exe
mkdir -p "$work"
source=$top/scripts/desktop-close-race.c
if [ ! -f "$probe" ] || [ "$source" -nt "$probe" ]; then
    x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -Wall -static -municode -o "$probe" "$source" -lole32 -loleaut32 -luuid
fi

xvfb=
cleanup() {
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 200 249); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
        if kill -0 "$xvfb" 2>/dev/null; then export DISPLAY=":$n"; break; fi
        xvfb=
    done
    [ -n "${DISPLAY:-}" ] || { echo "could not start Xvfb" >&2; exit 1; }
fi

# A copy of the tree's pristine prefix; the profile folders' links keep pointing into the tree's
# home, which nothing here writes to.
if [ ! -d "$prefix/drive_c" ]; then
    rm -rf "$prefix" "$prefix-home"
    cp -a "$template" "$prefix"
    mkdir -p "$prefix-home"
fi
export JVT_WINE_RUN_PREFIX=$prefix
if [ "$hold" = 1 ]; then export JVT_DESKTOP_HOLDER=$runexit; else unset JVT_DESKTOP_HOLDER; fi

# One program through the wrapper; its output and how it ended in LOG and LOG.outcome.
run_program() {
    local log=$1 status=0
    shift
    "$wrapper" "$probe" "$@" </dev/null >"$log" 2>&1 || status=$?
    local outcome
    if [ "$status" -eq 0 ]; then
        outcome="made its windows"
    elif grep -q "desktop was closed under this program" "$log"; then
        outcome="found its desktop closed under it"
    elif grep -q "CreateWindowExW failed: error 1400" "$log"; then
        outcome="window failed with 1400"
    elif grep -q "CreateWindowExW failed" "$log"; then
        outcome="window failed: $(grep -o 'error [0-9]*' "$log" | head -1)"
    elif [ "$status" -eq 1 ] && [ ! -s "$log" ]; then
        outcome="ended without a word (exit code 1)"
    else
        outcome="other: exit code $status"
    fi
    echo "$outcome" >"$log.outcome"
}

rm -f "$work"/*.log "$work"/*.outcome
echo "$rounds rounds: one program on the desktop for $round_ms ms, $callers short programs beside it;" \
    "$([ "$hold" = 1 ] && echo "the wrapper holds the desktop" || echo "without the desktop holder") (logs in $work)"
for round in $(seq 1 "$rounds"); do
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
    # The desktop ready first, as the tests find it: runexit starts its explorer.
    "$wrapper" "$runexit" --prepare-desktop </dev/null >/dev/null 2>&1 || true
    run_program "$work/round$round-long.log" "$round_ms" &
    long=$!
    for caller in $(seq 1 "$callers"); do
        sleep 1.5
        run_program "$work/round$round-caller$caller.log" 0
    done
    wait "$long"
done

printf '\n%-40s %9s %9s\n' outcome "long ones" callers
for outcome in "made its windows" "found its desktop closed under it" "window failed with 1400" \
    "ended without a word (exit code 1)"; do
    printf '%-40s %9d %9d\n' "$outcome" "$(cat "$work"/*-long.log.outcome | grep -cxF "$outcome" || true)" \
        "$(cat "$work"/*-caller*.log.outcome | grep -cxF "$outcome" || true)"
done
others=$(cat "$work"/*.outcome | grep -vxF -e "made its windows" -e "found its desktop closed under it" \
    -e "window failed with 1400" -e "ended without a word (exit code 1)" || true)
[ -z "$others" ] || { echo "others:"; echo "$others" | sort | uniq -c; }
