#!/usr/bin/env bash
# The command line end to end on real files: cli_checks.sh RUN GAME WORK, where RUN is the
# command that starts tarnbrook (the Linux program, or tarnbrook.exe under Wine), GAME the
# game folder as tarnbrook is given it and WORK the same folder's path here. A game folder with
# a cache and an index is made in WORK; list, check, move, delete --yes, export, compress,
# decompress and the exit statuses are checked against the files on disk.
set -u
run=$1 game=$2 work=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# expect STATUS ARGS...: tarnbrook's exit status for the call; its output in out.txt, err.txt.
expect() {
    local want=$1
    shift
    $run "$@" >"$work/out.txt" 2>"$work/err.txt" </dev/null
    local got=$?
    tr -d '\r' <"$work/out.txt" >"$work/out.lf" && mv "$work/out.lf" "$work/out.txt"
    tr -d '\r' <"$work/err.txt" >"$work/err.lf" && mv "$work/err.lf" "$work/err.txt"
    [[ $got == "$want" ]] || {
        cat "$work/err.txt" >&2
        fail "tarnbrook $* gave $got, not $want"
    }
    echo "ok $got: tarnbrook $*"
}

A=A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1 B=B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2B2-3
C=C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3C3-1 D=D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4-1
rm -rf "$work/UT2004" "$work/redirect" "$work/out"
mkdir -p "$work/UT2004/Cache" "$work/UT2004/maps" "$work/UT2004/Textures" "$work/UT2004/System" \
    "$work/redirect" "$work/out"
python3 - "$work/UT2004" "$(dirname "$0")/../e2e/lib" <<'PY'
import os, sys
game = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from make_package import package as pkg
# Keys as the game writes them: the GUID, a hyphen and the package's generation count.
files = {"A1" * 16 + "-1": pkg("A1" * 16, os.urandom(300000)),
         "B2" * 16 + "-3": pkg("B2" * 16, b"texture" * 9000, 3),
         "C3" * 16 + "-1": b"odd", "D4" * 16 + "-1": pkg("D4" * 16, b"code" * 100)}
for key, data in files.items():
    open(f"{game}/Cache/{key}.uxx", "wb").write(data)
names = ["DM-Tarn.ut2", "Tarn.utx", "Odd.zzz", "Tarn.u"]
open(f"{game}/Cache/cache.ini", "wb").write(
    b"[Cache]\r\n" + b"".join(f"{k}={n}\r\n".encode() for k, n in zip(files, names)))
PY

expect 0 --game "$game" list
[[ "$(cat "$work/out.txt")" == "$(printf "DM-Tarn.ut2\t$A\tMaps\nTarn.utx\t$B\tTextures\nOdd.zzz\t$C\tnone\nTarn.u\t$D\tSystem")" ]] ||
    fail "list printed: $(cat "$work/out.txt")"
printf '[Core.System]\r\nPurgeCacheDays=30\r\nCachePath=../Cache\r\n' >"$work/UT2004/System/UT2004.ini"
expect 0 --game "$game" check
grep -q "has not used for 30 days (PurgeCacheDays" "$work/err.txt" || fail "check's purge note: $(cat "$work/err.txt")"
head -1 "$work/out.txt" | grep -q "^Name	Kind	Size	State	Missing	Note$" || fail "check's header line"
grep -q "^DM-Tarn.ut2	Maps	300123	Not installed" "$work/out.txt" || fail "check's rows"
expect 2 --game "$game" move
grep -q "usage: tarnbrook" "$work/err.txt" || fail "no usage line for a wrong call"
expect 2 --game "$game" frobnicate
expect 0 --game "$game" export "$game/../redirect" --kind Maps --kind Textures
for name in DM-Tarn.ut2 Tarn.utx; do [[ -s "$work/redirect/$name.uz2" ]] || fail "no $name.uz2"; done
grep -q "done. Written: 2" "$work/err.txt" || fail "the export's summary: $(cat "$work/err.txt")"
expect 0 --game "$game" move --kind maps
cmp "$work/UT2004/Cache/$A.uxx" /dev/null 2>/dev/null && fail "the cached map stayed"
[[ -f "$work/UT2004/maps/DM-Tarn.ut2" ]] || fail "the map did not land in the existing maps folder"
expect 1 --game "$game" move Odd.zzz
grep -q "^No known directory for file Odd.zzz: no known folder for its kind.$" "$work/err.txt" || fail "the failed move's line"
expect 2 --game "$game" delete Tarn.u
[[ -f "$work/UT2004/Cache/$D.uxx" ]] || fail "delete without --yes deleted"
expect 0 --game "$game" delete --yes Tarn.u
[[ ! -e "$work/UT2004/Cache/$D.uxx" ]] || fail "delete --yes left the file"
[[ "$(tr -d '\r' <"$work/UT2004/Cache/cache.ini")" == "$(printf "[Cache]\n$B=Tarn.utx\n$C=Odd.zzz")" ]] ||
    fail "the index: $(cat "$work/UT2004/Cache/cache.ini")"
