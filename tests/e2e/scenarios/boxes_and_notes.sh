#!/usr/bin/env bash
# What players see tells the truth, and not too often: 30 failing moves give ten boxes and one
# that counts the rest by cause; an index held open at start-up leaves a note that says so;
# the Cache folder itself given on the command line loads its cache.ini, a relative argument
# is taken from the current folder, and a game folder dropped on the window loads its index.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin boxes_and_notes

make_game Maps
idx="$GAME/Cache/cache.ini"

echo "-- 30 failing moves: 20 maps already there, 10 cached files missing"
lines=('[Cache]')
for i in $(seq -w 1 20); do
    lines+=("T$i=Taken$i.ut2")
    cache_file "T$i"
    printf 'installed\n' >"$GAME/Maps/Taken$i.ut2"
done
for i in $(seq -w 1 10); do lines+=("M$i=Gone$i.ut2"); done
lines+=('G1=Fine.ut2')
cache_file G1
write_index "$idx" "${lines[@]}"
drive thirty <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-count 31
press 1003
press 1001
answer-boxes ok 11
expect-no-box
expect-count 30
DRIVE
answered="$(tr -d '\r' <"$E2E_DIR/driver-thirty.log" | awk '/^answered/ {print $2}')"
[[ "$answered" -eq 11 ]] || fail "$answered boxes for 30 failed moves, expected 11"
tr -d '\r' <"$E2E_DIR/driver-thirty.log" | grep -q "20 more moves failed, without a box of their own:" ||
    fail "no box counted the rest"
expect_file "$GAME/Maps/Fine.ut2" 'package G1'
expect_file "$GAME/Maps/Taken01.ut2" 'installed'

echo "-- the index held open at start-up: a note in the list, no box"
drive held <<'DRIVE'
wait-window
press 131
wait-exit
hold 'C:\ut2004\Cache\cache.ini'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-no-box
expect-count 0
expect-text-has 1000 'is in use by another program, most likely the game'
expect-text-has 1000 'File > Open Cache.ini'
release
press 131
wait-exit
DRIVE

echo "-- the Cache folder as the argument"
mkdir -p "$C/Elsewhere/Cache"
write_index "$C/Elsewhere/Cache/cache.ini" '[Cache]' 'E1=DM-Elsewhere.ut2'
drive cache-folder <<'DRIVE'
launch-with 'C:\tarnbrook\Quillfen.exe' 'C:\Elsewhere\Cache'
wait-window
expect-no-box
expect-rows DM-Elsewhere.ut2
expect-label 'C:\Elsewhere\'
press 131
wait-exit
DRIVE
echo "-- a relative argument, from a command prompt in C:\\; a game folder dropped on the window"
mkdir -p "$C/Dropped/Cache"
write_index "$C/Dropped/Cache/cache.ini" '[Cache]' 'D1=DM-Dropped.ut2'
drive relative <<'DRIVE'
launch-in 'C:\' 'C:\tarnbrook\Quillfen.exe' 'Elsewhere'
wait-window
expect-no-box
expect-rows DM-Elsewhere.ut2
expect-label 'C:\Elsewhere\'
drop 'C:\Dropped'
expect-no-box
expect-rows DM-Dropped.ut2
expect-label 'C:\Dropped\'
press 131
wait-exit
DRIVE
echo "PASS boxes_and_notes"
