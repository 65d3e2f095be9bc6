#!/usr/bin/env bash
# The family's other games, as their players have them: UT99 469 in C:\UnrealTournament (its own
# UnrealTournament.ini, a cache of bare GUID keys with .unr and .umx packages and a download the
# client left as <hex>.tmp) and Killing Floor in a Steam library (KillingFloor.ini, .rom maps).
# With no UT2004 anywhere UT99 loads and the caption names it; Move leaves the leftover and
# puts the map and the music in the folders the ini names; tarnbrook.exe exports .uz files that
# decompress to the packages, and so does the window, for a cache of maps made side by side,
# a failure shown over its progress. File lists Killing Floor, and choosing it loads its cache.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin other_games 300

ut="$C/UnrealTournament"
mkdir -p "$ut/System" "$ut/Maps" "$ut/Music" "$ut/Textures" "$ut/Sounds" "$ut/Cache"
printf '%s\r\n' '[URL]' 'Protocol=unreal' 'Map=Index.unr' 'MapExt=unr' 'Port=7777' '' \
    '[Core.System]' 'PurgeCacheDays=0' 'SavePath=../Save' 'CachePath=../Cache' 'CacheExt=.uxx' \
    'Paths=../System/*.u' 'Paths=../Maps/*.unr' 'Paths=../Textures/*.utx' 'Paths=../Sounds/*.uax' \
    'Paths=../Music/*.umx' 'Suppress=DevLoad' >"$ut/System/UnrealTournament.ini"
# UT99's packages: version 69, licensee 0; keyed by the bare GUID.
face=1A2B3C4D111122223333444455556666
song=0BADF00D000000010000000200000003
python3 - "$ut/Cache" "$face" "$song" "$E2E_LIB" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[4])
from make_package import package
cache, face, song = sys.argv[1:4]
open(os.path.join(cache, face + ".uxx"), "wb").write(package(face, os.urandom(40000), 1, 69, 0))
open(os.path.join(cache, song + ".uxx"), "wb").write(package(song, os.urandom(9000), 2, 69, 0))
# Core, which every package imports, installed as in a real game.
open(os.path.join(os.path.dirname(cache), "System", "Core.u"), "wb").write(
    package("C0" * 16, b"core" * 100, 1, 69, 0))
# A player's own note that happens to be named as a download is.
open(os.path.join(cache, "1A2B.tmp"), "wb").write(b"servers to try again\r\n")
PY
printf '[Cache]\r\n%s=CTF-Face.unr\r\n%s=Foreign.umx\r\n' "$face" "$song" >"$ut/Cache/cache.ini"
cp "$ut/Cache/$face.uxx" "$E2E_DIR/face.unr"
cp "$ut/Cache/$song.uxx" "$E2E_DIR/song.umx"
# The download the client left beside its finished package: the .uz it received, hours ago.
cp "$E2E_CLI" "$C/tarnbrook/tarnbrook.exe"
mkdir -p "$C/uz"
cp "$E2E_DIR/song.umx" "$C/uz/Foreign.umx"
"$WINE" 'C:\tarnbrook\tarnbrook.exe' compress 'C:\uz\Foreign.umx' -o 'C:\uz' --format uz \
    >"$E2E_DIR/compress.out" 2>&1 || fail "compress: $(tr -d '\r' <"$E2E_DIR/compress.out")"
mv "$C/uz/Foreign.umx.uz" "$ut/Cache/5F3A2B1C.tmp"
touch -d '3 hours ago' "$ut/Cache/5F3A2B1C.tmp" "$ut/Cache/1A2B.tmp"
leftover_kb="$(python3 -c "import os,sys; print('%.0f KB' % (os.path.getsize(sys.argv[1]) / 1024.0))" \
    "$ut/Cache/5F3A2B1C.tmp")"