expect 0 decompress "$game/../redirect/DM-Tarn.ut2.uz2" -o "$game/../out"
cmp "$work/out/DM-Tarn.ut2" "$work/UT2004/maps/DM-Tarn.ut2" || fail "decompress differs"
expect 0 compress "$game/../out/DM-Tarn.ut2" -o "$game/../out"
cmp "$work/out/DM-Tarn.ut2.uz2" "$work/redirect/DM-Tarn.ut2.uz2" || fail "compress differs from the export"
expect 1 compress "$game/../out/DM-Tarn.ut2" -o "$game/../out"
grep -q "exists already and was not replaced" "$work/err.txt" || fail "compress replaced a file"
# The first engine's .uz: the known answers of the notes, both ways (two files at once, made
# side by side), and a damaged one that writes nothing.
vectors="$(dirname "$0")/../support/uz-vectors"
rm -rf "$work/uz" && mkdir -p "$work/uz/in" "$work/uz/out"
cp "$vectors/VectorA.utx" "$vectors/VectorB.u" "$work/uz/in/"
cp "$vectors/VectorA.utx.uz" "$vectors/VectorB.u.uz" "$work/uz/"
expect 0 compress "$game/../uz/in/VectorA.utx" "$game/../uz/in/VectorB.u" -o "$game/../uz/in" \
    --format uz
for v in VectorA.utx VectorB.u; do
    cmp "$work/uz/in/$v.uz" "$vectors/$v.uz" || fail "compress --format uz of $v differs"
done
expect 0 decompress "$game/../uz/VectorA.utx.uz" "$game/../uz/VectorB.u.uz" -o "$game/../uz/out"
for v in VectorA.utx VectorB.u; do
    cmp "$work/uz/out/$v" "$vectors/$v" || fail "decompress of $v.uz differs"
done
# A cut-short or empty .uz is refused, naming the form, and nothing is written.
mkdir -p "$work/uz/bad"
head -c 1000 "$vectors/VectorB.u.uz" >"$work/uz/Cut.u.uz"
: >"$work/uz/Empty.u.uz"
for bad in Cut Empty; do
    expect 1 decompress "$game/../uz/$bad.u.uz" -o "$game/../uz/bad"
    grep -q "is no whole .uz file" "$work/err.txt" || fail "the $bad .uz was not refused"
done
[[ -z "$(ls "$work/uz/bad")" ]] || fail "a damaged .uz left a file: $(ls "$work/uz/bad")"
# A .uz goes under the name its header holds; a leftover .tmp of the cache is told by its bytes.
mkdir -p "$work/uz/named"
cp "$vectors/VectorA.utx.uz" "$work/uz/Renamed.uz"
cp "$vectors/VectorB.u.uz" "$work/uz/003C.tmp"
expect 0 decompress "$game/../uz/Renamed.uz" "$game/../uz/003C.tmp" -o "$game/../uz/named"
cmp "$work/uz/named/VectorA.utx" "$vectors/VectorA.utx" || fail "Renamed.uz is not VectorA.utx"
cmp "$work/uz/named/VectorB.u" "$vectors/VectorB.u" || fail "003C.tmp is not VectorB.u"
# An install names the file as it stands on disk (the folder is "maps" here), with native paths.
mkdir -p "$work/get"
python3 -c "import sys; sys.path.insert(0, sys.argv[1]); from make_package import package; open(sys.argv[2], 'wb').write(package('E5' * 16, b'new map'))" \
    "$(dirname "$0")/../e2e/lib" "$work/get/DM-New.ut2"
