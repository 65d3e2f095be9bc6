#!/usr/bin/env bash
# A move to another file system killed part-way: kill_move.sh RUN GAME WORK [--signals], where
# RUN starts tarnbrook (the Linux program, or tarnbrook.exe under Wine), GAME is the game folder
# as tarnbrook is given it and WORK the same folder's parent here. The game's Maps folder is a
# tmpfs of its own, so that the move is a copy. A SIGKILL while the copy runs leaves nothing
# under the map's name, and the next move removes the part and lands the whole file; with
# --signals, SIGINT and SIGTERM stop after the current file, the index rewritten for it, with
# the shell's statuses 130 and 143. Needs root to mount; skipped (77) without.
set -u
run=$1 game=$2 work=$3 signals=${4:-}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ $(id -u) -eq 0 ]] || { echo "SKIP: mounting a second file system needs root"; exit 77; }
command -v strace >/dev/null || fail "strace is missing (tools/install-deps.sh installs it)"
maps="$work/UT2004/Maps"
cleanup() {
    mountpoint -q "$maps" && umount "$maps"
    rm -rf "$work/UT2004" "$work/big.bytes" "$work/small.bytes" "$work/out.txt" "$work/err.txt"
}
trap cleanup EXIT
rm -rf "$work/UT2004"
mkdir -p "$work/UT2004/Cache" "$maps"
mount -t tmpfs -o size=256m tmpfs "$maps" || { echo "SKIP: no tmpfs here"; exit 77; }
cache="$work/UT2004/Cache"
big=A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1 small=B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2-1
# Maps as the game caches them: packages with the GUID of their key, the big one 64 MB (many
# blocks of the copy).
python3 - "$work" "$big" "$small" "$(dirname "$0")/../e2e/lib" <<'PY'
import os, sys
work, big, small, lib = sys.argv[1:5]
sys.path.insert(0, lib)
from make_package import package
open(f"{work}/big.bytes", "wb").write(package(big[:32], os.urandom(64 << 20), int(big[33:])))
open(f"{work}/small.bytes", "wb").write(package(small[:32], os.urandom(3000), int(small[33:])))
PY

# A cache of the big map and the small one, as the game lists them (LF, as on Linux).
reset() {
    rm -f "$maps"/*
    cp "$work/big.bytes" "$cache/$big.uxx"
    cp "$work/small.bytes" "$cache/$small.uxx"
    printf '[Cache]\n%s=DM-Big.ut2\n%s=DM-Small.ut2\n' "$big" "$small" >"$cache/cache.ini"
}

# Moves everything, and sends SIGNAL to the program at its third write to the big map's part:
# strace stops it there, however fast or slow the machine runs, so the copy is caught part-way
# every time. Sets status.
move_with() {
    local signal=$1 writes=write,pwrite64,writev,pwritev
    status=0
    strace -f -qq -o /dev/null -P "$maps/DM-Big.ut2.tarnbrook-part" -e trace="$writes" \
        -e inject="$writes":signal="$signal":when=3 \
        $run --game "$game" move --all >"$work/out.txt" 2>"$work/err.txt" </dev/null || status=$?
}

reset
move_with KILL
[[ $status == 137 ]] || { cat "$work/err.txt" >&2; fail "the kill gave status $status"; }
part_size=$(stat -c %s "$maps/DM-Big.ut2.tarnbrook-part" 2>/dev/null || echo 0)
(( part_size > 0 && part_size < $(stat -c %s "$work/big.bytes") )) ||
    fail "the copy was not caught part-way (its part holds $part_size bytes)"
# Wine's own processes may still be writing for a moment after the kill.
sleep 1
[[ ! -e "$maps/DM-Big.ut2" ]] || cmp -s "$maps/DM-Big.ut2" "$work/big.bytes" ||
    fail "a cut-short map stands under its real name after the kill"
cmp -s "$cache/$big.uxx" "$work/big.bytes" || fail "the cached map changed under the kill"
echo "ok: killed part-way, nothing cut short under the map's name"

$run --game "$game" move --all >"$work/out.txt" 2>"$work/err.txt" </dev/null ||
    { cat "$work/err.txt" >&2; fail "the move after the kill failed"; }
cmp -s "$maps/DM-Big.ut2" "$work/big.bytes" || fail "the map is not whole after the second move"
[[ "$(ls "$maps")" == "$(printf 'DM-Big.ut2\nDM-Small.ut2')" ]] || fail "left in Maps: $(ls "$maps")"
[[ "$(tr -d '\r' <"$cache/cache.ini")" == "[Cache]" ]] || fail "index after the move: $(cat "$cache/cache.ini")"
echo "ok: the next move removed the part and moved both"

[[ "$signals" == --signals ]] || { echo "PASS kill_move"; exit 0; }
for signal in INT TERM; do
    reset
    move_with "$signal"
    want=$((128 + $(kill -l "$signal")))
    [[ $status == "$want" ]] || { cat "$work/err.txt" >&2; fail "SIG$signal gave $status, not $want"; }
    cmp -s "$maps/DM-Big.ut2" "$work/big.bytes" || fail "SIG$signal: the current map is not whole"
    [[ ! -e "$maps/DM-Small.ut2" && -e "$cache/$small.uxx" ]] || fail "SIG$signal: the move went on"
    [[ "$(cat "$cache/cache.ini")" == "$(printf '[Cache]\n%s=DM-Small.ut2' "$small")" ]] ||
        fail "SIG$signal: index $(cat "$cache/cache.ini")"
    [[ -z "$(find "$work/UT2004" -name '*.tarnbrook-part')" ]] || fail "SIG$signal: a part is left"
    echo "ok: SIG$signal stopped after the current file, status $status"
done
echo "PASS kill_move"