kf="$C/Games/SteamLibrary/steamapps/common/KillingFloor"
mkdir -p "$kf/System" "$kf/Maps" "$kf/Cache" "$C/steam/steamapps"
printf '%s\r\n' '[Core.System]' 'PurgeCacheDays=30' 'CachePath=../Cache' 'CacheExt=.uxx' \
    'Paths=../System/*.u' 'Paths=../Maps/*.rom' 'Paths=../Textures/*.utx' 'Paths=../Sounds/*.uax' \
    'Paths=../StaticMeshes/*.usx' 'Paths=../Animations/*.ukx' 'Paths=../KarmaData/*.ka' \
    >"$kf/System/KillingFloor.ini"
python3 "$E2E_LIB/make_package.py" "$kf/Cache/C0FFEE00C0FFEE00C0FFEE00C0FFEE00-1.uxx" 128 \
    C0FFEE00C0FFEE00C0FFEE00C0FFEE00 1 5000 29 9E2A83C2  # Killing Floor's own tag
printf '[Cache]\r\nC0FFEE00C0FFEE00C0FFEE00C0FFEE00-1=KF-Farm.rom\r\n' >"$kf/Cache/cache.ini"
printf '"libraryfolders"\r\n{\r\n\t"0"\r\n\t{\r\n\t\t"path"\t\t"C:\\\\steam"\r\n\t}\r\n\t"1"\r\n\t{\r\n\t\t"path"\t\t"C:\\\\Games\\\\SteamLibrary"\r\n\t}\r\n}\r\n' \
    >"$C/steam/steamapps/libraryfolders.vdf"
"$WINE" reg add 'HKCU\Software\Valve\Steam' /v SteamPath /d 'c:/steam' /f >/dev/null 2>&1 ||
    fail "reg add SteamPath"

echo "-- UT99 loads first, named in the caption"
drive ut99 <<DRIVE
launch '$APP'
wait-window 'Tarnbrook - Unreal Tournament'
expect-no-box
expect-rows CTF-Face.unr Foreign.umx
expect-label 'C:\UnrealTournament\'
expect-kind-buttons Maps Textures Sounds Music System
expect-no-overlap 14
press-button Music
expect-selection 1
press-button Maps
expect-selection 0 1
press-button Music
expect-selection 0
press 1007
expect-open-dialog 'Unreal Tournament Cache Files (cache.ini)'
press 141
dialog-wait-enabled 254
dialog-expect-text-has 252 '1 leftover download; 1 other .tmp file kept'
dialog-press 254
clipboard-to 'C:\\tarnbrook\\check.txt'
expect-dialog 'Installed Packages' cancel
DRIVE
# The leftover rows say what each .tmp is: the .uz names its package; the player's note stays.
report="$(tr -d '\r' <"$C/tarnbrook/check.txt")"
grep -qP '^5F3A2B1C\.tmp\t\t[0-9]+\tLeftover download\t\tA \.uz download of Foreign\.umx: Remove Stale Entries removes it\.$' <<<"$report" ||
    fail "the leftover's row: $report"
grep -qP "^1A2B\.tmp\t\t[0-9]+\tOther file, kept\t\tIts first bytes are no download's, so it is kept\.$" <<<"$report" ||
    fail "the player's note's row: $report"

echo "-- Move puts the map in Maps and the music in Music; the index loses their lines"
drive ut99-move <<DRIVE
wait-window 'Tarnbrook - Unreal Tournament'
press 1003
press 1001
expect-no-box
expect-count 0
DRIVE
cmp -s "$ut/Maps/CTF-Face.unr" "$E2E_DIR/face.unr" || fail "the map is not in Maps"
cmp -s "$ut/Music/Foreign.umx" "$E2E_DIR/song.umx" || fail "the music is not in Music"
expect_index "$ut/Cache/cache.ini"
[[ -f "$ut/Cache/5F3A2B1C.tmp" ]] || fail "the leftover went without being asked"

