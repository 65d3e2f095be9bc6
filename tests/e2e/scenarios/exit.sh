#!/usr/bin/env bash
# Exit (131), Escape and Enter on the list end the program at once, with rows selected and
# without a question, touching no file.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin exit

make_game Maps Textures
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=DM-One.ut2' '' 'A2 = Wall.utx'
cache_file A1
cache_file A2
age_file "$GAME/Cache/cache.ini"
remember_tree "$C" all

# how the program is ended | the driver line that does it
ways=(
    "File > Exit|press 131"
    "Escape on the list|key escape 1000"
    "Enter on the list|key enter 1000"
)
for way in "${ways[@]}"; do
    IFS='|' read -r name action <<<"$way"
    echo "-- $name"
    drive "${name// /-}" <<DRIVE
launch '$APP'
wait-window
press 1003
expect-selection 0 1
$action
wait-exit
DRIVE
done
expect_tree_unchanged "$C" all
echo "PASS exit"
