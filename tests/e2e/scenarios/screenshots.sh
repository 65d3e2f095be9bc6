#!/usr/bin/env bash
# Screenshots for people: the main window at its designed size, the About box, and the main
# window at outer 600x520 and at its minimum size, inside a Wine desktop, which draws frames,
# captions and the menu bar. Saved under the build folder's e2e-screenshots.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin screenshots

make_game Maps Textures System Sounds StaticMeshes
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=DM-Rankin.ut2' 'A2=CTF-Face3.ut2' \
    'A3=HumanoidArchitecture.utx' 'A4=AS-Convoy.usx' 'A5=XGame.u' 'A6=XGame.int' \
    'A7=WeaponSounds.uax' 'A8=Theme.ogg' 'A9=readme.txt'
t='C:\tarnbrook'
desktop_run <<DRIVE
wait-window
press 1004
expect-no-overlap 14
echo ready main
wait-lines '$t\\next.txt' 1
press 135
wait-box
echo ready about
wait-lines '$t\\next.txt' 2
expect-dialog 'About Quillfen' ok
resize 600 520
expect-window-size 600 520
expect-no-overlap 14
echo ready 600x520
wait-lines '$t\\next.txt' 3
resize 100 100
expect-min-size
expect-no-overlap 14
echo ready minimum
wait-lines '$t\\next.txt' 4
press 131
wait-exit
DRIVE
desktop_shot main main-window
desktop_shot about about-box
desktop_shot 600x520 main-window-600x520
desktop_shot minimum main-window-minimum
desktop_done
echo "saved main-window.png, about-box.png, main-window-600x520.png and" \
    "main-window-minimum.png in $E2E_SHOTS"
echo "PASS screenshots"
