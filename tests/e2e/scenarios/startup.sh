#!/usr/bin/env bash
# Start-up: the default index c:\ut2004\cache\cache.ini present, missing, and held open.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin startup

echo "-- present: rows in file order, label c:\\ut2004\\, nothing written"
make_game Maps Textures System
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=DM-Zeta.ut2' '' 'B2=Alpha.utx' \
    '  C3 = Mid Name.u  ' 'D4=DM-Zeta.ut2' 'E5'
age_file "$GAME/Cache/cache.ini"
remember_tree "$C" present
drive present <<DRIVE
launch '$APP' 'C:\windows'
wait-window
expect-no-box
expect-rows DM-Zeta.ut2 Alpha.utx 'Mid Name.u' DM-Zeta.ut2 ''
expect-selection
expect-label 'c:\ut2004\'
press 131
wait-exit
DRIVE
expect_tree_unchanged "$C" present

echo "-- missing: empty list, empty label, no box"
rm "$GAME/Cache/cache.ini"
drive missing <<DRIVE
launch '$APP'
wait-window
expect-no-box
expect-count 0
expect-label ''
press 131
wait-exit
DRIVE

echo "-- held open by another program: the same as missing"
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=DM-Zeta.ut2'
age_file "$GAME/Cache/cache.ini"
remember_tree "$C" held
drive held <<DRIVE
hold 'c:\ut2004\cache\cache.ini'
launch '$APP'
wait-window
expect-no-box
expect-count 0
expect-label ''
release
press 131
wait-exit
DRIVE
expect_tree_unchanged "$C" held
echo "PASS startup"
