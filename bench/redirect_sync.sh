#!/usr/bin/env bash
# The redirect's first and second run over a UT99 server shaped like a real one: 80 maps of
# 0.1 to 4 MB with long repeated regions (textures, lightmaps) among random bytes, and the
# packages they import; the second run's time as a share of the first's, in one run.
#   bench/redirect_sync.sh [TARNBROOK]   (default build/host/cli/tarnbrook)
set -euo pipefail
cd "$(dirname "$0")/.."
tarnbrook=${1:-build/host/cli/tarnbrook}
work=$(mktemp -d /tmp/tarnbrook-redirect-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Server/System" "$work/Server/Maps" "$work/Server/Textures" "$work/uz"
python3 - "$work/Server" tests/e2e/lib <<'PY'
import os, random, sys
game = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from make_package import package
rng = random.Random(7)
def body(size):
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.5:
            out += os.urandom(rng.randint(2000, 60000))
        else:
            out += bytes([rng.randrange(256)]) * rng.randint(1000, 40000)
    return bytes(out[:size])
open(f"{game}/System/Core.u", "wb").write(package("C0" * 16, body(200000), 1, 69, 0))
for t in range(10):
    open(f"{game}/Textures/Tex{t}.utx", "wb").write(
        package(f"{0xA0 + t:02X}" * 16, body(rng.randint(100000, 1500000)), 1, 69, 0))
for m in range(80):
    open(f"{game}/Maps/CTF-Map{m:02}.unr", "wb").write(
        package(f"{m + 1:02X}" * 16, body(rng.randint(100000, 4000000)), 1, 69, 0,
                needs=[f"Tex{m % 10}"]))
open(f"{game}/System/UnrealTournament.ini", "wb").write(
    b"[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\nPaths=../Textures/*.utx\r\n")
PY
echo "server: $(du -sh "$work/Server" | cut -f1) in $(find "$work/Server" -type f | wc -l) files"
run() {
    local start end
    start=$(date +%s%N)
    "$tarnbrook" --game "$work/Server" redirect "$work/uz" 2>"$work/err.txt" >/dev/null
    end=$(date +%s%N)
    tail -1 "$work/err.txt" >&2
    echo $((end - start))
}
first=$(run)
second=$(run)
python3 -c "import sys; f, s = int(sys.argv[1]) / 1e9, int(sys.argv[2]) / 1e9; print(
    f'first run {f:.2f} s, second run {s:.3f} s: the second is {s / f:.3f} of the first '
    '(goal <= 0.25)')" "$first" "$second"
