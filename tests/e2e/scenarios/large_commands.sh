#!/usr/bin/env bash
# A cache of 20,000 entries under Wine, through every command that removes rows: the Maps
# toggle picks the 10,000 maps, Move To Folders moves them all, then Select All and Delete
# From Cache empty the rest. Rows, files and the rewritten index must agree after each.
# (Wine looks up every new name in the whole destination folder, so a move costs more the
# fuller Maps gets: 20,000 keeps the run short. Loading 50,000 rows is large_lists' work.)
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin large_commands 280

make_game Maps Textures
python3 - "$GAME" <<'PY'
import os, sys
game = sys.argv[1]
with open(os.path.join(game, "Cache", "cache.ini"), "wb") as index:
    index.write(b"[Cache]\r\n")
    for i in range(20000):
        guid = "%08X%024d" % (i, i)
        name = ("DM-Row%06d.ut2" if i % 2 == 0 else "Tex%06d.utx") % i
        index.write(("%s=%s\r\n" % (guid, name)).encode())
        with open(os.path.join(game, "Cache", guid + ".uxx"), "wb") as cached:
            cached.write(guid.encode())
PY

drive move <<DRIVE
launch '$APP'
wait-window
timeout 240000
wait-count 20000
expect-row 19999 Tex019999.utx
click 1004
timer-start
click 1001
wait-count 10000
timer-print move-10000 10000
expect-no-box
expect-row 0 Tex000001.utx
expect-row 9999 Tex019999.utx
expect-selection
DRIVE
[[ $(find "$GAME/Maps" -name '*.ut2' | wc -l) -eq 10000 ]] || fail "not every map was moved"
expect_file "$GAME/Maps/DM-Row019998.ut2" "$(printf '%08X%024d' 19998 19998)"
python3 - "$GAME/Cache/cache.ini" <<'PY' || fail "the index after the move is not the 10,000 textures"
import sys
want = b"[Cache]\r\n" + b"".join(b"%08X%024d=Tex%06d.utx\r\n" % (i, i, i) for i in range(1, 20000, 2))
sys.exit(open(sys.argv[1], "rb").read() != want)
PY

drive delete <<DRIVE
wait-window
timeout 240000
click 1003
timer-start
click 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
wait-count 0
timer-print delete-10000 10000
expect-no-box
press 131
wait-exit
DRIVE
[[ $(find "$GAME/Cache" -name '*.uxx' | wc -l) -eq 0 ]] || fail "cached files are left"
expect_index "$GAME/Cache/cache.ini"
echo "PASS large_commands"
