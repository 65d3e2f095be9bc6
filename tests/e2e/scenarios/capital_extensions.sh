#!/usr/bin/env bash
# Endings in capitals: the game loads Big.UT2 as it loads Big.ut2, so the Maps toggle selects it
# alone and Move To Folders puts each package in the folder of its kind under its name exactly
# as written, with no box; the index is rewritten to the entry left.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin capital_extensions

make_game Maps Textures Sounds
write_index "$GAME/Cache/cache.ini" '[Cache]' 'C1=Big.UT2' 'C2=Tex.Utx' 'C3=Snd.uAx' 'C4=Kept.UTX'
for g in C1 C2 C3 C4; do cache_file $g; done

drive move <<DRIVE
launch '$APP'
wait-window
expect-rows Big.UT2 Tex.Utx Snd.uAx Kept.UTX
press 1004
expect-selection 0
press 1006
expect-selection 0 1 3
deselect 3
select 2
press 1001
expect-no-box
expect-rows Kept.UTX
expect-selection
press 131
wait-exit
DRIVE
[[ "$(ls "$GAME/Maps")" == "Big.UT2" ]] || fail "Maps holds '$(ls "$GAME/Maps")', expected Big.UT2"
[[ "$(ls "$GAME/Textures")" == "Tex.Utx" ]] || fail "Textures holds '$(ls "$GAME/Textures")'"
[[ "$(ls "$GAME/Sounds")" == "Snd.uAx" ]] || fail "Sounds holds '$(ls "$GAME/Sounds")'"
expect_file "$GAME/Maps/Big.UT2" 'package C1'
expect_file "$GAME/Textures/Tex.Utx" 'package C2'
expect_file "$GAME/Sounds/Snd.uAx" 'package C3'
for g in C1 C2 C3; do expect_no_file "$GAME/Cache/$g.uxx"; done
expect_file "$GAME/Cache/C4.uxx" 'package C4'
expect_index "$GAME/Cache/cache.ini" 'C4=Kept.UTX'
echo "PASS capital_extensions"
