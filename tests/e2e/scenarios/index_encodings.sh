#!/usr/bin/env bash
# An index saved by an editor as UTF-8 or UTF-16LE, each with its mark: it lists as the game's
# own would, with no box for the mark, and every rewrite gives the file back in its encoding.
# In UTF-16 every name is Windows' own: one outside the ANSI code page lists and moves as one
# in it does, and the rewrite writes the rest back in UTF-16.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin index_encodings

make_game Maps Textures
for g in G0 G1 G2 G3 G4; do cache_file $g; done
index="$GAME/Cache/cache.ini"
printf '\xEF\xBB\xBF[Cache]\r\nG0=DM-A.ut2\r\nG1=Keep.utx\r\n' >"$index"

echo "-- UTF-8 with its mark; Move To Folders on DM-A.ut2"
drive utf8 <<DRIVE
launch '$APP'
wait-window
expect-no-box
expect-rows DM-A.ut2 Keep.utx
select 0
press 1001
expect-no-box
expect-rows Keep.utx
press 131
wait-exit
DRIVE
expect_file "$GAME/Maps/DM-A.ut2" 'package G0'
printf '\xEF\xBB\xBF[Cache]\r\nG1=Keep.utx\r\n' | cmp -s - "$index" || {
    od -c "$index"
    fail "the UTF-8 index was not written back with its mark"
}

echo "-- UTF-16LE with its mark; Move To Folders on Café.utx and Карта.ut2"
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }
{
    printf '\xFF\xFE'
    utf16 $'[Cache]\r\nG2=DM-C.ut2\r\nG3=Café.utx\r\nG4=Карта.ut2\r\n'
} >"$index"
drive utf16 <<DRIVE
launch '$APP'
wait-window
expect-no-box
expect-rows DM-C.ut2 Café.utx Карта.ut2
select 1 2
press 1001
expect-no-box
expect-rows DM-C.ut2
press 131
wait-exit
DRIVE
expect_file "$GAME/Textures/Café.utx" 'package G3'
expect_file "$GAME/Maps/Карта.ut2" 'package G4'
{
    printf '\xFF\xFE'
    utf16 $'[Cache]\r\nG2=DM-C.ut2\r\n'
} | cmp -s - "$index" || {
    od -c "$index"
    fail "the UTF-16LE index was not written back as UTF-16LE with its mark"
}
echo "PASS index_encodings"
