#!/usr/bin/env bash
# Long names and paths as players have them: a 300-character package name in the list, which
# then scrolls sideways to its end; a game folder deep in a Steam library, whose label keeps
# its end and shows the whole path as its tooltip; a box with the long name that fits the
# screen; and the package report made larger, its list following and its columns as wide as
# their cells; a long Move's progress window. Screenshots under the build folder's e2e-screenshots.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin long_names

game="$C/My Games/Steam Library Folder/steamapps/common/Unreal Tournament 2004"
mkdir -p "$game/Cache" "$game/Maps" "$game/Textures"
long="DM-$(printf 'AVeryLongMapName%.0s' $(seq 18)).ut2"
write_index "$game/Cache/cache.ini" '[Cache]' "L1=$long" 'A2=CTF-Face3.ut2' \
    'A3=HumanoidArchitecture.utx' 'A4=DM-Rankin.ut2'
for g in A2 A3 A4; do cache_file $g "$game/Cache"; done
printf 'stray\n' >"$game/Cache/0123456789ABCDEF0123456789ABCDEF.uxx"
path='C:\My Games\Steam Library Folder\steamapps\common\Unreal Tournament 2004'
t='C:\tarnbrook'
desktop_run "$path" <<DRIVE
wait-window
expect-label '$path\\'
expect-count 4
echo ready main
wait-lines '$t\\next.txt' 1
select 0
press 1001
wait-box
echo ready box
wait-lines '$t\\next.txt' 2
answer-boxes ok 1
press 141
dialog-wait-enabled 254
resize-dialog 820 540
echo ready report
wait-lines '$t\\next.txt' 3
dialog-press 2
press 131
wait-exit
DRIVE
desktop_shot main main-window-long-names
desktop_shot box box-long-name
desktop_shot report package-report-resized
desktop_done

# A long Move's progress window, held by the box of its first failure (a map of that name is
# installed already) so that it can be looked at.
lines=('[Cache]')
for i in $(seq -w 0 249); do
    lines+=("P$i=DM-Progress$i.ut2")
    cache_file "P$i" "$game/Cache"
done
write_index "$game/Cache/cache.ini" "${lines[@]}"
printf 'installed\n' >"$game/Maps/DM-Progress000.ut2"
desktop_run "$path" <<DRIVE
wait-window
expect-count 250
press 1003
press 1001
wait-progress
wait-report
echo ready progress
wait-lines '$t\\next.txt' 1
expect-report Quillfen 'Move of DM-Progress000.ut2 failed.' during
wait-no-box
expect-count 1
press 131
wait-exit
DRIVE
desktop_shot progress move-progress
desktop_done
[[ "$(ls "$game/Maps" | grep -c '^DM-Progress')" -eq 250 ]] || fail "the long Move did not move the rest"
echo "saved main-window-long-names.png, box-long-name.png, package-report-resized.png and move-progress.png in $E2E_SHOTS"
echo "PASS long_names"
