#!/usr/bin/env bash
# What Tools > Check Installed Packages costs a player: the real Quillfen.exe under Wine on a
# cache of ROWS packages as the game writes them (GUID-N keys, packages with their tables),
# half of them installed byte for byte, timed from the menu command to the finished report;
# against header_reads.exe, a bare loop of CreateFileW + ReadFile + CloseHandle over the same
# files (each cached file and its installed place), which also reads each equal pair whole, as
# a survey that tells redundant copies by their bytes must. They take turns; the medians and
# their ratio are printed.
#   bench/survey_under_wine.sh [--runs N] [--rows N] [EXE YARDSTICK]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [[ "${1:-}" == "--in-session" ]]; then
    shift
    runs="$1" rows="$2" driver="$3" work="$4" exe="$5" yard="$6"
    game="$WINEPREFIX/drive_c/ut2004"
    mkdir -p "$game/Cache" "$game/Maps" "$WINEPREFIX/drive_c/bench"
    python3 - "$game" "$rows" "$WINEPREFIX/drive_c/bench/paths.txt" "$root/tests/e2e/lib" <<'PY'
import os, sys
game, rows, listing, lib = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
sys.path.insert(0, lib)
from make_package import package
index = ["[Cache]"]
paths = []
for i in range(rows):
    guid = "%032X" % (0xA000000000000000 + i)
    key = "%s-%d" % (guid, 1 + i % 7)
    name = "DM-Bench%06d.ut2" % i
    data = package(guid, bytes(6000), 1 + i % 7)
    cached = "C:\\ut2004\\Cache\\" + key + ".uxx"
    installed = "C:\\ut2004\\Maps\\" + name
    open(os.path.join(game, "Cache", key + ".uxx"), "wb").write(data)
    paths += [cached, installed]
    if i % 2 == 0:
        open(os.path.join(game, "Maps", name), "wb").write(data)
        paths += ["*" + cached, "*" + installed]
    index.append(key + "=" + name)
open(os.path.join(game, "Cache", "cache.ini"), "wb").write(("\r\n".join(index) + "\r\n").encode())
open(listing, "w").write("\n".join(paths) + "\n")
PY
    cp "$driver" "$WINEPREFIX/drive_c/bench/driver.exe"
    cp "$exe" "$WINEPREFIX/drive_c/bench/subject.exe"
    cp "$yard" "$WINEPREFIX/drive_c/bench/yardstick.exe"
    "$WINE" 'C:\bench\driver.exe' --idle 1200 >/dev/null 2>&1 &
    for run in $(seq "$runs"); do
        printf 'timeout 240000\nlaunch C:\\bench\\subject.exe\nwait-window\nwait-count %s\ntimer-start\npress 141\ndialog-wait-enabled 254\ntimer-print survey 1\ndialog-press 2\npress 131\nwait-exit\n' \
            "$rows" | "$WINE" 'C:\bench\driver.exe' | tr -d '\r' |
            sed -n 's/^timing survey: 1 rows in \([0-9.]*\) s.*/survey \1/p' >>"$work/times"
        "$WINE" 'C:\bench\yardstick.exe' 'C:\bench\paths.txt' | tr -d '\r' |
            sed -n 's/^timing bare: [0-9]* files in \([0-9.]*\) s.*/bare \1/p' >>"$work/times"
    done
    exit 0
fi

runs=5 rows=20000
while [[ "${1:-}" == --* ]]; do
    case "$1" in
        --runs) runs="$2" ;;
        --rows) rows="$2" ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
if (($# == 0)); then
    cmake --preset win64 >/dev/null
    cmake --build --preset win64 --target Quillfen header_reads e2e_driver >/dev/null
fi
exe="$(realpath "${1:-$root/build/win64/app/Quillfen.exe}")"
yard="$(realpath "${2:-$root/build/win64/bench/wine/header_reads.exe}")"
driver="$(realpath "$root/build/win64/tests/e2e/e2e_driver.exe")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/tools/wine/session.sh" --timeout 3000 "$work/prefix" "$0" --in-session \
    "$runs" "$rows" "$driver" "$work" "$exe" "$yard"
median() { grep "^$1 " "$work/times" | awk '{print $2}' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
s="$(median survey)" b="$(median bare)"
awk -v n="$rows" -v r="$runs" -v s="$s" -v b="$b" 'BEGIN {
    printf "survey of %d packages under Wine, medians of %d: Quillfen %.3f s, bare reads %.3f s, ratio %.2f\n", n, r, s, b, s / b }'
