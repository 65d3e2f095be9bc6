#!/usr/bin/env bash
# About from the Help menu and from the system menu: "About Quillfen", centred over the main
# window, closed with OK, the main window unchanged. The web link from its three sources:
# the shell is asked once per click (a recorder stands in for the browser), the window stays.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin about_and_web

make_game Maps Textures
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=DM-One.ut2' 'A2=Wall.utx' 'A3=Other.utx'
age_file "$GAME/Cache/cache.ini"
remember_tree "$GAME" game
log='C:\tarnbrook\urls.log'

drive <<DRIVE
launch '$APP'
wait-window
select 0 2
snapshot
press 135
wait-box
expect-centred
expect-dialog 'About Quillfen' ok
expect-no-box
expect-unchanged
syscommand 16
wait-box
expect-centred
expect-dialog 'About Quillfen' ok
expect-no-box
expect-unchanged
press 136
wait-lines '$log' 1
expect-no-box
expect-unchanged
press 1012
wait-lines '$log' 2
expect-no-box
expect-unchanged
press 1016
wait-lines '$log' 3
expect-no-box
expect-unchanged
expect-alive
press 131
wait-exit
DRIVE
urls="$C/tarnbrook/urls.log"
[[ "$(grep -c 'https://tarnbrook.example/' "$urls")" -eq 3 ]] ||
    fail "the recorder did not see the address three times: $(cat "$urls")"
expect_tree_unchanged "$GAME" game
echo "PASS about_and_web"
