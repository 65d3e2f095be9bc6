#!/usr/bin/env bash
# File > Export for Redirect Server: the selected packages written as .uz2 files into a folder
# typed into the shell's chooser, checked by decoding them here; the cache and its index stay
# as they were, the selection too. A second export offers the same folder and skips what is
# there; a cancel in the progress window stops after the current package; nothing selected
# and a cancelled chooser do nothing. Screenshots of the progress window and the last box.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin export_redirect

make_game Maps Textures System Music
write_index "$GAME/Cache/cache.ini" '[Cache]' 'X4=Gone.ut2' 'X2=Tex.utx' 'X1=DM-Tarnside.ut2' \
    'X3=Unselected.u' 'X5=Empty.u' 'X6=Song.ogg'
python3 - "$GAME/Cache" <<'PY'
import random, sys
random.seed(2004)
folder = sys.argv[1]
files = {
    "X1": bytes(random.getrandbits(8) for _ in range(1_500_001)),
    "X2": b"".join(b"texture row %d;" % (i % 113) for i in range(20000)),
    "X3": b"not exported",
    "X5": b"",
    "X6": bytes(random.getrandbits(8) for _ in range(32769)),
}
for guid, data in files.items():
    with open(f"{folder}/{guid}.uxx", "wb") as out:
        out.write(data)
PY
mkdir -p "$C/redirect" "$C/redirect2"
remember_tree "$GAME" game

# decode_uz2 UZ2 ORIGINAL: the file decodes chunk by chunk to the original's bytes, every
# chunk but the last holding 32,768 bytes.
decode_uz2() {
    python3 - "$1" "$2" <<'PY' || fail "$1 does not decode to $2"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
out, sizes, at = bytearray(), [], 0
while at < len(data):
    packed, size = struct.unpack_from("<II", data, at)
    at += 8
    assert size <= 32768 and packed <= len(data) - at, "bad chunk header"
    chunk = zlib.decompress(data[at:at + packed])
    assert len(chunk) == size, "chunk size differs"
    out += chunk
    sizes.append(size)
    at += packed
assert all(s == 32768 for s in sizes[:-1]), "a short chunk before the last"
assert bytes(out) == open(sys.argv[2], "rb").read(), "bytes differ"
print(f"{sys.argv[1].rsplit('/', 1)[-1]}: {len(sizes)} chunks, {len(out)} -> {len(data)} bytes")
PY
}

# sizes_of NAME...: the total size of these .uz2 files in the redirect folder.
sizes_of() {
    local total=0 name
    for name in "$@"; do total=$((total + $(stat -c %s "$C/redirect/$name.uz2"))); done
    echo "$total"
}

# expect_summary FILE FOLDER done|cancelled WRITTEN SKIPPED FAILED NOT_REACHED BEFORE AFTER
expect_summary() {
    python3 - "$@" <<'PY' || fail "the last box of the export differs"
import sys
path, folder, end, written, skipped, failed, missed, before, after = sys.argv[1:]
lines = [f"Export to {folder} {end}.", f"Written: {written}",
         f"Skipped (already there): {skipped}"]
if failed != "0": lines.append(f"Failed: {failed}")
if missed != "0": lines.append(f"Not exported (cancelled): {missed}")
lines += [f"Size before: {int(before):,} bytes", f"Size after: {int(after):,} bytes"]
shown = open(path, "rb").read().decode("latin-1")
if shown != "\n".join(lines):
    print("shown:\n" + shown + "\nexpected:\n" + "\n".join(lines))
    sys.exit(1)
PY
}

