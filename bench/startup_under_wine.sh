#!/usr/bin/env bash
# Start-up time of two builds of Quillfen.exe, side by side under wine64 in one prefix with no
# game installed anywhere: each run starts one build, waits for its window, ends it, and the
# builds take turns, so that the machine's noise falls on both alike. Prints each build's
# median and their ratio.
#   bench/startup_under_wine.sh BASELINE.exe SUBJECT.exe [RUNS] [DRIVER.exe]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ "${1:-}" == "--in-session" ]]; then
    shift
    baseline="$1" subject="$2" runs="$3" driver="$4" work="$5"
    mkdir -p "$WINEPREFIX/drive_c/bench"
    cp "$baseline" "$WINEPREFIX/drive_c/bench/baseline.exe"
    cp "$subject" "$WINEPREFIX/drive_c/bench/subject.exe"
    cp "$driver" "$WINEPREFIX/drive_c/bench/driver.exe"
    "$WINE" 'C:\bench\driver.exe' --idle 600 >/dev/null 2>&1 &
    for run in $(seq "$runs"); do
        for which in baseline subject; do
            printf 'timer-start\nlaunch C:\\bench\\%s.exe\nwait-window\ntimer-print %s 1\npress 131\nwait-exit\n' \
                "$which" "$which" | "$WINE" 'C:\bench\driver.exe' | tr -d '\r' |
                sed -n 's/^timing \([a-z]*\): 1 rows in \([0-9.]*\) s.*/\1 \2/p' >>"$work/times"
        done
    done
    exit 0
fi

baseline="$(realpath "$1")" subject="$(realpath "$2")" runs="${3:-15}"
driver="$(realpath "${4:-$root/build/win64/tests/e2e/e2e_driver.exe}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/tools/wine/session.sh" --timeout 1200 "$work/prefix" "$0" --in-session \
    "$baseline" "$subject" "$runs" "$driver" "$work"
median() { grep "^$1 " "$work/times" | awk '{print $2}' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
b="$(median baseline)" s="$(median subject)"
echo "start-up to window, median of $runs: baseline ${b} s, subject ${s} s, ratio $(awk -v s="$s" -v b="$b" 'BEGIN {printf "%.3f", s / b}')"
