#!/usr/bin/env bash
# Tools > Check Installed Packages over a cache with every state, read back through the
# clipboard; Select Already Installed and Select Not Installed read back through the list's
# selection; nothing on disk changes; a screenshot of the report in a Wine desktop.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin package_report

pkg() { python3 "$(dirname "$0")/../lib/make_package.py" "$@"; }
A=0123456789ABCDEF0F1E2D3C4B5A6978
B=DEADBEEF000000010000000200000003
G=11111111222222223333333344444444
make_game Maps System Textures
pkg "$GAME/Cache/$A.uxx" 128 $A
pkg "$GAME/Maps/DM-Same.ut2" 128 $A
pkg "$GAME/Cache/$B.uxx" 128 $B
pkg "$GAME/Maps/DM-Other.ut2" 128 $G
pkg "$GAME/Cache/$G.uxx" 128 $G
pkg "$GAME/Cache/CASE.uxx" 128 $G
pkg "$GAME/Maps/dm-case.UT2" 128 $G
printf 'not a package at all, just text that is long enough\r\n' >"$GAME/Cache/TEXT.uxx"
pkg "$GAME/Cache/OLD.uxx" 61
printf 'x' >"$GAME/Cache/STRAY.uxx"
write_index "$GAME/Cache/cache.ini" '[Cache]' "$A=DM-Same.ut2" "$B=DM-Other.ut2" \
    "$G=Skin.utx" 'GONE=Gone.u' 'TEXT=Odd.u' 'OLD=Old.utx' 'CASE=DM-Case.ut2' "$A=Readme.txt"
remember_tree "$C/ut2004" report

clip="$E2E_DIR/report.txt"
drive report <<DRIVE
launch '$APP'
wait-window
expect-count 8
press 141
dialog-wait-enabled 254
dialog-expect-text-has 252 '8 entries: 2 already installed (same version); 1 other version installed; 3 not installed; 1 cached file missing; 1 not a package; 1 cached file not listed'
dialog-press 254
clipboard-to 'C:\\tarnbrook\\report.txt'
expect-dialog 'Installed Packages' cancel
DRIVE
cp "$C/tarnbrook/report.txt" "$clip"
expected="$E2E_DIR/report.expected"
{
    printf 'Name\tKind\tSize\tState\tNote\r\n'
    printf 'DM-Same.ut2\tMaps\t72\tInstalled, same version\t\r\n'
    printf "DM-Other.ut2\tMaps\t72\tAnother version installed\tThe installed package's GUID is $G.\r\n"
    printf "Skin.utx\tTextures\t72\tNot installed\t\r\n"
    printf 'Gone.u\tSystem\t\tCached file missing\t\r\n'
    printf 'Odd.u\tSystem\t53\tNot a package\t\r\n'
    printf 'Old.utx\tTextures\t56\tNot installed\tPackage version 61 has no GUID.\r\n'
    printf "DM-Case.ut2\tMaps\t72\tInstalled, same version\tThe header's GUID $G is not the file's name.\r\n"
    printf 'Readme.txt\t—\t72\tNot installed\t\r\n'
    printf 'STRAY.uxx\t\t1\tNot listed in cache.ini\t\r\n'
} >"$expected"
diff "$expected" "$clip" || fail "the copied report differs"

drive select <<DRIVE
wait-window
select 1 2 3
press 142
wait-no-box
expect-selection 0 6
press 143
wait-no-box
expect-selection 2 5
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
