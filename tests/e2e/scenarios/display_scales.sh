#!/usr/bin/env bash
# The window at 100 %, 150 % and 200 % display scale (LogPixels 96, 144, 192): the manifest
# declares the program DPI-aware, so it draws itself at the scale. At each scale nothing of the
# main window overlaps or leaves its client area, at its designed size and at its minimum, and
# the picture is drawn for the scale (100x71, 150x107, 200x142 pixels). Screenshots of the main
# window, the About box and the package report at each scale, in a Wine desktop. Then the
# window told that it moved to a monitor of 200 % and back (WM_DPICHANGED) takes the picture and
# the layout of each.
export TARNBROOK_SCREEN=2200x1700
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin display_scales 420

A=77C5FE37436E3AA55D7AA28CF9F82818
make_game Maps Textures System Sounds StaticMeshes
# Core, which every package imports, installed as in a real game.
python3 "$E2E_LIB/make_package.py" "$GAME/System/Core.u" 128 C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0
python3 "$E2E_LIB/make_package.py" "$GAME/Cache/$A-2.uxx" 128 $A 2 4000
cp "$GAME/Cache/$A-2.uxx" "$GAME/Textures/WeaponsOfPowerTextures.utx"
write_index "$GAME/Cache/cache.ini" '[Cache]' "$A-2=WeaponsOfPowerTextures.utx" \
    '0123456789ABCDEF0F1E2D3C4B5A6978-1=DM-Rankin.ut2' '11111111222222223333333344444444-3=CTF-Face3.ut2' \
    'DEADBEEF000000010000000200000003-1=AS-Convoy.usx' '6B29FC40CA471067B31D00DD010662DA-7=XGame.u'
t='C:\tarnbrook'
for dpi in 96 144 192; do
    echo "-- $dpi dots per inch"
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "the registry's LogPixels"
    picture="$((100 * dpi / 96))x$(((71 * dpi + 48) / 96))"
    DESKTOP_SIZE="$((1024 * dpi / 96))x$((768 * dpi / 96))"
    desktop_run <<DRIVE
wait-window
expect-no-overlap 14
expect-size 1012 ${picture%x*} ${picture#*x}
select 1
echo ready main
wait-lines '$t\\next.txt' 1
press 135
wait-box
echo ready about
wait-lines '$t\\next.txt' 2
expect-dialog 'About Quillfen' ok
press 141
dialog-wait-enabled 254
echo ready report
wait-lines '$t\\next.txt' 3
expect-dialog 'Installed Packages' cancel
resize 100 100
expect-min-size
expect-no-overlap 14
expect-size 1012 ${picture%x*} ${picture#*x}
echo ready minimum
wait-lines '$t\\next.txt' 4
press 131
wait-exit
DRIVE
    desktop_shot main "main-window-$dpi"
    desktop_shot about "about-box-$dpi"
    desktop_shot report "package-report-$dpi"
    desktop_shot minimum "main-window-minimum-$dpi"
    desktop_done
    # The screen is larger than the desktop: the shots keep the desktop alone.
    for shot in main-window about-box package-report main-window-minimum; do
        mogrify -crop "$DESKTOP_SIZE+0+0" +repage "$E2E_SHOTS/$shot-$dpi.png"
    done
    tr -d '\r' <"$DESKTOP_OUT" | grep -E '^(no overlap|size 1012)' || true
done

echo "-- moved to a monitor of another scale: the window lays itself out anew for it"
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
drive moved <<DRIVE
launch '$APP'
wait-window
expect-size 1012 100 71
dpi-changed 192
expect-size 1012 200 142
resize 1200 1000
expect-no-overlap 14
dpi-changed 96
expect-size 1012 100 71
resize 543 479
expect-no-overlap 14
press 131
wait-exit
DRIVE
echo "saved main-window-*, about-box-*, package-report-* and main-window-minimum-* for 96, 144" \
    "and 192 in $E2E_SHOTS"
echo "PASS display_scales"
