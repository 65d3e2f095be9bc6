#!/usr/bin/env bash
# Nothing of the player's is destroyed or lost in real-world conditions: a cached file held by
# the game, the index held by the game, a 0x1A byte with lines after it, a UTF-16BE index, a
# long Move cancelled, and an entry the game appends while a long Move goes on.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin nothing_destroyed 280

make_game Maps Textures
idx="$GAME/Cache/cache.ini"

echo "-- a cached file held by the game, another version installed: the Move fails, both stay"
write_index "$idx" '[Cache]' 'H1=DM-Held.ut2' 'H2=DM-Free.ut2'
cache_file H1
cache_file H2
printf 'another version\n' >"$GAME/Maps/DM-Held.ut2"
drive held <<'DRIVE'
launch 'C:\tarnbrook\Quillfen.exe'
wait-window
expect-rows DM-Held.ut2 DM-Free.ut2
hold 'C:\ut2004\Cache\H1.uxx'
select 0 1
press 1001
expect-box Quillfen 'Move of DM-Held.ut2 failed.' ok ok
expect-no-box
expect-rows DM-Held.ut2
release
DRIVE
expect_file "$GAME/Maps/DM-Held.ut2" 'another version'
expect_file "$GAME/Cache/H1.uxx" 'package H1'
expect_file "$GAME/Maps/DM-Free.ut2" 'package H2'
expect_index "$idx" 'H1=DM-Held.ut2'

echo "-- the index held by the game during a Move: nothing moves, a box says why"
write_index "$idx" '[Cache]' 'I1=DM-One.ut2'
cache_file I1
cp "$idx" "$E2E_DIR/held-index.before"
drive held-index <<'DRIVE'
wait-window
open-file 'c:\ut2004\Cache\cache.ini'
expect-rows DM-One.ut2
hold 'C:\ut2004\Cache\cache.ini'
select 0
press 1001
expect-box Quillfen "The cache index is in use by another program, most likely the game:\nc:\\ut2004\\Cache\\cache.ini\nQuit the game and try again. Nothing was moved or deleted." ok ok
expect-no-box
expect-rows DM-One.ut2
release
DRIVE
expect_file "$GAME/Cache/I1.uxx" 'package I1'
expect_no_file "$GAME/Maps/DM-One.ut2"
cmp -s "$E2E_DIR/held-index.before" "$idx" || fail "the held index was written"

echo "-- a 0x1A byte and lines after it: a Delete keeps the tail byte for byte"
printf '[Cache]\r\nE1=DM-Gone.ut2\r\nE2=DM-Kept.ut2\x1aE3=After.ut2\r\n[Notes]\r\nkeep me\r\n' >"$idx"
cache_file E1
cache_file E2
drive eof <<'DRIVE'
wait-window
open-file 'c:\ut2004\Cache\cache.ini'
expect-rows DM-Gone.ut2 DM-Kept.ut2
select 0
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows DM-Kept.ut2
DRIVE
printf '[Cache]\r\nE2=DM-Kept.ut2\x1aE3=After.ut2\r\n[Notes]\r\nkeep me\r\n' >"$E2E_DIR/eof.expected"
cmp "$E2E_DIR/eof.expected" "$idx" || { od -c "$idx" | head; fail "the tail after 0x1A was not kept"; }
expect_no_file "$GAME/Cache/E1.uxx"

echo "-- a UTF-16BE index with its mark, a name outside the code page: read, moved, written back so"
python3 - "$idx" <<'PY'
import sys
text = "[Cache]\r\nB1=DM-Карта.ut2\r\nB2=Tex-東京.utx\r\n"
open(sys.argv[1], "wb").write(b"\xfe\xff" + text.encode("utf-16-be"))
PY
cache_file B1
cache_file B2
drive utf16be <<'DRIVE'
wait-window
open-file 'c:\ut2004\Cache\cache.ini'
expect-no-box
expect-rows DM-Карта.ut2 Tex-東京.utx
select 0
press 1001
expect-no-box
expect-rows Tex-東京.utx
DRIVE
python3 - "$idx" "$E2E_DIR/utf16be.expected" <<'PY'
import sys
open(sys.argv[2], "wb").write(b"\xfe\xff" + "[Cache]\r\nB2=Tex-東京.utx\r\n".encode("utf-16-be"))
PY
cmp "$E2E_DIR/utf16be.expected" "$idx" || { od -c "$idx" | head; fail "the UTF-16BE index was not written back as UTF-16BE"; }
expect_file "$GAME/Maps/DM-Карта.ut2" 'package B1'

# A long Move: thousands of small maps, each a rename.
many() {
    # One process for thousands of files: a fork per file took seconds.
    python3 - "$1" "$idx" "$GAME/Cache" <<'PY'
import sys
n, index, cache = int(sys.argv[1]), sys.argv[2], sys.argv[3]
with open(index, "wb") as out:
    out.write(b"[Cache]\r\n" + b"".join(b"L%05d=DM-Long%05d.ut2\r\n" % (i, i) for i in range(n)))
for i in range(n):
    with open(f"{cache}/L{i:05d}.uxx", "wb") as out:
        out.write(b"package L%05d\n" % i)
PY
}
# long_move NAME [COMMAND...]: the driver run NAME loads the 3,000 entries, selects all and
# starts Move To Folders, waits for its progress window, then gives the commands.
long_move() {
    local name="$1"
    shift
    drive "$name" <<DRIVE
timeout 120000
wait-window
open-file 'c:\ut2004\Cache\cache.ini'
wait-count 3000
press 1003
press 1001
wait-progress
$(printf '%s\n' "$@")
DRIVE
}
# Every entry of the index has its cached file, and every cached file its entry.
index_agrees_with_files() {
    local listed cached
    listed="$(tr -d '\r' <"$idx" | sed -n 's/^\(L[0-9]*\)=.*/\1/p' | sort)"
    cached="$(cd "$GAME/Cache" && ls L*.uxx 2>/dev/null | sed 's/\.uxx$//' | sort)"
    [[ "$listed" == "$cached" ]] ||
        fail "index and cache disagree: $(diff <(echo "$listed") <(echo "$cached") | head -5)"
}

echo "-- a long Move cancelled: the index and the files agree"
rm -f "$GAME"/Cache/*.uxx "$GAME"/Maps/*
many 3000
# Cancel once the first map is under way: it stops after that one, never before it.
long_move cancel 'wait-progress *' cancel-progress wait-no-box
moved="$(ls "$GAME/Maps" | wc -l)"
echo "moved before the Cancel: $moved of 3000"
((moved > 0 && moved < 3000)) || fail "the Cancel did not stop the Move part way ($moved moved)"
index_agrees_with_files

echo "-- an entry the game appends while a long Move goes on stays in the index"
rm -f "$GAME"/Cache/*.uxx "$GAME"/Maps/*
many 3000
long_move appended-start
printf 'N1=DM-New.ut2\r\n' >>"$idx"
printf 'package N1\n' >"$GAME/Cache/N1.uxx"
drive appended-end <<'DRIVE'
timeout 120000
wait-window
wait-no-box
expect-rows DM-New.ut2
press 131
wait-exit
DRIVE
expect_index "$idx" 'N1=DM-New.ut2'
[[ "$(ls "$GAME/Maps" | wc -l)" -eq 3000 ]] || fail "not every map was moved"
echo "PASS nothing_destroyed"
