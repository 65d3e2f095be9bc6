#!/usr/bin/env bash
# The export of a UT99 client's cache to .uz as the Windows program does it, under Wine: the
# real tarnbrook.exe (the window's export, through the same Win32 services, without the window)
# of two builds in turn, on a cache of 80 maps shaped as real ones (bench/map_bodies.py, 0.1 to
# 4 MB); each export's files are compared with the other build's. The medians and the ratio
# NEW / OLD are printed.
#   bench/export_under_wine.sh [--runs N] OLD.exe NEW.exe
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ "${1:-}" == "--in-session" ]]; then
    shift
    runs="$1" work="$2" old="$3" new="$4"
    client="$WINEPREFIX/drive_c/UnrealTournament"
    python3 - "$client" "$root" <<'PY'
import os, random, sys
game, root = sys.argv[1], sys.argv[2]
sys.path[:0] = [f"{root}/bench", f"{root}/tests/e2e/lib"]
from map_bodies import body
from make_package import package
rng = random.Random(1999)
for folder in ("System", "Maps", "Cache"):
    os.makedirs(f"{game}/{folder}", exist_ok=True)
open(f"{game}/System/UnrealTournament.ini", "wb").write(
    b"[Core.System]\r\nPurgeCacheDays=0\r\nCachePath=../Cache\r\nCacheExt=.uxx\r\n"
    b"Paths=../System/*.u\r\nPaths=../Maps/*.unr\r\n")
lines = [b"[Cache]"]
for m in range(80):
    guid = "%032X" % (0xC0DE0000 + m)
    data = package(guid, body(rng, int(100_000 * 40 ** rng.random())), 1, 69, 0)
    open(f"{game}/Cache/{guid}.uxx", "wb").write(data)
    lines.append(f"{guid}=CTF-Map{m:02}.unr".encode())
open(f"{game}/Cache/cache.ini", "wb").write(b"\r\n".join(lines) + b"\r\n")
PY
    mkdir -p "$WINEPREFIX/drive_c/bench"
    cp "$old" "$WINEPREFIX/drive_c/bench/old.exe"
    cp "$new" "$WINEPREFIX/drive_c/bench/new.exe"
    export_with() {  # export_with NAME: its time in milliseconds
        local out="$WINEPREFIX/drive_c/out-$1" start end
        rm -rf "$out" && mkdir -p "$out"
        start=$(date +%s%N)
        "$WINE" "C:\\bench\\$1.exe" --game 'C:\UnrealTournament' export "C:\\out-$1" --all \
            >/dev/null 2>&1 || { echo "the $1 build's export failed" >&2; exit 1; }
        end=$(date +%s%N)
        echo $(((end - start) / 1000000))
    }
    "$WINE" "C:\\bench\\new.exe" --version >/dev/null 2>&1  # the prefix warmed up
    for run in $(seq "$runs"); do
        echo "old $(export_with old)" >>"$work/times"
        echo "new $(export_with new)" >>"$work/times"
    done
    diff -r "$WINEPREFIX/drive_c/out-old" "$WINEPREFIX/drive_c/out-new" >/dev/null ||
        { echo "the two builds' .uz files differ" >&2; exit 1; }
    exit 0
fi

runs=5
if [[ "${1:-}" == "--runs" ]]; then runs="$2"; shift 2; fi
(($# == 2)) || { echo "usage: $0 [--runs N] OLD.exe NEW.exe" >&2; exit 2; }
old="$(realpath "$1")" new="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/tools/wine/session.sh" --timeout 1800 "$work/prefix" "$0" --in-session \
    "$runs" "$work" "$old" "$new"
median() { grep "^$1 " "$work/times" | awk '{print $2}' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
o="$(median old)" n="$(median new)"
awk -v r="$runs" -v o="$o" -v n="$n" 'BEGIN {
    printf "export of 80 maps to .uz under Wine, medians of %d: old %d ms, new %d ms, new / old %.2f\n", r, o, n, n / o }'
