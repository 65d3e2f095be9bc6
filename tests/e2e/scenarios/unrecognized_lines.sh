#!/usr/bin/env bash
# Unusable lines: one box each, in file order, with the rows read so far already listed and
# the label still empty; after the last box the list and label are complete. Nothing written.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin unrecognized_lines

make_game Maps Textures System
write_index "$GAME/Cache/cache.ini" '; written by hand' '[Cache]' 'A1=First.ut2' '' '[Other]' \
    '  X=Y  ' '[Cache]' 'B2=Second.utx' '[ Cache ]' 'C3=Third.u' '[cache]' 'D4=Fourth.u' \
    '[Cache]' 'E5=Fifth.uax'
age_file "$GAME/Cache/cache.ini"
remember_tree "$GAME" game
backup='\nBackup your cache.ini before continuing'
drive <<DRIVE
launch '$APP'
wait-window
wait-box
expect-count 0
expect-label ''
expect-box Quillfen "Unrecognized Line:\n; written by hand$backup" ok ok
wait-box
expect-rows First.ut2
expect-box Quillfen "Unrecognized Line:\nX=Y$backup" ok ok
wait-box
expect-rows First.ut2 Second.utx
expect-box Quillfen "Unrecognized Line:\nC3=Third.u$backup" ok ok
wait-box
expect-rows First.ut2 Second.utx
expect-label ''
expect-box Quillfen "Unrecognized Line:\nD4=Fourth.u$backup" ok ok
expect-no-box
expect-rows First.ut2 Second.utx Fifth.uax
expect-label 'c:\ut2004\'
press 131
wait-exit
DRIVE
expect_tree_unchanged "$GAME" game
echo "PASS unrecognized_lines"
