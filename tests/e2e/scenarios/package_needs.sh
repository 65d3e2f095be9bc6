#!/usr/bin/env bash
# What packages need, as a player meets it in the window: the report's Missing column and a
# row's every copy (a double click, with a version mismatch); Tools > Select What These Need
# taking a map's cached textures along, and what those need; Delete From Cache asking before
# it deletes a texture package a kept map needs (No keeps it, Yes deletes it), and deleting a
# map with all it needs without a question. The files on disk are checked after each.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin package_needs

pkg() { python3 "$E2E_LIB/make_package.py" "$@"; }
FACE=0A0A0A0A0A0A0A0A0A0A0A0A0A0A0A0A
TEX=0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B
BASE=0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C
SND=0D0D0D0D0D0D0D0D0D0D0D0D0D0D0D0D
MIS=0E0E0E0E0E0E0E0E0E0E0E0E0E0E0E0E
OTHER=0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F
make_game Maps System Textures Sounds
pkg "$GAME/System/Core.u" 128 C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0
pkg "$GAME/System/Engine.u" 128 C1C1C1C1C1C1C1C1C1C1C1C1C1C1C1C1 1 20 29 9E2A83C1 Core
# A map that needs a texture package cached beside it (which needs another) and one found
# nowhere; an installed map that needs a cached sound package; a map installed in another
# version than the one cached.
pkg "$GAME/Cache/$FACE.uxx" 128 $FACE 1 900 29 9E2A83C1 Engine,face-tex,Gone-Tex
pkg "$GAME/Cache/$TEX.uxx" 128 $TEX 1 300 29 9E2A83C1 Base-Tex
pkg "$GAME/Cache/$BASE.uxx" 128 $BASE 1 200
pkg "$GAME/Cache/$SND.uxx" 128 $SND 1 100
pkg "$GAME/Maps/DM-Home.ut2" 128 F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0 1 500 29 9E2A83C1 Home-Snd
pkg "$GAME/Cache/$MIS.uxx" 128 $MIS 1 400
pkg "$GAME/Maps/DM-Mis.ut2" 128 $OTHER 3 400
write_index "$GAME/Cache/cache.ini" '[Cache]' "$FACE=DM-Face.ut2" "$TEX=Face-Tex.utx" \
    "$BASE=Base-Tex.utx" "$SND=Home-Snd.uax" "$MIS=DM-Mis.ut2"

drive report <<DRIVE
launch '$APP'
wait-window
expect-count 5
press 141
dialog-wait-enabled 254
dialog-expect-text-has 252 '1 entry lacks a package it needs'
dialog-expect-text-has 252 'Double-click a row'
dialog-double-click 251 4
expect-box-over-dialog 'Copies of DM-Mis.ut2' 'Version mismatch: an installed copy of DM-Mis.ut2' ok
dialog-double-click 251 0
expect-box-over-dialog 'Copies of DM-Face.ut2' 'The game loads this one first offline.' ok
dialog-press 254
clipboard-to 'C:\\tarnbrook\\needs.txt'
expect-dialog 'Installed Packages' cancel
DRIVE
grep -q "^DM-Face.ut2	Maps	[0-9]*	Not installed	Gone-Tex	" "$C/tarnbrook/needs.txt" ||
    fail "the report's Missing column: $(cat "$C/tarnbrook/needs.txt")"

drive select <<DRIVE
wait-window
select 0
menu Tools 'Select What These Need'
wait-no-box
expect-selection 0 1 2
press 1007
select 3
menu Tools 'Select What These Need'
expect-box Quillfen 'The selected packages need no other cached package: what they need is installed, or missing (Tools > Check Installed Packages names it).' ok ok
DRIVE

drive keep <<DRIVE
wait-window
press 1007
select 1 3
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-box 'Delete From Cache' "Packages that stay need these, which no installed copies stand in for:\n\nFace-Tex.utx, which DM-Face.ut2 needs\nHome-Snd.uax, which DM-Home.ut2 needs\n\nDelete them anyway? Yes deletes them too; No keeps them in the cache and deletes the others." cancel cancel,yes,no
expect-no-box
expect-count 5
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-box 'Delete From Cache' "Packages that stay need these, which no installed copies stand in for:\n\nFace-Tex.utx, which DM-Face.ut2 needs\nHome-Snd.uax, which DM-Home.ut2 needs\n\nDelete them anyway? Yes deletes them too; No keeps them in the cache and deletes the others." no cancel,yes,no
expect-no-box
expect-rows DM-Face.ut2 Face-Tex.utx Base-Tex.utx Home-Snd.uax DM-Mis.ut2
DRIVE
expect_file "$GAME/Cache/$TEX.uxx"
expect_file "$GAME/Cache/$SND.uxx"
expect_index "$GAME/Cache/cache.ini" "$FACE=DM-Face.ut2" "$TEX=Face-Tex.utx" "$BASE=Base-Tex.utx" \
    "$SND=Home-Snd.uax" "$MIS=DM-Mis.ut2"

drive anyway <<DRIVE
wait-window
press 1007
select 3
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-box 'Delete From Cache' "A package that stays needs this one, which no installed copy stands in for:\n\nHome-Snd.uax, which DM-Home.ut2 needs\n\nDelete it anyway? Yes deletes it too; No keeps it in the cache and deletes the others." yes cancel,yes,no
expect-no-box
expect-rows DM-Face.ut2 Face-Tex.utx Base-Tex.utx DM-Mis.ut2
DRIVE
expect_no_file "$GAME/Cache/$SND.uxx"

# The map with everything it needs from the cache: no question.
drive together <<DRIVE
wait-window
press 1007
select 0
menu Tools 'Select What These Need'
wait-no-box
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows DM-Mis.ut2
press 131
wait-exit
DRIVE
for key in $FACE $TEX $BASE; do expect_no_file "$GAME/Cache/$key.uxx"; done
expect_file "$GAME/Cache/$MIS.uxx"
expect_index "$GAME/Cache/cache.ini" "$MIS=DM-Mis.ut2"

# As a player sees them, in a Wine desktop that draws frames: a row's copies over the report,
# and the question before a delete that would break a kept map.
write_index "$GAME/Cache/cache.ini" '[Cache]' "$MIS=DM-Mis.ut2"
pkg "$GAME/Cache/$SND.uxx" 128 $SND 1 100
write_index "$GAME/Cache/cache.ini" '[Cache]' "$MIS=DM-Mis.ut2" "$SND=Home-Snd.uax"
t='C:\tarnbrook'
desktop_run <<DRIVE
wait-window
press 141
dialog-wait-enabled 254
dialog-double-click 251 0
expect-box-over-dialog 'Copies of DM-Mis.ut2' 'Version mismatch' leave
echo ready copies
wait-lines '$t\\next.txt' 1
expect-box-over-dialog 'Copies of DM-Mis.ut2' 'Version mismatch' ok
expect-dialog 'Installed Packages' cancel
select 1
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
wait-box
echo ready question
wait-lines '$t\\next.txt' 2
expect-box 'Delete From Cache' "A package that stays needs this one, which no installed copy stands in for:\n\nHome-Snd.uax, which DM-Home.ut2 needs\n\nDelete it anyway? Yes deletes it too; No keeps it in the cache and deletes the others." cancel cancel,yes,no
press 131
wait-exit
DRIVE
desktop_shot copies package-copies
desktop_shot question delete-needed-question
desktop_done
expect_file "$GAME/Cache/$SND.uxx"
echo "PASS package_needs"
