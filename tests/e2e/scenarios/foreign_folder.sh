#!/usr/bin/env bash
# A game folder whose name lies outside the ANSI code page (Wine's is 1252): C:\Игры\UT2004.
# It opens from the command line, from the Open dialog and from the installer's registry
# value; the label shows the real characters; Move To Folders and Delete From Cache work in it
# and rewrite its index; a name the index holds in ANSI bytes (DM-Café.ut2 as cp1252) lists
# and moves under its real letters; the export writes into a folder typed in the chooser; a
# box about a missing path names it as it is. A screenshot in a Wine desktop shows the label.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin foreign_folder

game="$C/Игры/UT2004"
mkdir -p "$game/Cache" "$game/Maps" "$game/Textures"
# The game writes its index in the ANSI code page: é is the single byte 0xE9 here.
write_index "$game/Cache/cache.ini" '[Cache]' 'A1=DM-A.ut2' 'A2=Tex.utx' 'A3=DM-B.ut2' \
    $'A4=DM-Caf\xe9.ut2'
for guid in A1 A2 A3 A4; do cache_file "$guid" "$game/Cache"; done
missing='C:\Игры\missing\Cache\cache.ini'
unopened="The cache index could not be opened:\n${missing//\\/\\\\}\nIt may be missing, unreadable or locked by another program. Nothing was changed."

echo "-- from the command line: label, rows, Move and Delete"
drive command_line <<DRIVE
launch-with '$APP' 'C:\Игры\UT2004'
wait-window
expect-no-box
expect-label 'C:\Игры\UT2004\'
expect-rows DM-A.ut2 Tex.utx DM-B.ut2 'DM-Café.ut2'
select 0 3
press 1001
expect-no-box
expect-rows Tex.utx DM-B.ut2
select 1
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows Tex.utx
expect-label 'C:\Игры\UT2004\'
press 131
wait-exit
DRIVE
expect_file "$game/Maps/DM-A.ut2" 'package A1'
# UTF-8 on the Linux disk, as Wine keeps every Windows name.
expect_file "$game/Maps/DM-Café.ut2" 'package A4'
expect_no_file "$game/Cache/A1.uxx"
expect_no_file "$game/Cache/A3.uxx"
expect_no_file "$game/Cache/A4.uxx"
expect_file "$game/Cache/A2.uxx" 'package A2'
expect_index "$game/Cache/cache.ini" 'A2=Tex.utx'
[[ -z "$(find "$C" -maxdepth 1 -name '*\?*')" ]] || fail "a folder with question marks appeared"

echo "-- the Open dialog with the path typed; a missing path dropped on the window"
write_index "$game/Cache/cache.ini" '[Cache]' 'A2=Tex.utx' $'A5=Caf\xe9.utx'
cache_file A5 "$game/Cache"
drive open_dialog <<DRIVE
launch '$APP'
wait-window
expect-count 0
open-file 'C:\Игры\UT2004\Cache\cache.ini'
expect-no-box
expect-label 'C:\Игры\UT2004\'
expect-rows Tex.utx 'Café.utx'
drop '$missing'
expect-box Quillfen "$unopened" ok ok
expect-rows Tex.utx 'Café.utx'
expect-label 'C:\Игры\UT2004\'
press 131
wait-exit
DRIVE

echo "-- the installer's folder in the registry; a missing path on the command line"
"$WINE" reg add 'HKLM\Software\Unreal Technology\Installed Apps\UT2004' /v Folder \
    /d 'C:\Игры\UT2004' /f /reg:32 >/dev/null 2>&1 || fail "reg add"
mkdir -p "$C/Игры/Redirect"
t='C:\tarnbrook'
drive registry <<DRIVE
launch '$APP'
wait-window
expect-no-box
expect-label 'C:\Игры\UT2004\'
expect-rows Tex.utx 'Café.utx'
select 0 1
choose-folder 'C:\Игры\Redirect'
report-to '$t\export.txt' Quillfen
deselect 1
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-rows 'Café.utx'
press 131
wait-exit
launch-with '$APP' '$missing'
wait-window
expect-box Quillfen "$unopened" ok ok
expect-rows 'Café.utx'
press 131
wait-exit
DRIVE
# The rewrite gives the name back in the code page's bytes, as the game reads it.
expect_index "$game/Cache/cache.ini" $'A5=Caf\xe9.utx'
expect_no_file "$game/Cache/A2.uxx"

expect_file "$C/Игры/Redirect/Tex.utx.uz2"
expect_file "$C/Игры/Redirect/Café.utx.uz2"
[[ "$(head -n 1 "$C/tarnbrook/export.txt")" == 'Export to C:\Игры\Redirect\ done.' ]] ||
    fail "the export's last box says: $(cat "$C/tarnbrook/export.txt")"

echo "-- a screenshot of the label and of the box in a Wine desktop"
desktop_run <<DRIVE
wait-window
expect-label 'C:\Игры\UT2004\'
echo ready label
wait-lines '$t\\next.txt' 1
drop '$missing'
wait-box
echo ready box
wait-lines '$t\\next.txt' 2
expect-box Quillfen "$unopened" ok ok
press 131
wait-exit
DRIVE
desktop_shot label foreign-folder
desktop_shot box foreign-folder-box
desktop_done
echo "saved foreign-folder.png and foreign-folder-box.png in $E2E_SHOTS"
echo "PASS foreign_folder"
