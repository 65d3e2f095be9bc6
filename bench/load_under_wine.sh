#!/usr/bin/env bash
# What a player feels when a big cache loads: the real Quillfen.exe started under Wine on an
# index of ROWS entries, timed from start to the last row listed, less its start-up with no
# index; against the same for list_fill.exe, a bare program that fills a list box with the
# same names (storage reserved, redraw held). The two take turns, run after run, so that the
# machine's noise falls on both alike; the medians and their ratio are printed per build.
#   bench/load_under_wine.sh [--runs N] [--rows N] [EXE YARDSTICK]...
# With no pairs: the x64 and the x86 build of build/win64 and build/win32, each against the
# yardstick built beside it; the x86 one only where 32-bit programs can run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [[ "${1:-}" == "--in-session" ]]; then
    shift
    runs="$1" rows="$2" driver="$3" work="$4"
    shift 4
    bench="$WINEPREFIX/drive_c/bench"
    mkdir -p "$bench/big/Cache"
    # Keys as the game writes them: a 32-digit GUID, a hyphen and the generation count.
    awk -v n="$rows" 'BEGIN { printf "[Cache]\r\n"; for (i = 0; i < n; i++)
        printf "%08X%08X%08X%08X-%d=DM-Row%06d.ut2\r\n", i, 2004, i * 7, 77, 1 + i % 7, i }' \
        >"$bench/big/Cache/cache.ini"
    cp "$driver" "$bench/driver.exe"
    names=()
    i=0
    while (($# > 0)); do
        cp "$1" "$bench/subject$i.exe"
        cp "$2" "$bench/yardstick$i.exe"
        names+=("subject$i" "yardstick$i")
        i=$((i + 1))
        shift 2
    done
    "$WINE" 'C:\bench\driver.exe' --idle 1200 >/dev/null 2>&1 &
    one() {  # NAME ARGS COUNT LABEL
        printf 'timeout 240000\ntimer-start\n%s\nwait-window\nwait-count %s\ntimer-print %s 1\npress 131\nwait-exit\n' \
            "$2" "$3" "$4" | "$WINE" 'C:\bench\driver.exe' | tr -d '\r' |
            sed -n 's/^timing \([a-z0-9-]*\): 1 rows in \([0-9.]*\) s.*/\1 \2/p' >>"$work/times"
    }
    for run in $(seq "$runs"); do
        for name in "${names[@]}"; do
            one "$name" "launch-with C:\\bench\\$name.exe C:\\bench\\big\\Cache\\cache.ini" "$rows" "$name-full"
            one "$name" "launch C:\\bench\\$name.exe" 0 "$name-empty"
        done
    done
    exit 0
fi

runs=5 rows=100000
while [[ "${1:-}" == --* ]]; do
    case "$1" in
        --runs) runs="$2" ;;
        --rows) rows="$2" ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
pairs=("$@")
labels=()
if ((${#pairs[@]} == 0)); then
    presets=(win64)
    # The x86 build needs 32-bit Wine, which needs a kernel that runs 32-bit code.
    if /usr/lib/wine/wine --version >/dev/null 2>&1; then
        presets+=(win32)
    else
        echo "win32: not measured, 32-bit programs cannot run on this machine" >&2
    fi
    for preset in "${presets[@]}"; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" --target Quillfen list_fill e2e_driver >/dev/null
        exe="$root/build/$preset/app/Quillfen.exe" yard="$root/build/$preset/bench/wine/list_fill.exe"
        [[ -f "$exe" && -f "$yard" ]] || { echo "missing $exe or $yard: build the $preset preset" >&2; exit 1; }
        pairs+=("$exe" "$yard")
        labels+=("$preset")
    done
else
    for ((i = 0; i < ${#pairs[@]}; i += 2)); do labels+=("$(basename "${pairs[i]}")"); done
fi
abs=()
for p in "${pairs[@]}"; do abs+=("$(realpath "$p")"); done
driver="$(realpath "$root/build/win64/tests/e2e/e2e_driver.exe")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/tools/wine/session.sh" --timeout 3000 "$work/prefix" "$0" --in-session \
    "$runs" "$rows" "$driver" "$work" "${abs[@]}"
median() { grep "^$1 " "$work/times" | awk '{print $2}' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for i in "${!labels[@]}"; do
    sf="$(median "subject$i-full")" se="$(median "subject$i-empty")"
    yf="$(median "yardstick$i-full")" ye="$(median "yardstick$i-empty")"
    awk -v l="${labels[i]}" -v n="$rows" -v r="$runs" -v sf="$sf" -v se="$se" -v yf="$yf" -v ye="$ye" 'BEGIN {
        s = sf - se; y = yf - ye
        printf "%s: %d rows, medians of %d: Quillfen %.3f s (start-up %.3f s), bare list %.3f s (start-up %.3f s), load ratio %.2f\n",
            l, n, r, s, se, y, ye, s / y }'
done