t='C:\tarnbrook'
gone='Export of Gone.ut2 failed: its cached file c:\ut2004\Cache\X4.uxx cannot be read.'
drive first <<DRIVE
launch '$APP'
wait-window
expect-rows Gone.ut2 Tex.utx DM-Tarnside.ut2 Unselected.u Empty.u Song.ogg
select 0 1 2 4 5
choose-folder 'C:\redirect'
expect-report Quillfen '$gone' during
report-to '$t\summary1.txt' Quillfen
expect-no-box
expect-selection 0 1 2 4 5
expect-rows Gone.ut2 Tex.utx DM-Tarnside.ut2 Unselected.u Empty.u Song.ogg
DRIVE
for pair in Tex.utx:X2 DM-Tarnside.ut2:X1 Empty.u:X5 Song.ogg:X6; do
    decode_uz2 "$C/redirect/${pair%%:*}.uz2" "$GAME/Cache/${pair##*:}.uxx"
done
[[ "$(ls "$C/redirect" | LC_ALL=C sort | tr '\n' ' ')" == \
    "DM-Tarnside.ut2.uz2 Empty.u.uz2 Song.ogg.uz2 Tex.utx.uz2 " ]] ||
    fail "the redirect folder holds: $(ls "$C/redirect")"
[[ ! -s "$C/redirect/Empty.u.uz2" ]] || fail "an empty package gave a file that is not empty"
expect_tree_unchanged "$GAME" game
expect_summary "$C/tarnbrook/summary1.txt" 'C:\redirect\' done 4 0 1 0 1833300 \
    "$(sizes_of Tex.utx DM-Tarnside.ut2 Empty.u Song.ogg)"

echo "-- again: the same folder offered, everything there skipped, nothing rewritten"
remember_tree "$C/redirect" redirect
drive again <<DRIVE
wait-window
choose-folder 'C:\redirect' redirect
expect-report Quillfen '$gone' during
report-to '$t\summary2.txt' Quillfen
expect-selection 0 1 2 4 5
DRIVE
expect_tree_unchanged "$C/redirect" redirect
expect_summary "$C/tarnbrook/summary2.txt" 'C:\redirect\' done 0 4 1 0 0 0

echo "-- Cancel while the first package's box is up: the export stops after that package"
drive cancel <<DRIVE
wait-window
choose-folder 'C:\redirect2'
wait-progress 'Package 1 of 5: Gone.ut2'
cancel-progress
expect-report Quillfen '$gone' during
report-to '$t\summary3.txt' Quillfen
expect-no-box
DRIVE
[[ -z "$(ls -A "$C/redirect2")" ]] || fail "a cancelled export wrote: $(ls "$C/redirect2")"
expect_summary "$C/tarnbrook/summary3.txt" 'C:\redirect2\' cancelled 0 0 1 4 0 0

echo "-- nothing selected; a cancelled chooser"
drive refusals <<DRIVE
wait-window
press 1007
press 140
expect-box Quillfen 'No packages are selected. Select the packages to export for the redirect server first.' ok ok
select 1
cancel-chooser
expect-no-box
expect-selection 1
press 131
wait-exit
DRIVE
expect_tree_unchanged "$GAME" game

echo "-- screenshots in a Wine desktop: a failure shown over the progress window, the last box"
write_index "$GAME/Cache/cache.ini" '[Cache]' 'X2=Tex.utx' 'X1=DM-Tarnside.ut2' 'X4=Gone.ut2' \
    'X6=Song.ogg'
mkdir -p "$C/redirect3"
desktop_run <<DRIVE
wait-window
select 0 1 2 3
choose-folder 'C:\redirect3'
wait-progress 'Package 3 of 4: Gone.ut2'
wait-report
echo ready progress
wait-lines '$t\next.txt' 1
expect-report Quillfen '$gone' during
wait-report
echo ready summary
wait-lines '$t\next.txt' 2
report-to '$t\summary4.txt' Quillfen
press 131
wait-exit
DRIVE
desktop_shot progress export-progress
desktop_shot summary export-summary
desktop_done
expect_summary "$C/tarnbrook/summary4.txt" 'C:\redirect3\' done 3 0 1 0 1833300 \
    "$(cd "$C/redirect3" && cat Tex.utx.uz2 DM-Tarnside.ut2.uz2 Song.ogg.uz2 | wc -c)"
echo "saved $E2E_SHOTS/export-progress.png and $E2E_SHOTS/export-summary.png"
echo "PASS export_redirect"
