#!/usr/bin/env bash
# A cache as the game leaves it: keys GUID-N, an installed copy cut short and a server's
# stripped copy of the same GUID, a name cached in two generations, and entries whose files
# the game purged. Select Already Installed then Delete From Cache takes only the copy
# installed byte for byte, never the only whole copy of a package; Select Not Installed takes
# the newer of the two versions; Tools > Remove Stale Entries... drops the purged lines and
# keeps every other line byte for byte. Files on disk are checked after each step.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin real_cache

A=77C5FE37436E3AA55D7AA28CF9F82818
B=0123456789ABCDEF0F1E2D3C4B5A6978
S=DEADBEEF000000010000000200000003
T=11111111222222223333333344444444
N=6B29FC40CA471067B31D00DD010662DA
make_game Maps Textures System
# The player's ini, as the game writes its [Core.System]: cached files unused for 30 days go.
printf '[Core.System]\r\nPurgeCacheDays=30\r\nSavePath=../Save\r\nCachePath=../Cache\r\nCacheExt=.uxx\r\n' \
    >"$GAME/System/UT2004.ini"
python3 - "$GAME" "$E2E_LIB" "$A" "$B" "$S" "$T" "$N" <<'PY'
import os, random, sys
game, lib, a, b, s, t, n = sys.argv[1:]
sys.path.insert(0, lib)
from make_package import package
random.seed(2004)
body = lambda size: bytes(random.getrandbits(8) for _ in range(size))
def put(path, data):
    with open(f"{game}/{path}", "wb") as f:
        f.write(data)
same = package(a, body(40000), 2)
put(f"Cache/{a}-2.uxx", same)
put("Maps/DM-Same.ut2", same)
cut = package(b, body(60000), 1)
put(f"Cache/{b}-1.uxx", cut)
put("Maps/DM-Cut.ut2", cut[:30000])               # a download broken off
textures = body(50000)
put(f"Cache/{s}-3.uxx", package(s, textures + body(50000), 3))
put("Textures/Stripped.utx", package(s, textures[:2000], 3))  # the server's stripped copy
put(f"Cache/{t}-42.uxx", package(t, body(30000), 42))
put(f"Cache/{t}-40.uxx", package(t, body(29000), 40))
put(f"Cache/{n}-1.uxx", package(n, body(5000), 1))
PY
write_index "$GAME/Cache/cache.ini" '[Cache]' "$A-2=DM-Same.ut2" "$B-1=DM-Cut.ut2" \
    '0A1B2C3D4E5F60718293A4B5C6D7E8F9-1=Purged.ut2' "$S-3=Stripped.utx" "$T-42=DM-Twice.ut2" \
    "$N-1=Tex.utx" 'C0FFEE00112233445566778899AABBCC-5=Gone.utx' "$T-40=DM-Twice.ut2" \
    '[Other]' 'Kept=1'
backup='\nBackup your cache.ini before continuing'
sums() { (cd "$GAME" && md5sum Maps/* Textures/* "Cache/$B-1.uxx" "Cache/$S-3.uxx"); }
sums >"$E2E_DIR/kept.md5"

drive select-installed <<DRIVE
launch '$APP'
wait-window
expect-box Quillfen "Unrecognized Line:\nKept=1$backup" ok ok
expect-rows DM-Same.ut2 DM-Cut.ut2 Purged.ut2 Stripped.utx DM-Twice.ut2 Tex.utx Gone.utx DM-Twice.ut2
menu Tools 'Select Already Installed'
wait-no-box
expect-selection 0
press 1002
expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel
expect-no-box
expect-rows DM-Cut.ut2 Purged.ut2 Stripped.utx DM-Twice.ut2 Tex.utx Gone.utx DM-Twice.ut2
DRIVE
expect_no_file "$GAME/Cache/$A-2.uxx"
# The only whole copies of the cut and the stripped package are still in the cache, and the
# installed ones are as they were.
(cd "$GAME" && md5sum -c --quiet "$E2E_DIR/kept.md5") || fail "a kept file changed"

drive select-not-installed <<DRIVE
wait-window
menu Tools 'Select Not Installed'
wait-no-box
expect-selection 3 4
DRIVE

drive remove-stale <<DRIVE
wait-window
menu Tools 'Remove Stale Entries...'
expect-box 'Remove Stale Entries' "2 entries of cache.ini have no cached file in the Cache folder: the game deletes cached files it has not used for 30 days (PurgeCacheDays) and keeps their lines.\nRemove these lines from cache.ini? No other line changes." yes yes,no
expect-box 'Remove Stale Entries' 'Removed 2 stale lines from cache.ini.' ok ok
expect-no-box
expect-rows DM-Cut.ut2 Stripped.utx DM-Twice.ut2 Tex.utx DM-Twice.ut2
menu Tools 'Remove Stale Entries...'
expect-box 'Remove Stale Entries' 'Every entry of cache.ini has its cached file: none is stale.' ok ok
press 131
wait-exit
DRIVE
expected="$E2E_DIR/expected.ini"
printf '%s\r\n' '[Cache]' "$B-1=DM-Cut.ut2" "$S-3=Stripped.utx" "$T-42=DM-Twice.ut2" \
    "$N-1=Tex.utx" "$T-40=DM-Twice.ut2" '[Other]' 'Kept=1' >"$expected"
cmp "$expected" "$GAME/Cache/cache.ini" || {
    od -c "$GAME/Cache/cache.ini" | head -30
    fail "the index after Remove Stale Entries"
}
(cd "$GAME" && md5sum -c --quiet "$E2E_DIR/kept.md5") || fail "a kept file changed"
[[ -f "$GAME/Cache/$T-40.uxx" && -f "$GAME/Cache/$T-42.uxx" && -f "$GAME/Cache/$N-1.uxx" ]] ||
    fail "a cached file went"

echo "-- a screenshot of the question, in a Wine desktop, with a purged entry again"
write_index "$GAME/Cache/cache.ini" '[Cache]' "$B-1=DM-Cut.ut2" "$T-42=DM-Twice.ut2" \
    '0A1B2C3D4E5F60718293A4B5C6D7E8F9-1=Purged.ut2'
t='C:\tarnbrook'
desktop_run <<DRIVE
wait-window
menu Tools 'Remove Stale Entries...'
wait-box
echo ready stale
wait-lines '$t\\next.txt' 1
expect-box 'Remove Stale Entries' "1 entry of cache.ini has no cached file in the Cache folder: the game deletes cached files it has not used for 30 days (PurgeCacheDays) and keeps its line.\nRemove this line from cache.ini? No other line changes." no yes,no
press 131
wait-exit
DRIVE
desktop_shot stale remove-stale-entries
desktop_done
echo "saved $E2E_SHOTS/remove-stale-entries.png"
echo "PASS real_cache"
