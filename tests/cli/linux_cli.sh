#!/usr/bin/env bash
# The Linux tarnbrook on a game folder in a temporary directory; then where it looks without
# --game: the community installer's folder under XDG_DATA_HOME is found, and with nothing
# anywhere the message names the places it looked.
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/cli_checks.sh" "$1" "$work/UT2004" "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
home="$work/home"
mkdir -p "$home" "$work/data/OldUnreal/UT2004/Cache"
printf '[Cache]\r\n77C5FE37436E3AA55D7AA28CF9F82818-2=WeaponsOfPowerTextures.utx\r\n' \
    >"$work/data/OldUnreal/UT2004/Cache/cache.ini"
out="$(HOME="$home" XDG_DATA_HOME="$work/data" "$1" list 2>"$work/err")" || fail "list without --game: $out"
[[ "$out" == "$(printf 'WeaponsOfPowerTextures.utx\t77C5FE37436E3AA55D7AA28CF9F82818-2\tTextures')" ]] ||
    fail "list found: $out"
[[ "$(cat "$work/err")" == "Found Unreal Tournament 2004 in $work/data/OldUnreal/UT2004." ]] ||
    fail "the game found was not named: $(cat "$work/err")"
# UT99 469's own folder, ~/.utpg, with its ini, bare keys and .unr maps; found after UT2004's
# places, named, and its map moved to its Maps.
utpg="$home/.utpg"
mkdir -p "$utpg/Cache" "$utpg/System" "$utpg/Maps"
printf '[Core.System]\nPurgeCacheDays=0\nCachePath=../Cache\nCacheExt=.uxx\nPaths=../System/*.u\nPaths=../Maps/*.unr\n' \
    >"$utpg/System/UnrealTournament.ini"
python3 - "$utpg/Cache/B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2.uxx" "$(dirname "$0")/../e2e/lib" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
from make_package import package
open(sys.argv[1], "wb").write(package("B2" * 16, os.urandom(2000), version=69, licensee=0))
PY
printf '[Cache]\nB2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2=CTF-Face.unr\n' >"$utpg/Cache/cache.ini"
out="$(HOME="$home" XDG_DATA_HOME="$work/nothing" "$1" list 2>"$work/err")" || fail "UT99 list: $out"
[[ "$out" == "$(printf 'CTF-Face.unr\tB2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2\tMaps')" ]] || fail "UT99 list: $out"
[[ "$(cat "$work/err")" == "Found Unreal Tournament in $utpg." ]] || fail "UT99 named: $(cat "$work/err")"
out="$(HOME="$home" XDG_DATA_HOME="$work/nothing" "$1" check 2>&1)" || fail "UT99 check: $out"
[[ "$out" == *"not installed"* && "$out" == *"PurgeCacheDays=0 in $utpg/System/UnrealTournament.ini"* ]] ||
    fail "UT99 check: $out"
out="$(HOME="$home" XDG_DATA_HOME="$work/nothing" "$1" move --all 2>&1)" || fail "UT99 move: $out"
[[ -f "$utpg/Maps/CTF-Face.unr" && "$(cat "$utpg/Cache/cache.ini")" == "[Cache]" ]] ||
    fail "UT99 move: $out"
rm -rf "$utpg"
out="$(HOME="$home" XDG_DATA_HOME="$work/nothing" "$1" list 2>&1)" && fail "list found a game in an empty home"
[[ "$out" == *"Looked for $home/.ut2004/Cache/cache.ini, $work/nothing/OldUnreal/UT2004/Cache/cache.ini, "* ]] ||
    fail "where it looked: $out"
# Lines of other sections are counted on one line, not warned of one by one; the purge note
# names the ini as Linux writes paths; a move says in one line what it did.
game="$work/Server/UT2004"
mkdir -p "$game/Cache" "$game/System" "$game/Maps"
python3 - "$game/Cache/A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1.uxx" "$(dirname "$0")/../e2e/lib" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
from make_package import package
open(sys.argv[1], "wb").write(package("A1" * 16, os.urandom(3000)))
PY
printf '[Cache]\nA1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1=DM-Tarn.ut2\n[Engine.GameInfo]\nA=1\nB=2\nC=3\n' \
    >"$game/Cache/cache.ini"
