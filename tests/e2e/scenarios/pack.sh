#!/usr/bin/env bash
# File > Pack Into Archive as a player hands a friend a night's maps: a map with the texture
# package it needs (offered and taken along) into a zip through the Save dialog, unpacked by
# hand and installed by tarnbrook.exe into fresh copies of the game byte for byte; a 7z of two
# versions of a mutator and the map, which packs one version; a damaged map left out with no
# archive; Cancel during the pack and a full disk, which leave none. The cache and its index
# never change.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin pack

pkg() { python3 "$E2E_LIB/make_package.py" "$@"; }
FACE=1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A
TEX=2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B
OLD=3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C
NEW=4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D
CUT=5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E
make_game Maps System Textures
pkg "$GAME/System/Core.u" 128 C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0
# The map's body as random as a real map's compressed textures: no archive makes it small.
python3 - "$GAME/Cache/$FACE-1.uxx" "$E2E_LIB" $FACE <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
from make_package import package
open(sys.argv[1], "wb").write(package(sys.argv[3], os.urandom(90000), needs=["face-tex"]))
PY
pkg "$GAME/Cache/$TEX-2.uxx" 128 $TEX 2 40000
pkg "$GAME/Cache/$OLD-1.uxx" 128 $OLD 1 300
pkg "$GAME/Cache/$NEW-3.uxx" 128 $NEW 3 300
pkg "$GAME/Cache/$CUT-1.uxx" 128 $CUT 1 900
truncate -s -40 "$GAME/Cache/$CUT-1.uxx"
write_index "$GAME/Cache/cache.ini" '[Cache]' "$CUT-1=DM-Cut.ut2" "$FACE-1=DM-Face.ut2" \
    "$TEX-2=Face-Tex.utx" "$OLD-1=Tarn.u" "$NEW-3=Tarn.u"
mkdir -p "$C/share" "$C/friend/System" "$C/friend/Maps" "$C/friend/Textures" "$C/friend/Cache"
write_index "$C/friend/Cache/cache.ini" '[Cache]'
cp "$E2E_CLI" "$C/tarnbrook/tarnbrook.exe"
remember_tree "$GAME" game

drive zip <<DRIVE
launch '$APP'
wait-window
select 1
menu File 'Pack Into Archive...'
expect-box 'Pack Into Archive' "The selected packages need 1 more cached package, without which a friend's game cannot load them:\nFace-Tex.utx\n\nPack it too?" yes yes,no
save-file 'C:\\share\\night.zip'
expect-box-has Quillfen 'Packed 2 packages (' ok
expect-selection 1 2
DRIVE
expect_tree_unchanged "$GAME" game
python3 - "$C/share/night.zip" "$GAME/Cache" "$FACE-1" "$TEX-2" "$C/byhand" <<'PY' || fail "the zip"
import sys, zipfile
archive, cache, face, tex, out = sys.argv[1:]
with zipfile.ZipFile(archive) as z:
    names = z.namelist()
    assert names == ["Maps/DM-Face.ut2", "Textures/Face-Tex.utx"], names
    assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist())
    assert z.read(names[0]) == open(f"{cache}/{face}.uxx", "rb").read()
    assert z.read(names[1]) == open(f"{cache}/{tex}.uxx", "rb").read()
    z.extractall(out)
PY
cmp "$C/byhand/Maps/DM-Face.ut2" "$GAME/Cache/$FACE-1.uxx" || fail "unpacked by hand"
"$WINE" 'C:\tarnbrook\tarnbrook.exe' --game 'C:\friend' install 'C:\share\night.zip' \
    >"$E2E_DIR/install.out" 2>&1 || { cat "$E2E_DIR/install.out"; fail "the zip did not install"; }
cmp "$C/friend/Maps/DM-Face.ut2" "$GAME/Cache/$FACE-1.uxx" || fail "the map installed"
cmp "$C/friend/Textures/Face-Tex.utx" "$GAME/Cache/$TEX-2.uxx" || fail "the textures installed"

echo "-- a 7z of the map and two versions of a mutator: one version goes in"
rm -rf "$C/friend/Maps/"* "$C/friend/Textures/"*
drive sevenzip <<DRIVE
wait-window
press 1007
select 1 3 4
menu File 'Pack Into Archive...'
expect-box 'Pack Into Archive' "The selected packages need 1 more cached package, without which a friend's game cannot load them:\nFace-Tex.utx\n\nPack it too?" no yes,no
save-file 'C:\\share\\night.7z'
expect-box-has Quillfen "Pack of Tarn.u left out the version $OLD-1: the version $NEW-3 of this name was packed" ok
expect-box-has Quillfen 'Packed 2 packages (' ok
DRIVE
"$WINE" 'C:\tarnbrook\tarnbrook.exe' --game 'C:\friend' install 'C:\share\night.7z' \
    >"$E2E_DIR/install7.out" 2>&1 || { cat "$E2E_DIR/install7.out"; fail "the 7z did not install"; }
cmp "$C/friend/Maps/DM-Face.ut2" "$GAME/Cache/$FACE-1.uxx" || fail "the map from the 7z"
cmp "$C/friend/System/Tarn.u" "$GAME/Cache/$NEW-3.uxx" || fail "the mutator from the 7z"

echo "-- a damaged map alone: named, no archive; Cancel while its box is up: no archive"
drive refused <<DRIVE
wait-window
press 1007
select 0
menu File 'Pack Into Archive...'
save-file 'C:\\share\\cut.zip'
expect-box-has Quillfen 'Pack of DM-Cut.ut2 left it out: its cached file' ok
expect-box-has Quillfen 'Nothing selected could be packed; no archive was written.' ok
press 1007
select 0 1
menu File 'Pack Into Archive...'
expect-box-has 'Pack Into Archive' 'Face-Tex.utx' no
save-file 'C:\\share\\cancelled.zip'
wait-progress 'Package 1 of 2: DM-Cut.ut2'
cancel-progress
expect-box-has Quillfen 'Pack of DM-Cut.ut2 left it out' ok
expect-box-has Quillfen 'Packing into C:\\share\\cancelled.zip was cancelled; no archive was written.' ok
DRIVE
[[ ! -e "$C/share/cut.zip" && ! -e "$C/share/cancelled.zip" ]] || fail "an archive was left: $(ls "$C/share")"

echo "-- a full disk: the share is a small volume of its own"
full="$C/full"
mkdir -p "$full"
unmount_full() { mountpoint -q "$full" 2>/dev/null && { umount "$full" || umount -l "$full"; }; true; }
trap unmount_full EXIT
if mount -t tmpfs -o size=64k tmpfs "$full" 2>"$E2E_DIR/mount.err"; then
    drive full <<DRIVE
wait-window
press 1007
select 1 2
menu File 'Pack Into Archive...'
save-file 'C:\\full\\night.zip'
expect-box-has Quillfen 'The archive was not written: C:\\full\\night.zip could not be written in full (the disk may be full).' ok
DRIVE
    [[ -z "$(ls -A "$full")" ]] || fail "a full disk left $(ls -A "$full")"
    unmount_full
else
    echo "a tmpfs cannot be mounted here ($(cat "$E2E_DIR/mount.err")); the full disk is tested on the host"
fi
expect_tree_unchanged "$GAME" game

drive end <<DRIVE
wait-window
press 131
wait-exit
DRIVE
echo "PASS pack"
