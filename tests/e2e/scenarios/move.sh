#!/usr/bin/env bash
# Move To Folders: successes, an unknown kind, a missing destination folder, an existing
# destination file (never replaced), two versions of one name (the one listed last goes, the
# other stays, named in a box of its own at the end), a missing cached file; one box each in
# table order, failed entries kept and still selected, the index rewritten
# less the lines of the entries moved, every other byte as it was (a blank line, blanks around
# a key and a name). Then a run with nothing selected still rewrites the index.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin move

make_game Maps Textures System
write_index "$GAME/Cache/cache.ini" '[Cache]' 'M1=DM-One.ut2' '' '  M2 = Skin.utx  ' 'M3=Rock.usx' \
    'M4=Notes.xyz' 'M5=Core.u' 'M6=Unselected.ut2' 'M7=DM-One.ut2' 'M8=Gone.ut2' 'M9=Tex.utx=extra'
for g in M1 M2 M3 M4 M5 M6 M7 M9; do cache_file $g; done
printf 'player copy\n' >"$GAME/Textures/Skin.utx"

drive move <<DRIVE
launch '$APP'
wait-window
expect-rows DM-One.ut2 Skin.utx Rock.usx Notes.xyz Core.u Unselected.ut2 DM-One.ut2 Gone.ut2 Tex.utx
press 1003
deselect 5
press 1001
expect-box Quillfen 'Move of Skin.utx failed.' ok ok
expect-box Quillfen 'Move of Rock.usx failed.' ok ok
expect-box Quillfen 'No known directory for file Notes.xyz' ok ok
expect-box Quillfen 'Move of Gone.ut2 failed.' ok ok
expect-box Quillfen "1 other version of a name stayed in the cache: a folder holds one version of a name, and the one moved is the one Select Not Installed takes (the most generations, else the latest).\nDM-One.ut2: M1 stayed beside M7" ok ok
expect-no-box
expect-rows DM-One.ut2 Skin.utx Rock.usx Notes.xyz Unselected.ut2 Gone.ut2
expect-selection 0 1 2 3 5
expect-label 'c:\ut2004\'
DRIVE
expect_file "$GAME/Maps/DM-One.ut2" 'package M7'
expect_file "$GAME/System/Core.u" 'package M5'
expect_file "$GAME/Textures/Tex.utx" 'package M9'
expect_file "$GAME/Textures/Skin.utx" 'player copy'
for g in M1 M2 M3 M4 M6; do expect_file "$GAME/Cache/$g.uxx" "package $g"; done
for g in M5 M7 M9; do expect_no_file "$GAME/Cache/$g.uxx"; done
expect_no_file "$GAME/StaticMeshes"
expect_index "$GAME/Cache/cache.ini" 'M1=DM-One.ut2' '' '  M2 = Skin.utx  ' 'M3=Rock.usx' \
    'M4=Notes.xyz' 'M6=Unselected.ut2' 'M8=Gone.ut2'

echo "-- nothing selected: no box, no file moved, the index still written"
age_file "$GAME/Cache/cache.ini"
remember_tree "$GAME" none
drive none <<DRIVE
wait-window
press 1007
press 1001
expect-no-box
expect-rows DM-One.ut2 Skin.utx Rock.usx Notes.xyz Unselected.ut2 Gone.ut2
press 131
wait-exit
DRIVE
[[ "$(stat -c %Y "$GAME/Cache/cache.ini")" -gt 1100000000 ]] || fail "the index was not rewritten"
expect_index "$GAME/Cache/cache.ini" 'M1=DM-One.ut2' '' '  M2 = Skin.utx  ' 'M3=Rock.usx' \
    'M4=Notes.xyz' 'M6=Unselected.ut2' 'M8=Gone.ut2'
# The rewrite replaces the index through a new file, so the folder's own time moves too.
skip=(-e 'Cache/cache.ini' -e '^d ./Cache ')
grep -v "${skip[@]}" "$E2E_DIR/tree-none.before" >"$E2E_DIR/tree-rest.before"
tree_state "$GAME" | grep -v "${skip[@]}" | diff "$E2E_DIR/tree-rest.before" - ||
    fail "a Move with nothing selected touched a file"
echo "PASS move"