expect 0 --game "$game" install "$game/../get/DM-New.ut2"
# On Linux the folder found ("maps"); on Windows the path the logic built, which names it too.
grep -Eq '^DM-New.ut2	installed	.*UT2004(/maps/|\\Maps\\)DM-New.ut2	$' "$work/out.txt" ||
    fail "install's row: $(cat "$work/out.txt")"
grep -q 'Z:' "$work/out.txt" "$work/err.txt" && fail "a Windows path was shown: $(cat "$work/out.txt")"
# A zip installs whole, its read-me left in it (status 0); one with a hostile member, not at all.
python3 - "$(dirname "$0")/../e2e/lib" "$work/get" <<'PY'
import sys, zipfile
sys.path.insert(0, sys.argv[1])
from make_package import package
for name, extra in (("Pack.zip", "ReadMe.txt"), ("Evil.zip", "../../Evil.u")):
    with zipfile.ZipFile(f"{sys.argv[2]}/{name}", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(f"{name[:-4]}/Maps/DM-{name[:-4]}.ut2", package("E6" * 16, name.encode() * 999))
        z.writestr(extra, b"x")
PY
expect 0 --game "$game" install "$game/../get/Pack.zip"
grep -q '^Pack.zip: Pack/Maps/DM-Pack.ut2	installed	' "$work/out.txt" || fail "zip's row: $(cat "$work/out.txt")"
grep -q '^Pack.zip: ReadMe.txt	left in the archive	' "$work/out.txt" || fail "zip's read-me: $(cat "$work/out.txt")"
[[ -f "$work/UT2004/maps/DM-Pack.ut2" ]] || fail "the zip's map is not in maps"
expect 1 --game "$game" install "$game/../get/Evil.zip"
grep -q '^Evil.zip: Evil/Maps/DM-Evil.ut2	not installed		Nothing of Evil.zip was installed' "$work/out.txt" ||
    fail "hostile zip's row: $(cat "$work/out.txt")"
[[ ! -e "$work/UT2004/maps/DM-Evil.ut2" && ! -e "$work/Evil.u" ]] || fail "the hostile zip wrote a file"
# --json: one document on standard output, its fields as the README lists them, read by jq;
# the exit statuses are those of the plain calls.
json() {
    local filter=$1 what=$2
    shift 2
    jq -e "$@" "$filter" "$work/out.txt" >/dev/null || fail "$what: $(cat "$work/out.txt")"
}
expect 0 --game "$game" --json list
json '.format == 1 and .command == "list" and .game.name == "Unreal Tournament 2004" and
      [keys_unsorted[]] == ["format", "command", "game", "entries"] and
      [.game | keys_unsorted[]] == ["name", "folder", "index"] and
      ([.entries[] | [keys_unsorted[]]] | unique) == [["name", "key", "kind"]] and
      [.entries[].kind] == ["Textures", null]' "list --json"
expect 0 --game "$game" check --json
json '[keys_unsorted[]] == ["format", "command", "game", "rows", "counts", "cached_bytes",
                            "lacking", "summary", "purge_note"] and
      ([.rows[] | [keys_unsorted[]]] | unique) == [["name", "key", "kind", "size", "state",
          "state_text", "note", "listed", "generations", "versions", "chosen_version",
          "missing"]] and
      all(.rows[]; (.missing | type) == "array") and .lacking == ([.rows[] |
          select(.missing != [])] | length) and
      all(.rows[]; (.state | test("^[a-z_]+$")) and (.size | type) == "number") and
      .rows[0].state == "not_installed" and .rows[0].state_text == "Not installed" and
      .rows[0].size == $size and (.counts | add) == (.rows | length) and
      (.purge_note | test("30 days")) and (.purge_note | test("Z:") | not)' "check --json" \
    --argjson size "$(wc -c <"$work/UT2004/Cache/$B.uxx")"
expect 1 --game "$game" move --json Odd.zzz
json '.command == "move" and .selected == 1 and .done == 0 and .index_rewritten == true' \
    "move --json"