echo "-- Remove Stale Entries offers the leftover download by its package, and only it goes"
drive ut99-stale <<DRIVE
wait-window 'Tarnbrook - Unreal Tournament'
menu Tools 'Remove Stale Entries...'
expect-box 'Remove Stale Entries' "1 download ($leftover_kb) was left in the Cache folder by the game as a .tmp file, the compressed form it received:\n- a .uz download of Foreign.umx\nRemove this file?" yes yes,no
expect-box 'Remove Stale Entries' "Removed 1 leftover download ($leftover_kb)." ok ok
expect-no-box
DRIVE
[[ ! -e "$ut/Cache/5F3A2B1C.tmp" && -f "$ut/Cache/1A2B.tmp" ]] ||
    fail "Remove Stale Entries took the wrong .tmp: $(ls "$ut/Cache")"

echo "-- tarnbrook.exe exports .uz for UT99, which decompress to the packages"
printf '[Cache]\r\n%s=CTF-Face.unr\r\n' "$face" >"$ut/Cache/cache.ini"
cp "$E2E_DIR/face.unr" "$ut/Cache/$face.uxx"
mkdir -p "$C/Redirect" "$C/Back"
"$WINE" 'C:\tarnbrook\tarnbrook.exe' export 'C:\Redirect' --all >"$E2E_DIR/export.out" 2>&1 ||
    fail "export: $(tr -d '\r' <"$E2E_DIR/export.out")"
grep -q 'Found Unreal Tournament in C:\\UnrealTournament' "$E2E_DIR/export.out" ||
    fail "the game found was not named: $(tr -d '\r' <"$E2E_DIR/export.out")"
[[ -f "$C/Redirect/CTF-Face.unr.uz" && ! -e "$C/Redirect/CTF-Face.unr.uz2" ]] ||
    fail "no .uz was written: $(ls "$C/Redirect")"
[[ "$(head -c 4 "$C/Redirect/CTF-Face.unr.uz" | od -An -tu4 | tr -d ' ')" == 1234 ]] ||
    fail "the .uz does not begin with its signature"
"$WINE" 'C:\tarnbrook\tarnbrook.exe' decompress 'C:\Redirect\CTF-Face.unr.uz' -o 'C:\Back' \
    >"$E2E_DIR/decompress.out" 2>&1 || fail "decompress: $(tr -d '\r' <"$E2E_DIR/decompress.out")"
cmp -s "$C/Back/CTF-Face.unr" "$E2E_DIR/face.unr" || fail "the .uz does not give the package back"
rm -f "$ut/Maps/CTF-Face.unr"

echo "-- The window exports .uz for UT99: a cache of maps made side by side, one of them gone"
drive ut99-quit <<DRIVE
wait-window 'Tarnbrook - Unreal Tournament'
press 131
wait-exit
DRIVE
python3 - "$ut/Cache" "$E2E_DIR/maps" "$E2E_LIB" <<'PY'
import os, random, sys
cache, keep, lib = sys.argv[1:4]
sys.path.insert(0, lib)
from make_package import package
rng = random.Random(99)
os.makedirs(keep)
lines = ["[Cache]"]
# Small maps, two of them of two blocks, so that the x86 build under emulation is quick too.
for m in range(8):
    guid = "%032X" % (0xFACE0000 + m)
    body = bytearray()
    size = rng.randint(40000, 400000)
    while len(body) < size:
        body += os.urandom(rng.randint(2000, 30000))
        body += (b"Brush%d.Poly%d;" % (rng.randrange(90), rng.randrange(9))) * rng.randint(100, 3000)
    data = package(guid, bytes(body), 1, 69, 0)
    open(os.path.join(cache, guid + ".uxx"), "wb").write(data)
    open(os.path.join(keep, "CTF-Map%02d.unr" % m), "wb").write(data)
    lines.append("%s=CTF-Map%02d.unr" % (guid, m))
    if m == 2:
        lines.append("DEADBEEF00000000DEADBEEF00000000=Gone.unr")  # its cached file is gone