printf '[Core.System]\nPurgeCacheDays=30\n' >"$game/System/UT2004.ini"
out="$("$1" --game "$game" check 2>&1 >/dev/null)" || fail "check: $out"
[[ "$(grep -c 'no entry' <<<"$out")" == 1 && "$out" == *"3 lines of the index are no entry"* ]] ||
    fail "the kept lines were not counted once: $out"
[[ "$out" == *"(PurgeCacheDays in $game/System/UT2004.ini)"* ]] || fail "purge note: $out"
out="$("$1" --game "$game" move --all 2>&1)" || fail "move: $out"
[[ "$out" == *"Moved 1 entry into the game's folders and out of $game/Cache/cache.ini."* ]] ||
    fail "the move's summary: $out"
[[ "$(cat "$game/Cache/cache.ini")" == "$(printf '[Cache]\n[Engine.GameInfo]\nA=1\nB=2\nC=3')" ]] ||
    fail "the index after the move: $(cat "$game/Cache/cache.ini")"
# A folder whose name is no UTF-8 (Latin-1 bytes, as an old archive leaves them): --json still
# gives valid UTF-8, the byte written as \xE9, which jq reads.
odd="$work/caf"$'\xe9'
mkdir -p "$odd/Cache"
printf '[Cache]\r\nA1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1=DM-Caf\xe9.ut2\r\n' >"$odd/Cache/cache.ini"
"$1" --game "$odd" --json list >"$work/odd.json" 2>"$work/err" || fail "list --json: $(cat "$work/err")"
jq -e --arg tail 'caf\xE9' '(.game.folder | endswith($tail)) and .entries[0].name == "DM-Caf\u00e9.ut2"' \
    "$work/odd.json" >/dev/null || fail "the odd folder in JSON: $(cat "$work/odd.json")"
# A folder whose name holds a backslash is that folder, not My/Game beside it; a package named
# with a backslash keeps it in the report.
mkdir -p "$work/My\\Game/Cache" "$work/My/Game/Cache" "$work/My\\Game/Maps"
printf '[Cache]\nB2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2-1=DM-x\\y.ut2\nC3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3-1=DM-Mine.ut2\n' \
    >"$work/My\\Game/Cache/cache.ini"
printf '[Cache]\nD4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4-1=DM-Other.ut2\n' >"$work/My/Game/Cache/cache.ini"
printf 'mine' >"$work/My\\Game/Cache/C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3-1.uxx"
"$1" --game "$work/My\\Game" list >"$work/bs.txt" 2>"$work/err" || fail "list: $(cat "$work/err")"
grep -q "^DM-Mine.ut2" "$work/bs.txt" && ! grep -q "DM-Other" "$work/bs.txt" ||
    fail "--game 'My\\Game' read another folder: $(cat "$work/bs.txt")"
grep -qF 'DM-x\y.ut2' "$work/bs.txt" || fail "the backslash of a name was lost: $(cat "$work/bs.txt")"
"$1" --game "$work/My\\Game" check >"$work/bs.txt" 2>"$work/err"
grep -qF 'DM-x\y.ut2' "$work/bs.txt" || fail "check lost a name's backslash: $(cat "$work/bs.txt")"
"$1" --game "$work/My\\Game" move DM-Mine.ut2 >/dev/null 2>"$work/err" || fail "move: $(cat "$work/err")"
[[ -f "$work/My\\Game/Maps/DM-Mine.ut2" && ! -e "$work/My/Game/Maps" ]] || fail "the move went elsewhere"
grep -q "in $work/My\\\\Game/Maps\|out of $work/My\\\\Game/Cache" "$work/err" ||
    fail "the message names another folder: $(cat "$work/err")"
echo "PASS linux_cli"