expect 0 --game "$game" export "$game/../redirect" --json --kind Textures
json '.command == "export" and .redirect_format == "uz2" and .written == 0 and .skipped == 1 and
      .failed == 0' "export --json"
expect 0 --game "$game" --json install "$game/../get/DM-New.ut2"
json '.command == "install" and .rows[0].result == "already_installed" and
      (.rows[0].where | type) == "string" and .mods == [] and .cancelled == false' "install --json"
expect 0 --game "$game" --json prune --yes
json '.command == "prune" and .stale_removed == 0 and .done == true' "prune --json"
# A failure before a command's own document is a document with its error.
expect 1 --game "$game" --json move Gone.u
json '[keys_unsorted[]] == ["format", "command", "game", "error"] and .command == "move" and
      (.error | test("Gone.u"))' "move --json of an unknown name"
expect 1 --game "$game/../nowhere" --json list
json '.command == "list" and .game == null and (.error | type) == "string"' "list --json, no index"
expect 2 --game "$game" --json compress "$game/../out/DM-Tarn.ut2" -o "$game/../out"
[[ ! -s "$work/out.txt" ]] || fail "a wrong call wrote to standard output"
# needs: a map's imports, one line each, and as JSON; a package named nowhere fails.
mkdir -p "$work/get"
python3 - "$work/get/DM-Needs.ut2" "$(dirname "$0")/../e2e/lib" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from make_package import package
open(sys.argv[1], "wb").write(package("E5" * 16, b"map" * 100, 1, needs=["Tarn", "GoneTex"]))
PY
expect 0 --game "$game" needs "$game/../get/DM-Needs.ut2"
[[ "$(cut -f1,2 "$work/out.txt")" == "$(printf 'DM-Needs.ut2\tCore\nDM-Needs.ut2\tTarn\nDM-Needs.ut2\tGoneTex')" ]] ||
    fail "needs printed: $(cat "$work/out.txt")"
grep -q "^DM-Needs.ut2	GoneTex	missing		$" "$work/out.txt" || fail "needs' missing row"
expect 0 --game "$game" --json needs "$game/../get/DM-Needs.ut2"
json '[keys_unsorted[]] == ["format", "command", "game", "packages"] and .command == "needs" and
      ([.packages[0].needs[] | [keys_unsorted[]]] | unique) == [["name", "found", "path", "key"]] and
      .packages[0].needs[2] == {"name": "GoneTex", "found": "missing", "path": null, "key": null} and
      (.packages[0].needs[1].found | test("^(installed|cached)$"))' "needs --json"
expect 1 --game "$game" needs Nowhere.u
# why: every copy of a name, the one loaded first, and whether an installed one mismatches.
expect 0 --game "$game" --json why DM-Tarn.ut2
json '[keys_unsorted[]] == ["format", "command", "game", "name", "copies", "mismatch"] and
      .command == "why" and .name == "DM-Tarn.ut2" and .copies[0].where == "installed" and
      ([.copies[] | [keys_unsorted[]]] | unique) == [["where", "path", "key", "guid",
          "generations", "size", "loads_first"]] and .copies[0].loads_first == true and
      (.mismatch | type) == "boolean"' "why --json"
expect 1 --game "$game" why Nowhere.u
# delete keeps a texture package a kept map needs, and fails; --with-needs takes it with the map.
rm -rf "$work/Needy"
mkdir -p "$work/Needy/Cache" "$work/Needy/Maps" "$work/Needy/System" "$work/Needy/Textures"
python3 - "$work/Needy" "$(dirname "$0")/../e2e/lib" <<'PY'
import sys
game = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from make_package import package
open(f"{game}/System/Core.u", "wb").write(package("C0" * 16))
open(f"{game}/Cache/{'E1' * 16}.uxx", "wb").write(package("E1" * 16, b"m" * 500, needs=["needtex"]))
open(f"{game}/Cache/{'E2' * 16}.uxx", "wb").write(package("E2" * 16, b"t" * 500))
open(f"{game}/Cache/cache.ini", "wb").write(
    f"[Cache]\r\n{'E1' * 16}=DM-Needy.ut2\r\n{'E2' * 16}=NeedTex.utx\r\n".encode())
