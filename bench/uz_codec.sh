#!/usr/bin/env bash
# What the first engine's .uz costs against bzip2, the nearest tool of the same family (a block
# sort with Huffman codes), on data shaped as real caches are (bench/map_bodies.py): a UT99
# client whose cache holds 80 maps of 0.1 to 4 MB, most of them small, and one map of 40 MB.
# Each pair is timed in turn in the same run, and the medians and their ratios printed:
#   export      tarnbrook export of the whole cache    bzip2 -9 of its files, one process a core
#   unpack      tarnbrook decompress of those .uz       bzip2 -d of the .bz2, one process a core
#   compress    tarnbrook compress of the 80 maps       bzip2 -9, one process a core
#   one in      tarnbrook compress of the 40 MB map     one bzip2 -9
#   one out     tarnbrook decompress of its .uz         one bzip2 -d
# Every .uz is unpacked again and compared with its package. The exit code is non-zero when a
# ratio passes its goal.
#   bench/uz_codec.sh [--runs N] [--big MEGABYTES] [TARNBROOK]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=3
big=40
while [[ "${1:-}" == --* ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --big) big="$2"; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--big MEGABYTES] [TARNBROOK]" >&2; exit 2 ;;
    esac
done
tarnbrook="${1:-$root/build/host/cli/tarnbrook}"
[[ -x "$tarnbrook" ]] || { echo "no $tarnbrook: build the host preset first" >&2; exit 2; }
command -v bzip2 >/dev/null || { echo "bzip2 is needed" >&2; exit 2; }
cores=$(nproc)
work="$(mktemp -d "${TMPDIR:-/tmp}/uz-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$big" "$root" <<'PY'
import os, random, sys
work, big, root = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sys.path[:0] = [f"{root}/bench", f"{root}/tests/e2e/lib"]
from map_bodies import body
from make_package import package
rng = random.Random(1999)
game = f"{work}/UT99"
for folder in ("System", "Maps", "Cache"):
    os.makedirs(f"{game}/{folder}")
open(f"{game}/System/UnrealTournament.ini", "wb").write(
    b"[Core.System]\r\nPurgeCacheDays=0\r\nCachePath=../Cache\r\nCacheExt=.uxx\r\n"
    b"Paths=../System/*.u\r\nPaths=../Maps/*.unr\r\n")
os.makedirs(f"{work}/maps")
lines = [b"[Cache]"]
for m in range(80):
    # 0.1 to 4 MB, most of them small, as a client's downloads are.
    size = int(100_000 * 40 ** rng.random())
    guid = "%032X" % (0xC0DE0000 + m)
    data = package(guid, body(rng, size), 1, 69, 0)
    open(f"{game}/Cache/{guid}.uxx", "wb").write(data)
    open(f"{work}/maps/CTF-Map{m:02}.unr", "wb").write(data)
    lines.append(f"{guid}=CTF-Map{m:02}.unr".encode())
open(f"{game}/Cache/cache.ini", "wb").write(b"\r\n".join(lines) + b"\r\n")
os.makedirs(f"{work}/big")
open(f"{work}/big/DM-Big.unr", "wb").write(package("B1" * 16, body(rng, big << 20), 1, 69, 0))
PY

source "$root/bench/timing.sh"

