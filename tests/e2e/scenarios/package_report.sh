#!/usr/bin/env bash
# Tools > Check Installed Packages over a cache with every state, its keys as the game writes
# them (GUID-N), read back through the clipboard; Select Already Installed and Select Not Installed read back through the list's
# selection; nothing on disk changes; a screenshot of the report in a Wine desktop.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin package_report

pkg() { python3 "$E2E_LIB/make_package.py" "$@"; }
# Keys as the game writes them: the GUID, a hyphen, the generation count.
A=0123456789ABCDEF0F1E2D3C4B5A6978
B=DEADBEEF000000010000000200000003
G=11111111222222223333333344444444
R=44444444333333332222222211111111
K=6B29FC40CA471067B31D00DD010662DA
make_game Maps System Textures
# What every package needs is installed, as in a real game; one map needs a texture package
# found nowhere.
pkg "$GAME/System/Core.u" 128 C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0
pkg "$GAME/Cache/$A-1.uxx" 128 $A
pkg "$GAME/Maps/DM-Same.ut2" 128 $A
pkg "$GAME/Cache/$B-1.uxx" 128 $B 1 20 29 9E2A83C1 Tarn-Tex
pkg "$GAME/Maps/DM-Other.ut2" 128 $G
pkg "$GAME/Cache/$G-1.uxx" 128 $G
pkg "$GAME/Maps/dm-case.UT2" 128 $G
pkg "$GAME/Cache/$R-1.uxx" 128 $B
pkg "$GAME/Cache/$K-2.uxx" 128 $K 2 1000
head -c 100 "$GAME/Cache/$K-2.uxx" >"$GAME/Maps/DM-Cut.ut2"
printf 'not a package at all, just text that is long enough\r\n' >"$GAME/Cache/$R-2.uxx"
# A package of the first engine's version 61 (licensee 0), its GUID in its heritage table.
pkg "$GAME/Cache/$R-3.uxx" 61 $R 1 20 0
printf 'x' >"$GAME/Cache/STRAY.uxx"
write_index "$GAME/Cache/cache.ini" '[Cache]' "$A-1=DM-Same.ut2" "$B-1=DM-Other.ut2" \
    "$G-1=Skin.utx" "$R-9=Gone.u" "$R-2=Odd.u" "$R-3=Old.utx" "$G-1=DM-Case.ut2" "$A-1=Readme.txt" \
    "$R-1=Renamed.u" "$K-2=DM-Cut.ut2"
remember_tree "$C/ut2004" report

clip="$E2E_DIR/report.txt"
drive report <<DRIVE
launch '$APP'
wait-window
expect-count 10
press 141
dialog-wait-enabled 254
dialog-expect-text-has 252 '10 entries: 2 already installed (same version); 1 installed with the same GUID but other bytes; 1 other version installed; 4 not installed; 1 cached file missing; 1 not a package; 1 cached file not listed; 1 entry lacks a package it needs'
dialog-press 254
clipboard-to 'C:\\tarnbrook\\report.txt'
expect-dialog 'Installed Packages' cancel
DRIVE
cp "$C/tarnbrook/report.txt" "$clip"
expected="$E2E_DIR/report.expected"
{
    printf 'Name\tKind\tSize\tState\tMissing\tNote\r\n'
    printf 'DM-Same.ut2\tMaps\t143\tInstalled, same version\t\t\r\n'
    printf "DM-Other.ut2\tMaps\t164\tAnother version installed\tTarn-Tex\tThe installed package's GUID is $G.\r\n"
    printf "Skin.utx\tTextures\t143\tNot installed\t\t\r\n"
    printf 'Gone.u\tSystem\t\tCached file missing\t\t\r\n'
    printf 'Odd.u\tSystem\t53\tNot a package\t\t\r\n'
    printf 'Old.utx\tTextures\t136\tNot installed\t\t\r\n'
    printf "DM-Case.ut2\tMaps\t143\tInstalled, same version\t\t\r\n"
    printf 'Readme.txt\t—\t143\tNot installed\t\t\r\n'
    printf "Renamed.u\tSystem\t143\tNot installed\t\tThe header's GUID $B is not the file's name.\r\n"
    printf "DM-Cut.ut2\tMaps\t1131\tInstalled, same GUID, other file\t\tThe installed copy is damaged: its import table reaches past its end: it needs at least 1119 bytes, the file has 100 bytes.\r\n"
    printf 'STRAY.uxx\t\t1\tNot listed in cache.ini\t\t\r\n'
} >"$expected"
diff "$expected" "$clip" || fail "the copied report differs"

drive select <<DRIVE
wait-window
select 1 2 3
menu Tools 'Select Already Installed'
wait-no-box
expect-selection 0 6
menu Tools 'Select Not Installed'
wait-no-box
expect-selection 2 5 8
DRIVE
expect_tree_unchanged "$C/ut2004" report

# The report as a player sees it, in a Wine desktop that draws its frame.
drive end <<DRIVE
wait-window
press 131
wait-exit
DRIVE
t='C:\tarnbrook'
desktop_run <<DRIVE
wait-window
press 141
dialog-wait-enabled 254
echo ready report
wait-lines '$t\\next.txt' 1
expect-dialog 'Installed Packages' cancel
press 131
wait-exit
DRIVE
desktop_shot report package-report
desktop_done
echo "PASS package_report"
