#!/usr/bin/env bash
# File > Open Cache.ini: cancelling changes nothing; an index at c:\backup\old\cache.ini
# replaces the rows, sets the game folder c:\backup\, and later Move and Delete work in
# c:\backup\Cache and rewrite c:\backup\Cache\cache.ini, never the index that was opened.
# That index, as it stands, is each rewrite's base: the entry it has and the opened one lacks
# stays, and the list shows it.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin open_elsewhere

make_game Maps Textures
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=Home.ut2' 'A2=Home.utx'
cache_file A1
cache_file A2
age_file "$GAME/Cache/cache.ini"
remember_tree "$GAME" game

backup="$C/backup"
mkdir -p "$backup/Cache" "$backup/Maps" "$backup/Textures"
write_index "$backup/old/cache.ini" '[Cache]' 'B1=DM-Old.ut2' 'B2=Old.utx' 'B3=Old.u'
age_file "$backup/old/cache.ini"
write_index "$backup/Cache/cache.ini" '[Cache]' 'B1=DM-Old.ut2' 'B2=Old.utx' 'B3=Old.u' 'B4=New.u'
cache_file B1 "$backup/Cache"
cache_file B2 "$backup/Cache"
cache_file B3 "$backup/Cache"
remember_tree "$backup/old" old

drive open <<DRIVE
launch '$APP'
wait-window
select 1
snapshot
cancel-open
expect-no-box
expect-unchanged
open-file 'c:\backup\old\cache.ini'
expect-no-box
expect-rows DM-Old.ut2 Old.utx Old.u
expect-selection
expect-label 'c:\backup\'
select 0
press 1001
expect-no-box
expect-rows Old.utx Old.u New.u
expect-label 'c:\backup\'
select 1
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows Old.utx New.u
press 131
wait-exit
DRIVE
expect_file "$backup/Maps/DM-Old.ut2" 'package B1'
expect_no_file "$backup/Cache/B1.uxx"
expect_no_file "$backup/Cache/B3.uxx"
expect_file "$backup/Cache/B2.uxx"
expect_index "$backup/Cache/cache.ini" 'B2=Old.utx' 'B4=New.u'
expect_tree_unchanged "$backup/old" old
expect_tree_unchanged "$GAME" game
echo "PASS open_elsewhere"
