#!/usr/bin/env bash
# A copy of the index opened instead of the game's own (an older "cache - Copy.ini" beside
# it, or a CacheBackup folder's): Move and Delete take the game's cache.ini as it stands as
# the base of the rewrite, so the entries the copy lacks stay, and the copy is never written.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin live_index

make_game Maps
write_index "$GAME/Cache/cache.ini" '[Cache]' 'B0=DM-B0.ut2' 'B1=DM-B1.ut2' 'N1=DM-N1.ut2' \
    'N2=DM-N2.ut2'
for g in B0 B1 N1 N2; do cache_file $g; done
write_index "$GAME/Cache/cache - Copy.ini" '[Cache]' 'B0=DM-B0.ut2' 'B1=DM-B1.ut2'
write_index "$GAME/CacheBackup/cache.ini" '[Cache]' 'B0=DM-B0.ut2' 'B1=DM-B1.ut2'
age_file "$GAME/Cache/cache - Copy.ini"
age_file "$GAME/CacheBackup/cache.ini"
cp -p "$GAME/Cache/cache - Copy.ini" "$E2E_DIR/copy.before"
cp -p "$GAME/CacheBackup/cache.ini" "$E2E_DIR/backup.before"

echo "-- the copy beside the index, from the command line; Move To Folders on DM-B0.ut2"
drive copy <<'DRIVE'
launch-with 'C:\tarnbrook\Quillfen.exe' 'c:\ut2004\Cache\cache - Copy.ini'
wait-window
expect-no-box
expect-rows DM-B0.ut2 DM-B1.ut2
select 0
press 1001
expect-no-box
expect-rows DM-B1.ut2 DM-N1.ut2 DM-N2.ut2
expect-selection
DRIVE
expect_file "$GAME/Maps/DM-B0.ut2" 'package B0'
expect_index "$GAME/Cache/cache.ini" 'B1=DM-B1.ut2' 'N1=DM-N1.ut2' 'N2=DM-N2.ut2'

echo "-- CacheBackup\\cache.ini through File > Open; Delete From Cache on DM-B1.ut2"
drive backup <<'DRIVE'
wait-window
open-file 'c:\ut2004\CacheBackup\cache.ini'
expect-no-box
expect-rows DM-B0.ut2 DM-B1.ut2
select 1
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows DM-N1.ut2 DM-N2.ut2
press 131
wait-exit
DRIVE
expect_no_file "$GAME/Cache/B1.uxx"
expect_file "$GAME/Cache/N1.uxx" 'package N1'
expect_index "$GAME/Cache/cache.ini" 'N1=DM-N1.ut2' 'N2=DM-N2.ut2'
cmp -s "$E2E_DIR/copy.before" "$GAME/Cache/cache - Copy.ini" || fail "the copy was written"
cmp -s "$E2E_DIR/backup.before" "$GAME/CacheBackup/cache.ini" || fail "the backup was written"
echo "PASS live_index"
