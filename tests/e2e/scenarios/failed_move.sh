#!/usr/bin/env bash
# A move that fails part way. Maps is a small volume of its own (a tmpfs), so a move into it
# is a copy, and the copy of a package bigger than the volume breaks off when it is full. The
# small package lands; the big one gets its box, leaves no file in Maps, and keeps its cached
# file and its line in the index. With room made, the same Move succeeds. Mounting needs root:
# where it is refused, the scenario says so and passes without testing anything.
source "$(dirname "$0")/../lib/e2e.sh"

unmount_maps() {
    local maps="$1"
    mountpoint -q "$maps" 2>/dev/null || return 0
    umount "$maps" 2>/dev/null || umount -l "$maps" || true
}
# A mount left by a run that was killed would keep the old prefix from being removed.
[[ -n "${E2E_INSIDE:-}" ]] || unmount_maps "$E2E_WORK/failed_move/prefix/drive_c/ut2004/Maps"

e2e_begin failed_move

make_game Maps
write_index "$GAME/Cache/cache.ini" '[Cache]' 'F1=DM-Big.ut2' 'F2=DM-Small.ut2'
head -c 1048576 /dev/zero | tr '\0' 'b' >"$GAME/Cache/F1.uxx"
cp "$GAME/Cache/F1.uxx" "$E2E_DIR/big.original"
cache_file F2

# What the volume held goes with it: say it first, for a failure's log.
maps_and_unmount() {
    mountpoint -q "$GAME/Maps" && echo "Maps held: $(ls -l "$GAME/Maps" | tail -n +2 | tr '\n' ';')"
    unmount_maps "$GAME/Maps"
}
trap maps_and_unmount EXIT
trap 'exit 143' TERM INT HUP  # the EXIT trap runs on these too
if ! mount -t tmpfs -o size=256k tmpfs "$GAME/Maps" 2>"$E2E_DIR/mount.err"; then
    skip "failed_move: a tmpfs cannot be mounted here ($(cat "$E2E_DIR/mount.err")); nothing was tested"
fi
[[ "$(stat -c %d "$GAME/Maps")" != "$(stat -c %d "$GAME/Cache")" ]] ||
    fail "Maps is not on a volume of its own"

drive move <<DRIVE
launch '$APP'
wait-window
expect-rows DM-Big.ut2 DM-Small.ut2
press 1003
press 1001
expect-box Quillfen 'Move of DM-Big.ut2 failed.' ok ok
expect-no-box
expect-rows DM-Big.ut2
expect-selection 0
DRIVE
# The small package can only have reached the other volume by a copy.
expect_file "$GAME/Maps/DM-Small.ut2" 'package F2'
expect_no_file "$GAME/Cache/F2.uxx"
expect_no_file "$GAME/Maps/DM-Big.ut2"
[[ "$(ls "$GAME/Maps")" == "DM-Small.ut2" ]] || fail "Maps holds '$(ls "$GAME/Maps")'"
cmp -s "$E2E_DIR/big.original" "$GAME/Cache/F1.uxx" || fail "the cached big package changed"
expect_index "$GAME/Cache/cache.ini" 'F1=DM-Big.ut2'

echo "-- room made on the volume: the same Move succeeds"
mount -o remount,size=4m "$GAME/Maps"
drive again <<DRIVE
wait-window
expect-selection 0
press 1001
expect-no-box
expect-rows
press 131
wait-exit
DRIVE
cmp -s "$E2E_DIR/big.original" "$GAME/Maps/DM-Big.ut2" || fail "Maps\\DM-Big.ut2 is not the package"
expect_no_file "$GAME/Cache/F1.uxx"
expect_index "$GAME/Cache/cache.ini"
echo "PASS failed_move"
