#!/usr/bin/env bash
# Selection buttons: Select All, Select None, and each kind toggled by XOR, twice = unchanged,
# judged by the end of the file name only, in any letter case (Loud.UT2 is a map). No box, no
# file touched, the label unchanged.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin selection

make_game Maps Textures System Sounds StaticMeshes
#                                        0            1          2          3
write_index "$GAME/Cache/cache.ini" '[Cache]' 'G0=DM-A.ut2' 'G1=Wall.utx' 'G2=Rock.usx' 'G3=Boom.uax' \
    'G4=Core.u' 'G5=Core.int' 'G6=Song.ogg' 'G7=DM-B.ut2' 'G8=Loud.UT2' 'G9=Anim.ukx' \
    'G10=Sprint' 'G11=Thing.xyz'
#    4          5            6            7            8            9            10         11
remember_tree "$GAME" game

all="0 1 2 3 4 5 6 7 8 9 10 11"
# start selection | button | selection after one press
cases=(
    "|1004|0 7 8"
    "|1005|2"
    "|1006|1"
    "|1009|3"
    "|1008|4 5 10"
    "$all|1004|1 2 3 4 5 6 9 10 11"
    "$all|1008|0 1 2 3 6 7 8 9 11"
    "0 1 6 8|1004|1 6 7"
    "4 9 11|1008|5 9 10 11"
    "6 8 9 11|1006|1 6 8 9 11"
)
{
    echo "launch '$APP'"
    echo "wait-window"
    echo "expect-label 'c:\\ut2004\\'"
    echo "select 2 5"
    echo "press 1003"
    echo "expect-selection $all"
    echo "press 1003"
    echo "expect-selection $all"
    echo "press 1007"
    echo "expect-selection"
    echo "press 1007"
    echo "expect-selection"
    for c in "${cases[@]}"; do
        IFS='|' read -r start button after <<<"$c"
        echo "echo case [$start] $button"
        echo "press 1007"
        [[ -n "$start" ]] && echo "select $start"
        echo "press $button"
        echo "expect-selection $after"
        echo "press $button"
        echo "expect-selection $start"
    done
    echo "expect-no-box"
    echo "expect-rows DM-A.ut2 Wall.utx Rock.usx Boom.uax Core.u Core.int Song.ogg DM-B.ut2 Loud.UT2 Anim.ukx Sprint Thing.xyz"
    echo "expect-label 'c:\\ut2004\\'"
    echo "press 131"
    echo "wait-exit"
} | drive
expect_tree_unchanged "$GAME" game
echo "PASS selection"
