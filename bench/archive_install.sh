#!/usr/bin/env bash
# What installing an archive costs a player against the archive tool itself: `tarnbrook
# install` of a zip (deflate) and of a 7z (LZMA2) of packages, about 200 MB each, into a game
# folder with its empty kind folders, against `bsdtar -xf` of the same archive into an empty
# folder. Both read through libarchive; the install also writes each file as a part, checks
# its header and tables, syncs it to the disk (so that a power cut never leaves a package cut
# short under its real name) and moves it into place. bsdtar leaves its files in the page
# cache, so a second yardstick is bsdtar -xf followed by a sync of the files it wrote: the same
# durability. They take turns, each into a fresh folder; the medians and both ratios are
# printed, and the exit code is non-zero when the durable ratio passes the goal (1.2).
#   bench/archive_install.sh [--runs N] [--megabytes N] [TARNBROOK]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=5
megabytes=200
while [[ "${1:-}" == --* ]]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --megabytes) megabytes="$2"; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--megabytes N] [TARNBROOK]" >&2; exit 2 ;;
    esac
done
tarnbrook="${1:-$root/build/host/cli/tarnbrook}"
[[ -x "$tarnbrook" ]] || { echo "no $tarnbrook: build the host preset first" >&2; exit 2; }
goal=1.2
work="$(mktemp -d "${TMPDIR:-/tmp}/archive-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Packages as maps and textures are: a third noise, the rest repeating structure, so that
# deflate and LZMA give about two thirds of the size.
python3 - "$work/pack" "$megabytes" "$root/tests/e2e/lib" <<'PY'
import os, random, sys
out, megabytes, lib = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sys.path.insert(0, lib)
from make_package import package
random.seed(2004)
kinds = [("Maps", "DM-Bench%02d.ut2"), ("Textures", "Bench%02d.utx"), ("StaticMeshes", "Bench%02d.usx")]
size, i = 0, 0
target = megabytes * 3 << 20  # deflate gives about a third
while size < target:
    folder, name = kinds[i % 3]
    os.makedirs(f"{out}/BenchPack/{folder}", exist_ok=True)
    body = bytearray()
    for _ in range(64):
        body += os.urandom(40_000) + bytes(random.randrange(256) for _ in range(64)) * 1250
    data = package("%032X" % (0xB0000000 + i), bytes(body))
    open(f"{out}/BenchPack/{folder}/{name % i}", "wb").write(data)
    size += len(data)
    i += 1
PY
(cd "$work/pack" && bsdtar --format zip --options zip:compression=deflate -cf "$work/Bench.zip" BenchPack)
(cd "$work/pack" && 7z a -bd -mx=1 -m0=LZMA2 "$work/Bench.7z" BenchPack >/dev/null)
rm -rf "$work/pack"
ls -l "$work/Bench.zip" "$work/Bench.7z" | awk '{printf "%s: %.0f MB\n", $NF, $5 / 1048576}'

source "$root/bench/timing.sh"

status=0
for archive in Bench.zip Bench.7z; do
    : >"$work/ours" && : >"$work/theirs" && : >"$work/synced"
    for ((run = 0; run < runs; run++)); do
        rm -rf "$work/game" "$work/empty"
        mkdir -p "$work/game/Cache" "$work/game/Maps" "$work/game/Textures" \
            "$work/game/StaticMeshes" "$work/empty"
        printf '[Cache]\r\n' >"$work/game/Cache/cache.ini"
        sync
        milliseconds "$tarnbrook" --game "$work/game" install "$work/$archive" >>"$work/ours"
        sync
        milliseconds bsdtar -xf "$work/$archive" -C "$work/empty" >>"$work/theirs"
        rm -rf "$work/empty" && mkdir "$work/empty" && sync
        milliseconds sh -c 'bsdtar -xf "$1" -C "$2" && find "$2" -type f -exec sync {} +' _ \
            "$work/$archive" "$work/empty" >>"$work/synced"
        for folder in Maps Textures StaticMeshes; do
            diff -rq "$work/game/$folder" "$work/empty/BenchPack/$folder" >/dev/null ||
                { echo "the install and bsdtar differ in $folder" >&2; exit 1; }
        done
    done
    ours=$(median <"$work/ours")
    theirs=$(median <"$work/theirs")
    synced=$(median <"$work/synced")
    verdict=$(python3 -c "import sys; o, t, d, g = map(float, sys.argv[1:]); \
print(f'install {o / 1000:.2f} s; bsdtar -xf {t / 1000:.2f} s, ratio {o / t:.2f}; bsdtar -xf and sync', \
f'{d / 1000:.2f} s, ratio {o / d:.2f} (goal {g})', '' if o / d <= g else 'MISSED')" \
        "$ours" "$theirs" "$synced" "$goal")
    echo "$archive: $verdict"
    [[ "$verdict" == *MISSED ]] && status=1
done
exit $status
