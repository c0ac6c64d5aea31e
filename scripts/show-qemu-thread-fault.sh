#!/usr/bin/env bash
# Shows a fault of qemu's user-mode emulation, the reason why the 32-bit end-to-end set answers
# a password rightly only for an archive without filters: scripts/qemu-thread-start-fault.c (a
# worker thread asks the UI thread for a modal dialog with an edit box through SendMessage, then
# starts three threads) runs RUNS times under the 32-bit Wine with its threads started back to
# back, RUNS times with each thread started once the previous one runs, and RUNS times as a
# 64-bit build, then prints how many runs passed.
#   scripts/show-qemu-thread-fault.sh [--runs RUNS] [--jobs JOBS] [--timeout SECONDS] [BUILD_DIR]
#     defaults: 8 runs of each, 4 runs side by side, 300 s for each run; build/i686 (its Wine
#     wrapper and prefix, and its "qemu-fault" folder for the programs and logs)
# Measured on Debian 12 (qemu 7.2, QEMU_CPU "max,-vaes" as the wrapper sets by default), three
# times 8 runs of each: every 32-bit back-to-back run failed (mostly a qemu segmentation fault
# with exit 0; also "stack smashing detected", exception c000001d, a hang), every run of the
# other two variants passed. A run that does not end within its time counts as a failure (a
# hang). Each 32-bit run takes about a minute.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=8
jobs=4
timeout_s=300
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --timeout) timeout_s=$2; shift 2 ;;
        -*) sed -n '8,10p' "$0" >&2; exit 2 ;;
        *) break ;;
    esac
done
build=$(cd "${1:-$top/build/i686}" && pwd)
[ -x "$build/wine-run.sh" ] || { echo "no Wine wrapper in $build: run scripts/build.sh i686" >&2; exit 2; }

source=$top/scripts/qemu-thread-start-fault.c
work=$build/qemu-fault/threads
mkdir -p "$work"
for arch in i686 x86_64; do
    program=$work/probe-$arch.exe
    if [ ! -f "$program" ] || [ "$source" -nt "$program" ]; then
        "$arch-w64-mingw32-gcc-posix" -std=c11 -O2 -Wall -static -o "$program" "$source"
    fi
done

# name:program:argument
cases=(
    "32-bit, threads back to back:probe-i686.exe:back-to-back"
    "32-bit, each after the previous runs:probe-i686.exe:one-after-another"
    "64-bit, threads back to back:probe-x86_64.exe:back-to-back"
)

# One run: its log, and beside it a file that says how it ended (apart: a Wine process that
# outlives the run may still write into the log).
run_once() {
    local program=$1 argument=$2 log=$3.log status=0 started=$SECONDS
    timeout -k 10 "$timeout_s" "$build/wine-run.sh" "$work/$program" "$argument" >"$log" 2>&1 </dev/null || status=$?
    local outcome
    if [ "$status" -eq 0 ] && grep -q '^passed' "$log"; then
        outcome=passed
    elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        outcome="hang (ended after $timeout_s s)"
    else
        outcome="exit $status"
    fi
    echo "$outcome after $((SECONDS - started)) s" >"$3.outcome"
}

rm -f "$work"/*.log "$work"/*.outcome
echo "running ${#cases[@]} variants $runs times each, $jobs at once, QEMU_CPU=${QEMU_CPU:-max,-vaes} (logs in $work) ..."
for run in $(seq 1 "$runs"); do
    for index in "${!cases[@]}"; do
        IFS=: read -r _ program argument <<<"${cases[$index]}"
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        run_once "$program" "$argument" "$work/case$index-run$run" &
    done
done
wait

printf '\n%-40s %7s %7s\n' variant passed failed
for index in "${!cases[@]}"; do
    passed=$(cat "$work/case$index"-run*.outcome | grep -c '^passed' || true)
    printf '%-40s %7d %7d\n' "${cases[$index]%%:*}" "$passed" $((runs - passed))
done
# Each failed run: how it ended, how far the program got, what the emulator and Wine said.
for outcome in "$work"/case*-run*.outcome; do
    grep -q '^passed' "$outcome" && continue
    log=${outcome%.outcome}.log
    index=$(basename "$log" | sed 's/^case\([0-9]*\)-.*/\1/')
    reached=$(grep -a -o -E '^(dialog answered|dialog not answered|threads started|threads ended)' "$log" | tail -n 1 || true)
    said=$(grep -a -o -E 'qemu: [[:print:]]*|stack smashing detected|exception c0000[0-9a-f]{3}|Unhandled [a-z ]*' "$log" |
        sort -u | paste -s -d ';' - || true)
    printf '%s, %s: %s; last step: %s; %s\n' "${cases[$index]%%:*}" "$(basename "$log" .log | sed 's/.*-//')" \
        "$(sed 's/ after .*//' "$outcome")" "${reached:-none}" "${said:-no message}"
done