PY
needy="${game%UT2004}Needy"
expect 1 --game "$needy" delete --yes NeedTex.utx
grep -q "NeedTex.utx, which DM-Needy.ut2 needs" "$work/err.txt" || fail "delete named no need: $(cat "$work/err.txt")"
[[ -f "$work/Needy/Cache/E2E2E2E2E2E2E2E2E2E2E2E2E2E2E2E2.uxx" ]] || fail "delete took what a kept map needs"
expect 1 --game "$needy" --json delete --yes NeedTex.utx
json '.command == "delete" and .kept_as_needed == ["NeedTex.utx"] and .done == 0' "delete --json, kept"
# pack: the map with what it needs, in the game's folders, installed again elsewhere.
expect 0 --game "$needy" --json pack "${game%UT2004}night.zip" --with-needs DM-Needy.ut2
json '.command == "pack" and .written and .packed == 2 and
      .members == ["Maps/DM-Needy.ut2", "Textures/NeedTex.utx"]' "pack --json"
python3 - "$work/night.zip" "$work/Needy/Cache" <<'PY' || fail "the packed zip"
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.read("Maps/DM-Needy.ut2") == open(f"{sys.argv[2]}/{'E1' * 16}.uxx", "rb").read()
PY
expect 1 --game "$needy" pack "${game%UT2004}night.zip" DM-Needy.ut2
rm -f "$work/night.zip"
expect 0 --game "$needy" delete --yes --with-needs DM-Needy.ut2
[[ "$(ls "$work/Needy/Cache")" == "cache.ini" ]] || fail "delete --with-needs left $(ls "$work/Needy/Cache")"
# redirect: a UT99 server's maps, ServerPackages and what they import, as .uz; a server-side
# package not sent; the second run writes nothing; --delete beside the admin's own file.
rm -rf "$work/Server" "$work/uz"
mkdir -p "$work/Server/System" "$work/Server/Maps" "$work/Server/Textures" "$work/uz"
python3 - "$work/Server" "$(dirname "$0")/../e2e/lib" <<'PY'
import sys
game = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from make_package import package
def put(path, guid, flags=1, needs=()):
    data = bytearray(package(guid, b"p" * 4000, 1, 69, 0, needs=list(needs)))
    data[8:12] = flags.to_bytes(4, "little")
    open(f"{game}/{path}", "wb").write(bytes(data))
put("System/Core.u", "C1" * 16)
put("System/IpDrv.u", "C2" * 16, flags=5)
put("System/Tarn.u", "C3" * 16, needs=["ipdrv"])
put("Textures/FaceTex.utx", "C4" * 16)
put("Maps/CTF-Tarn.unr", "C5" * 16, needs=["facetex", "GoneSnd"])
open(f"{game}/System/UnrealTournament.ini", "wb").write(
    b"[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\nPaths=../Textures/*.utx\r\n"
    b"\r\n[Engine.GameEngine]\r\nServerPackages=Tarn\r\n")
PY
printf 'mine' >"$work/uz/index.html"
printf 'old' >"$work/uz/Stale.u.uz"
server="${game%UT2004}Server" uz="${game%UT2004}uz"
expect 0 --game "$server" --json redirect "$uz" --delete
json '.command == "redirect" and (.written | sort) == ["CTF-Tarn.unr.uz", "Core.u.uz",
      "FaceTex.utx.uz", "Tarn.u.uz"] and .removed == ["Stale.u.uz"] and
      .not_offered[0].name == "IpDrv.u" and .not_offered[0].flags == 5 and
      .missing == [{"name": "GoneSnd", "needed_by": "CTF-Tarn.unr"}]' "redirect --json"
grep -q "written, 0 up to date, 1 removed, 1 not offered, 1 missing" "$work/err.txt" ||
    fail "redirect's summary: $(cat "$work/err.txt")"
[[ -f "$work/uz/index.html" && ! -e "$work/uz/Stale.u.uz" ]] || fail "redirect --delete: $(ls "$work/uz")"
expect 0 --game "$server" redirect "$uz"
grep -q ": 0 written, 4 up to date" "$work/err.txt" || fail "a second redirect: $(cat "$work/err.txt")"
expect 0 --version
grep -q "^tarnbrook [0-9]" "$work/out.txt" || fail "--version"
echo "PASS cli_checks"