open(os.path.join(cache, "cache.ini"), "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
mkdir -p "$C/RedirectWindow"
gone_uz='Export of Gone.unr failed: its cached file C:\UnrealTournament\Cache\DEADBEEF00000000DEADBEEF00000000.uxx cannot be read.'
t='C:\tarnbrook'
desktop_run <<DRIVE
wait-window 'Tarnbrook - Unreal Tournament'
expect-count 9
select 0 1 2 3 4 5 6 7 8
choose-folder 'C:\RedirectWindow'
wait-progress 'Package 4 of 9: Gone.unr'
wait-report
echo ready progress
wait-lines '$t\\next.txt' 1
expect-report Quillfen '$gone_uz' during
wait-report
echo ready summary
wait-lines '$t\\next.txt' 2
report-to '$t\\summary-uz.txt' Quillfen
press 131
wait-exit
DRIVE
desktop_shot progress export-uz-progress
desktop_shot summary export-uz-summary
desktop_done
summary="$(tr -d '\r' <"$C/tarnbrook/summary-uz.txt")"
[[ "$summary" == *'Export to C:\RedirectWindow\ done.'*'Written: 8'*'Failed: 1'* ]] ||
    fail "the window's .uz export ended otherwise: $summary"
[[ "$(ls "$C/RedirectWindow" | wc -l)" == 8 ]] || fail "the redirect holds: $(ls "$C/RedirectWindow")"
mkdir -p "$C/BackWindow"
uz_files=()
for f in "$C/RedirectWindow"/*.uz; do uz_files+=("C:\\RedirectWindow\\$(basename "$f")"); done
"$WINE" 'C:\tarnbrook\tarnbrook.exe' decompress "${uz_files[@]}" -o 'C:\BackWindow' \
    >"$E2E_DIR/decompress-window.out" 2>&1 ||
    fail "decompress: $(tr -d '\r' <"$E2E_DIR/decompress-window.out")"
for m in "$E2E_DIR/maps"/*.unr; do
    cmp -s "$m" "$C/BackWindow/$(basename "$m")" || fail "the window's $(basename "$m").uz differs"
done
printf '[Cache]\r\n' >"$ut/Cache/cache.ini"
drive ut99-again <<DRIVE
launch '$APP'
wait-window 'Tarnbrook - Unreal Tournament'
DRIVE

echo "-- File lists Killing Floor; choosing it loads its cache, and Move puts the .rom in Maps"
drive kf <<DRIVE
wait-window 'Tarnbrook - Unreal Tournament'
press 131
wait-exit
launch '$APP'
wait-window 'Tarnbrook - Unreal Tournament'
open-menu f
menu-choose 1
wait-window 'Tarnbrook - Killing Floor'
expect-no-box
expect-rows KF-Farm.rom
expect-label 'C:\Games\SteamLibrary\steamapps\common\KillingFloor\'
expect-kind-buttons Maps 'Static Meshes' Textures Sounds Music System Animations
expect-no-overlap 16
press-button Maps
expect-selection 0
expect-open-dialog 'Killing Floor Cache Files (cache.ini)'
resize 100 100
expect-min-size
expect-no-overlap 16
press 1007
press 1003
press 1001
expect-no-box
expect-count 0
press 131
wait-exit
DRIVE
[[ -f "$kf/Maps/KF-Farm.rom" ]] || fail "the .rom is not in Maps"
expect_index "$kf/Cache/cache.ini"

echo "-- Killing Floor's cache as a player sees it, chosen from the File menu"
printf '[Cache]\r\nC0FFEE00C0FFEE00C0FFEE00C0FFEE00-1=KF-Farm.rom\r\n' >"$kf/Cache/cache.ini"
mv "$kf/Maps/KF-Farm.rom" "$kf/Cache/C0FFEE00C0FFEE00C0FFEE00C0FFEE00-1.uxx"
t='C:\tarnbrook'
desktop_run <<DRIVE
wait-window 'Tarnbrook - Unreal Tournament'
open-menu f
menu-choose 1
wait-window 'Tarnbrook - Killing Floor'
expect-rows KF-Farm.rom
echo ready kf
wait-lines '$t\\next.txt' 1
press 131
wait-exit
DRIVE
desktop_shot kf other-games-killing-floor
desktop_done
echo "PASS other_games"
