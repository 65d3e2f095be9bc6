#!/usr/bin/env bash
# Screenshots for people: the main window at its designed size, the About box, and the main
# window at outer 600x520 and at its minimum size, inside a Wine desktop, which draws frames,
# captions and the menu bar. Saved under the build folder's e2e-screenshots.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin screenshots

make_game Maps Textures System Sounds StaticMeshes
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=DM-Rankin.ut2' 'A2=CTF-Face3.ut2' \
    'A3=HumanoidArchitecture.utx' 'A4=AS-Convoy.usx' 'A5=XGame.u' 'A6=XGame.int' \
    'A7=WeaponSounds.uax' 'A8=Theme.ogg' 'A9=readme.txt'
mkdir -p "$E2E_SHOTS"
t='C:\tarnbrook'
out="$C/tarnbrook/shot-driver.out"
cat >"$C/tarnbrook/shot-driver.txt" <<DRIVE
wait-window
press 1004
expect-no-overlap 14
echo ready main
wait-lines '$t\\next.txt' 1
press 135
wait-box
echo ready about
wait-lines '$t\\next.txt' 2
expect-dialog 'About Quillfen' ok
resize 600 520
expect-window-size 600 520
expect-no-overlap 14
echo ready 600x520
wait-lines '$t\\next.txt' 3
resize 100 100
expect-min-size
expect-no-overlap 14
echo ready minimum
wait-lines '$t\\next.txt' 4
press 131
wait-exit
DRIVE
# await WORD: the driver in the Wine desktop says it has reached a step.
await() {
    for _ in $(seq 200); do
        grep -q "^ready $1" "$out" 2>/dev/null && return 0
        grep -q '^FAIL' "$out" 2>/dev/null && break
        sleep 0.1
    done
    cat "$out" 2>/dev/null
    fail "the driver did not reach '$1'"
}
"$WINE" explorer /desktop=shot,1024x768 "$t\\Quillfen.exe" >/dev/null 2>&1 &
"$WINE" explorer /desktop=shot,1024x768 "$t\\e2e_driver.exe" -f "$t\\shot-driver.txt" \
    -o "$t\\shot-driver.out" >/dev/null 2>&1 &
await main
import -window root "$E2E_SHOTS/main-window.png"
echo next >>"$C/tarnbrook/next.txt"
await about
import -window root "$E2E_SHOTS/about-box.png"
echo next >>"$C/tarnbrook/next.txt"
await 600x520
import -window root "$E2E_SHOTS/main-window-600x520.png"
echo next >>"$C/tarnbrook/next.txt"
await minimum
import -window root "$E2E_SHOTS/main-window-minimum.png"
echo next >>"$C/tarnbrook/next.txt"
for _ in $(seq 200); do grep -q '^driver: done' "$out" && break; sleep 0.1; done
tr -d '\r' <"$out"
grep -q '^driver: done' "$out" || fail "the driver did not finish"
echo "saved main-window.png, about-box.png, main-window-600x520.png and" \
    "main-window-minimum.png in $E2E_SHOTS"
echo "PASS screenshots"
