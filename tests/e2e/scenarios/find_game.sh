#!/usr/bin/env bash
# Start-up finds the game wherever it is: the installer's registry value in its 32-bit and
# 64-bit views, a Steam library on another folder, a path on the command line (an index, a
# game folder, one that does not exist), the community installer's folder
# (C:\UnrealTournament2004) before the registry, the default index before all of these, an index held
# open; and an index dropped on the window. With nothing found the empty list says where to
# look.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin find_game 300

reg() { "$WINE" reg "$@" >/dev/null 2>&1 || fail "reg $*"; }
installer_key='HKLM\Software\Unreal Technology\Installed Apps\UT2004'
# An installation with an index of one entry named after the place.
install_at() {
    mkdir -p "$1/Cache" "$1/Maps"
    write_index "$1/Cache/cache.ini" '[Cache]' "G1=$2.ut2"
    cache_file G1 "$1/Cache"
}

echo "-- nothing anywhere: the list says where to look, no box"
drive nothing <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-count 0
expect-label ''
expect-text-has 1000 'No cache index was found'
expect-text-has 1000 'File > Open Cache.ini'
DRIVE
mkdir -p "$E2E_SHOTS"
settled_shot "$E2E_SHOTS/nothing-found.png"

echo "-- a dropped index loads; several dropped: the first, and a word that one is open"
install_at "$C/Backup" Backup
install_at "$C/Second" Second
drive drop <<'DRIVE'
wait-window
drop 'C:\Backup\Cache\cache.ini'
wait-count 1
expect-rows Backup.ut2
expect-label 'C:\Backup\'
drop 'C:\Second\Cache\cache.ini' 'C:\Backup\Cache\cache.ini'
expect-box Quillfen "Only one cache index can be open at a time; the first of the 2 files dropped was taken:\nC:\\Second\\Cache\\cache.ini" ok ok
expect-rows Second.ut2
press 131
wait-exit
DRIVE

echo "-- the installer's folder, 32-bit view, then 64-bit view"
install_at "$C/Games/UT2004" Installer32
reg add "$installer_key" /v Folder /d 'C:\Games\UT2004' /f /reg:32
drive registry32 <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-rows Installer32.ut2
expect-label 'C:\Games\UT2004\'
press 131
wait-exit
DRIVE
reg delete "$installer_key" /f /reg:32
install_at "$C/Other/UT2004" Installer64
reg add "$installer_key" /v Folder /d 'C:\Other\UT2004\' /f /reg:64
drive registry64 <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-rows Installer64.ut2
press 131
wait-exit
DRIVE

echo "-- held open by the game: nothing loaded, no box, a note that says why"
drive held <<'DRIVE'
hold 'C:\Other\UT2004\Cache\cache.ini'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-count 0
expect-text-has 1000 'The cache index C:\Other\UT2004\Cache\cache.ini is in use by another program'
release
press 131
wait-exit
DRIVE
reg delete "$installer_key" /f /reg:64

echo "-- a Steam library on another folder"
mkdir -p "$C/steam/steamapps"
printf '"libraryfolders"\r\n{\r\n\t"0"\r\n\t{\r\n\t\t"path"\t\t"C:\\\\steam"\r\n\t}\r\n\t"1"\r\n\t{\r\n\t\t"path"\t\t"C:\\\\Libraries\\\\Second"\r\n\t}\r\n}\r\n' \
    >"$C/steam/steamapps/libraryfolders.vdf"
install_at "$C/Libraries/Second/steamapps/common/Unreal Tournament 2004" SteamLibrary
reg add 'HKCU\Software\Valve\Steam' /v SteamPath /d 'c:/steam' /f
drive steam <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-rows SteamLibrary.ut2
expect-label 'C:\Libraries\Second\steamapps\common\Unreal Tournament 2004\'
press 131
wait-exit
DRIVE

echo "-- the command line: an index, a game folder, a path that does not exist"
drive argument-index <<'DRIVE'
launch-with 'C:\tarnbrook\Quillfen.exe' 'C:\Backup\Cache\cache.ini'
wait-window
expect-no-box
expect-rows Backup.ut2
press 131
wait-exit
DRIVE
drive argument-folder <<'DRIVE'
launch-with 'C:\tarnbrook\Quillfen.exe' 'C:\Second'
wait-window
expect-no-box
expect-rows Second.ut2
press 131
wait-exit
DRIVE
drive argument-missing <<'DRIVE'
launch-with 'C:\tarnbrook\Quillfen.exe' 'C:\Nowhere'
wait-window
expect-box Quillfen "The cache index could not be opened:\nC:\\Nowhere\\Cache\\cache.ini\nIt may be missing, unreadable or locked by another program. Nothing was changed." ok ok
expect-rows SteamLibrary.ut2
press 131
wait-exit
DRIVE

echo "-- the community installer's default folder, before the registry's and Steam's"
install_at "$C/Games/UT2004" Installer32
reg add "$installer_key" /v Folder /d 'C:\Games\UT2004' /f /reg:32
install_at "$C/UnrealTournament2004" Community
drive community <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-rows Community.ut2
expect-label 'C:\UnrealTournament2004\'
press 131
wait-exit
DRIVE

echo "-- the default index comes before all of them"
install_at "$GAME" Default
drive default <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-rows Default.ut2
expect-label 'c:\ut2004\'
press 131
wait-exit
DRIVE
echo "PASS find_game"
