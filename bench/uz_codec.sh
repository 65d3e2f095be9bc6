#!/usr/bin/env bash
# What the first engine's .uz costs against bzip2, the nearest tool of the same family (a block
# sort with Huffman codes): `tarnbrook compress --format uz` of a folder of map-like packages,
# one file a thread, against `bzip2 -9` of the same files with one process per core; then
# `tarnbrook decompress` of the .uz files against `bzip2 -d` of the .bz2 files, the same way.
# They take turns; the medians and the ratios are printed, and the exit code is non-zero when a
# ratio passes its goal (1.5).
#   bench/uz_codec.sh [--runs N] [--files N] [--megabytes N] [TARNBROOK]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=3
files=8
megabytes=4
while [[ "${1:-}" == --* ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --files) files="$2"; shift 2 ;;
        --megabytes) megabytes="$2"; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--files N] [--megabytes N] [TARNBROOK]" >&2; exit 2 ;;
    esac
done
tarnbrook="${1:-$root/build/host/cli/tarnbrook}"
[[ -x "$tarnbrook" ]] || { echo "no $tarnbrook: build the host preset first" >&2; exit 2; }
command -v bzip2 >/dev/null || { echo "bzip2 is needed" >&2; exit 2; }
goal=1.5
cores=$(nproc)
work="$(mktemp -d "${TMPDIR:-/tmp}/uz-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Maps as UT99's are: a package header and tables around stretches of noise and of repeated
# structure, about half of it compressible.
python3 - "$work/maps" "$files" "$megabytes" "$root/tests/e2e/lib" <<'PY'
import os, random, sys
out, count, megabytes, lib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
sys.path.insert(0, lib)
from make_package import package
random.seed(1999)
os.makedirs(out)
for i in range(count):
    body = bytearray()
    while len(body) < megabytes << 20:
        body += os.urandom(20_000)
        body += ("Brush%d.Poly%d;" % (random.randrange(50), random.randrange(9))).encode() * 1500
    open(f"{out}/CTF-Bench{i:02d}.unr", "wb").write(package("%032X" % (0xC0DE0000 + i), bytes(body)))
PY
ls "$work/maps" | head -1 >/dev/null

source "$root/bench/timing.sh"

uz_in() {
    rm -rf "$work/uz" && mkdir -p "$work/uz"
    "$tarnbrook" compress "$work/maps"/*.unr -o "$work/uz" --format uz
}
bz_in() {
    rm -rf "$work/bz" && mkdir -p "$work/bz" && cp "$work/maps"/*.unr "$work/bz/"
    find "$work/bz" -name '*.unr' -print0 | xargs -0 -n 1 -P "$cores" bzip2 -9
}
uz_out() {
    rm -rf "$work/uz-out" && mkdir -p "$work/uz-out"
    "$tarnbrook" decompress "$work/uz"/*.uz -o "$work/uz-out"
}
bz_out() {
    rm -rf "$work/bz-out" && mkdir -p "$work/bz-out" && cp "$work/bz"/*.bz2 "$work/bz-out/"
    find "$work/bz-out" -name '*.bz2' -print0 | xargs -0 -n 1 -P "$cores" bzip2 -d
}
# Copying the files for bzip2 is not its work: timed on its own and taken off.
bz_in_copy() { rm -rf "$work/bz" && mkdir -p "$work/bz" && cp "$work/maps"/*.unr "$work/bz/"; }
bz_out_copy() { rm -rf "$work/bz-out" && mkdir -p "$work/bz-out" && cp "$work/bz"/*.bz2 "$work/bz-out/"; }

: >"$work/times"
for run in $(seq "$runs"); do
    echo "uz-in $(milliseconds uz_in)" >>"$work/times"
    echo "bz-in $(($(milliseconds bz_in) - $(milliseconds bz_in_copy)))" >>"$work/times"
    bz_in >/dev/null 2>&1
    echo "uz-out $(milliseconds uz_out)" >>"$work/times"
    echo "bz-out $(($(milliseconds bz_out) - $(milliseconds bz_out_copy)))" >>"$work/times"
done
for f in "$work/maps"/*.unr; do
    cmp -s "$f" "$work/uz-out/$(basename "$f")" || { echo "the .uz round trip differs: $f" >&2; exit 1; }
done
size() { du -cb "$@" | tail -1 | cut -f1; }
echo "$files maps of $megabytes MB, $cores cores: .uz $(size "$work/uz"/*.uz) bytes, .bz2 $(size "$work/bz"/*.bz2) bytes"
status=0
for stage in in out; do
    uz=$(awk -v s="uz-$stage" '$1 == s {print $2}' "$work/times" | median)
    bz=$(awk -v s="bz-$stage" '$1 == s {print $2}' "$work/times" | median)
    ratio=$(awk -v a="$uz" -v b="$bz" 'BEGIN {printf "%.2f", a / (b > 0 ? b : 1)}')
    verdict=$(awk -v r="$ratio" -v g="$goal" 'BEGIN {print (r <= g ? "met" : "MISSED")}')
    [[ $verdict == met ]] || status=1
    name=$([[ $stage == in ]] && echo "compress (bzip2 -9)" || echo "decompress (bzip2 -d)")
    echo "$name: tarnbrook ${uz} ms, bzip2 ${bz} ms, ratio $ratio, goal $goal: $verdict"
done
exit $status
