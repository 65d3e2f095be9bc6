#!/usr/bin/env bash
# Delete From Cache: Cancel touches nothing and writes nothing; OK deletes every selected kind,
# reports each failure with name and GUID in table order, keeps failed entries selected and
# rewrites the index to the entries left; with nothing selected it still rewrites.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin delete

make_game Maps Textures System
write_index "$GAME/Cache/cache.ini" '[Cache]' 'D1=Map.ut2' 'D2=Odd.xyz' 'D3=Gone.utx' \
    'D4=Keep.u' 'D2=Odd-copy.xyz' ''
for g in D1 D2 D4; do cache_file $g; done
age_file "$GAME/Cache/cache.ini"
remember_tree "$C" cancel

drive cancel <<DRIVE
launch '$APP'
wait-window
select 0 1 2 4
snapshot
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' cancel ok,cancel
expect-no-box
expect-unchanged
DRIVE
expect_tree_unchanged "$C" cancel

drive confirm <<DRIVE
wait-window
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-box Quillfen 'Deletion of Gone.utx (D3) failed.' ok ok
expect-box Quillfen 'Deletion of Odd-copy.xyz (D2) failed.' ok ok
expect-no-box
expect-rows Gone.utx Keep.u Odd-copy.xyz
expect-selection 0 2
expect-label 'c:\ut2004\'
DRIVE
expect_no_file "$GAME/Cache/D1.uxx"
expect_no_file "$GAME/Cache/D2.uxx"
expect_file "$GAME/Cache/D4.uxx" 'package D4'
expect_index "$GAME/Cache/cache.ini" 'D3=Gone.utx' 'D4=Keep.u' 'D2=Odd-copy.xyz' ''

echo "-- confirmed with nothing selected: no box, nothing deleted, the index still written"
age_file "$GAME/Cache/cache.ini"
drive none <<DRIVE
wait-window
press 1007
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows Gone.utx Keep.u Odd-copy.xyz
press 131
wait-exit
DRIVE
[[ "$(stat -c %Y "$GAME/Cache/cache.ini")" -gt 1100000000 ]] || fail "the index was not rewritten"
expect_file "$GAME/Cache/D4.uxx" 'package D4'
expect_index "$GAME/Cache/cache.ini" 'D3=Gone.utx' 'D4=Keep.u' 'D2=Odd-copy.xyz' ''
echo "PASS delete"
