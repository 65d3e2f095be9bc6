#!/usr/bin/env bash
# Hostile entries: GUIDs and file names with \ / : and .., device names, a very long name,
# bytes 0x80 and above; then a binary file opened as an index. The program must not crash,
# must touch no file outside the game folder, and must lose no entry: each one is either
# still in the rewritten index with its cached file, or its file stands at its destination.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin bad_input

make_game Maps Textures System
long="$(printf 'L%.0s' $(seq 250)).utx"
# guid|file name
entries=(
    'G1|..\..\Escape.u'
    '..\..\outside|Sneaky.u'
    'G3|dir/Slash.u'
    'G4|C:Colon.u'
    'c:\windows\win|Abs.u'
    'G6|NUL.u'
    "G7|$long"
    $'G8|Caf\xe9.ut2'
    $'G9|Tex\xa0.utx'
    '..|Dots.u'
    'G11|..'
    'CON|Console.utx'
    'G13|Plain.ut2'
)
index="$GAME/Cache/cache.ini"
printf '[Cache]\r\n' >"$index"
for e in "${entries[@]}"; do
    guid="${e%%|*}"
    name="${e#*|}"
    printf '%s=%s\r\n' "$guid" "$name" >>"$index"
    case "$guid" in *\\* | */* | *:*) continue ;; esac
    printf 'package %s\n' "$guid" >"$GAME/Cache/$guid.uxx"
done
# Decoys where a path built from a hostile entry would land.
printf 'decoy\n' >"$C/outside.uxx"
printf 'decoy\n' >"$C/Escape.u"
printf 'decoy\n' >"$C/windows/win.uxx"
remember_tree "$C/users" users
(cd "$C" && find . -maxdepth 1 -type f -exec md5sum {} + | sort) >"$E2E_DIR/root.before"
md5sum "$C/windows/win.uxx" >"$E2E_DIR/win.before"
cp "$index" "$E2E_DIR/index.before"

drive move <<DRIVE
launch '$APP'
wait-window
expect-no-box
expect-count ${#entries[@]}
expect-row 7 "Caf\xc3\xa9.ut2"
expect-row 8 "Tex\xc2\xa0.utx"
expect-row 6 '$long'
press 1003
press 1001
answer-boxes ok 40
expect-alive
DRIVE
log="$E2E_DIR/driver-move.log"
for text in 'Move of ..\..\Escape.u failed.' 'Move of Sneaky.u failed.' \
    'Move of dir/Slash.u failed.' 'Move of C:Colon.u failed.' 'Move of Abs.u failed.' \
    'No known directory for file ..'; do
    grep -qF "'$text'" "$log" || fail "no box said: $text"
done

# No file outside the game folder was touched.
(cd "$C" && find . -maxdepth 1 -type f -exec md5sum {} + | sort) | diff "$E2E_DIR/root.before" - ||
    fail "a file in c:\\ changed"
md5sum -c --quiet "$E2E_DIR/win.before" || fail "c:\\windows\\win.uxx changed"
expect_tree_unchanged "$C/users" users
[[ -z "$(find "$C" -path "$C/windows" -prune -o -path "$C/ut2004" -prune -o -path "$C/users" -prune \
    -o -newer "$E2E_DIR/index.before" -type f -print | grep -v '/tarnbrook/')" ]] ||
    fail "files appeared outside the game folder"

# No entry lost: still listed with its cached file, or moved to where its kind belongs.
folder_of() {
    case "$1" in *ukx) echo Animations ;; *ka) echo KarmaData ;; *ut2) echo Maps ;; *ogg) echo Music ;;
        *uax) echo Sounds ;; *usx) echo StaticMeshes ;; *u | *int) echo System ;; *utx) echo Textures ;;
        *upx) echo Prefabs ;; *) echo None ;; esac
}
for e in "${entries[@]}"; do
    guid="${e%%|*}"
    name="${e#*|}"
    line="$guid=$name"$'\r'
    if grep -qxF -- "$line" "$index"; then
        case "$guid" in *\\* | */* | *:*) continue ;; esac
        [[ -f "$GAME/Cache/$guid.uxx" ]] || fail "entry $line kept, but its cached file is gone"
    else
        moved="$GAME/$(folder_of "$name")/$name"
        # Wine keeps bytes above 0x7F as their Unicode letters in Linux names.
        moved="$(printf '%s' "$moved" | iconv -f CP1252 -t UTF-8)"
        [[ "$(cat "$moved" 2>/dev/null)" == "package $guid" ]] ||
            fail "entry $(printf '%q' "$line") left the index, but $(printf '%q' "$moved") does not hold its file"
        echo "moved: $(printf '%q' "$name")"
    fi
done
expect_file "$GAME/Maps/Plain.ut2" 'package G13'

echo "-- a binary file opened as an index"
mkdir -p "$C/junk/bin" "$C/junk/Cache"
python3 - "$C/junk/bin/data.bin" <<'PY'
import random, sys
rng = random.Random(2004)
body = bytes(b for b in (rng.randrange(256) for _ in range(6000)) if b != 0x1A)
open(sys.argv[1], "wb").write(body[:1500] + b"\r\n[Cache]\r\n" + body[1500:])
PY
read -r boxes kept < <(python3 "$(dirname "$0")/../lib/index_model.py" \
    "$C/junk/bin/data.bin" "$E2E_DIR/binary-rewrite.expected")
echo "the model expects $boxes boxes for unusable lines and $kept entries"
remember_tree "$GAME" game
drive binary <<DRIVE
wait-window
open-file 'c:\junk\bin\data.bin'
answer-boxes ok 200
expect-alive
expect-count $kept
expect-label 'c:\junk\'
press 1007
press 1001
expect-no-box
expect-count $kept
press 131
wait-exit
DRIVE
answered="$(tr -d '\r' <"$E2E_DIR/driver-binary.log" | awk '/^answered/ {print $2}')"
[[ "$answered" -eq "$boxes" ]] || fail "$answered boxes, expected $boxes"
cmp "$E2E_DIR/binary-rewrite.expected" "$C/junk/Cache/cache.ini" ||
    fail "the rewrite of the binary index lost or changed entries or kept lines"
expect_tree_unchanged "$GAME" game
echo "PASS bad_input"