fresh() { rm -rf "$1" && mkdir -p "$1"; }
# bzip2 works in place: the copies it works on are made beforehand, untimed.
bz_each() {  # bz_each FLAGS FILE...: one process a core
    local flags=$1
    shift
    printf '%s\0' "$@" | xargs -0 -n 1 -P "$cores" bzip2 "$flags"
}
copy_for_bzip2() { fresh "$work/bz"; cp "$work/maps"/*.unr "$work/bz/"; }
copy_for_bunzip2() { fresh "$work/bzd"; cp "$work/bz"/*.bz2 "$work/bzd/"; }

# Each command writes into an empty folder made beforehand, untimed, as bzip2's copies are.
tb_export() { "$tarnbrook" --game "$work/UT99" export "$work/export" --all; }
tb_unpack() { "$tarnbrook" decompress "$work/export"/*.uz -o "$work/unpacked"; }
tb_compress() { "$tarnbrook" compress "$work/maps"/*.unr -o "$work/uz" --format uz; }
tb_one_in() { "$tarnbrook" compress "$work/big/DM-Big.unr" -o "$work/one" --format uz; }
tb_one_out() { "$tarnbrook" decompress "$work/one/DM-Big.unr.uz" -o "$work/one-out"; }
bz_in() { bz_each -9 "$work/bz"/*.unr; }
bz_out() { bz_each -d "$work/bzd"/*.bz2; }
bz_one_in() { bzip2 -9 -c "$work/big/DM-Big.unr" >"$work/big.bz2"; }
bz_one_out() { bzip2 -d -c "$work/big.bz2" >/dev/null; }

: >"$work/times"
for run in $(seq "$runs"); do
    fresh "$work/export"
    echo "export $(milliseconds tb_export)" >>"$work/times"
    copy_for_bzip2
    echo "bz-export $(milliseconds bz_in)" >>"$work/times"
    fresh "$work/unpacked"
    echo "unpack $(milliseconds tb_unpack)" >>"$work/times"
    copy_for_bunzip2
    echo "bz-unpack $(milliseconds bz_out)" >>"$work/times"
    fresh "$work/uz"
    echo "compress $(milliseconds tb_compress)" >>"$work/times"
    copy_for_bzip2
    echo "bz-compress $(milliseconds bz_in)" >>"$work/times"
    fresh "$work/one"
    echo "one-in $(milliseconds tb_one_in)" >>"$work/times"
    echo "bz-one-in $(milliseconds bz_one_in)" >>"$work/times"
    fresh "$work/one-out"
    echo "one-out $(milliseconds tb_one_out)" >>"$work/times"
    echo "bz-one-out $(milliseconds bz_one_out)" >>"$work/times"
done

# The bytes: every package back as it was, and the export's files the same as compress's.
for f in "$work/maps"/*.unr; do
    name=$(basename "$f")
    cmp -s "$f" "$work/unpacked/$name" || { echo "the export's .uz of $name unpacks otherwise" >&2; exit 1; }
    cmp -s "$work/export/$name.uz" "$work/uz/$name.uz" ||
        { echo "export and compress made $name.uz otherwise" >&2; exit 1; }
done
cmp -s "$work/big/DM-Big.unr" "$work/one-out/DM-Big.unr" || { echo "the 40 MB map unpacks otherwise" >&2; exit 1; }

size() { du -cb "$@" | tail -1 | cut -f1; }
echo "80 maps, $(size "$work/maps"/*.unr) bytes, as .uz $(size "$work/export"/*.uz), as .bz2 $(size "$work/bz"/*.bz2);" \
    "one map of $(size "$work/big/DM-Big.unr") bytes, as .uz $(size "$work/one/DM-Big.unr.uz"); $cores cores"
status=0
report() {  # report NAME GOAL TEXT
    local tb bz ratio verdict
    tb=$(awk -v s="$1" '$1 == s {print $2}' "$work/times" | median)
    bz=$(awk -v s="bz-$1" '$1 == s {print $2}' "$work/times" | median)
    ratio=$(awk -v a="$tb" -v b="$bz" 'BEGIN {printf "%.2f", a / (b > 0 ? b : 1)}')
    verdict=$(awk -v r="$ratio" -v g="$2" 'BEGIN {print (r <= g ? "met" : "MISSED")}')
    [[ $verdict == met ]] || status=1
    printf '%-58s tarnbrook %6d ms, bzip2 %6d ms, ratio %s, goal %s: %s\n' "$3" "$tb" "$bz" "$ratio" "$2" "$verdict"
}
report export 0.5 "export of the cache (bzip2 -9, one a core)"
report unpack 1.0 "decompress of its .uz (bzip2 -d, one a core)"
report compress 0.5 "compress of the 80 maps (bzip2 -9, one a core)"
report one-in 0.35 "compress of the one map (one bzip2 -9)"
report one-out 1.0 "decompress of its .uz (one bzip2 -d)"
exit $status
