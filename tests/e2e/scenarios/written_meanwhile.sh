#!/usr/bin/env bash
# The game writes cache.ini while the program is open (a download finished): Move and Delete
# keep the entries it added and leave out those it removed, and the list shows exactly what
# was written.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin written_meanwhile

make_game Maps System Textures
write_index "$GAME/Cache/cache.ini" '[Cache]' 'W1=DM-One.ut2' 'W2=Code.u' 'W3=Skin.utx'
for g in W1 W2 W3; do cache_file $g; done

drive load <<DRIVE
launch '$APP'
wait-window
expect-rows DM-One.ut2 Code.u Skin.utx
DRIVE

echo "-- a download adds W4; then Move To Folders on DM-One.ut2"
printf 'W4=DM-New.ut2\r\n' >>"$GAME/Cache/cache.ini"
cache_file W4
drive move <<DRIVE
wait-window
select 0
press 1001
expect-no-box
expect-rows Code.u Skin.utx DM-New.ut2
expect-selection
DRIVE
expect_file "$GAME/Maps/DM-One.ut2" 'package W1'
expect_index "$GAME/Cache/cache.ini" 'W2=Code.u' 'W3=Skin.utx' 'W4=DM-New.ut2'

echo "-- the game rewrites its index without W3 and with W5; then Delete From Cache on Code.u"
write_index "$GAME/Cache/cache.ini" '[Cache]' 'W2=Code.u' 'W4=DM-New.ut2' 'W5=Song.ogg'
cache_file W5
drive delete <<DRIVE
wait-window
select 0
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows DM-New.ut2 Song.ogg
press 131
wait-exit
DRIVE
expect_no_file "$GAME/Cache/W2.uxx"
expect_file "$GAME/Cache/W4.uxx" 'package W4'
expect_index "$GAME/Cache/cache.ini" 'W4=DM-New.ut2' 'W5=Song.ogg'
echo "PASS written_meanwhile"
