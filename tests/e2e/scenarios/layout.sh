#!/usr/bin/env bash
# Pixel layout after a resize to outer 600x520, the 450-pixel minimum height and the minimum
# width, no control over another or outside the client area at the designed size, at 600x520
# and at the minimum, and the colours read back from the screen: background RGB(64,71,89),
# white label text on it.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin layout

make_game Maps
write_index "$GAME/Cache/cache.ini" '[Cache]' 'A1=DM-One.ut2'

buttons="1003:20 1007:49 1004:78 1005:107 1009:163 1008:190 1006:135"
rects() {  # rects W H: the layout of the size handler for outer size W x H
    local w=$1 h=$2 pair
    echo "expect-rect 1000 9 10 $((w - 159)) $((h - 76))"
    for pair in $buttons; do echo "expect-rect ${pair%:*} $((w - 125)) ${pair#*:} 108 23"; done
    echo "expect-rect 1001 $((w - 125)) $((h - 156)) 108 23"
    echo "expect-rect 1002 $((w - 125)) $((h - 127)) 108 23"
}
drive colours <<DRIVE
launch '$APP'
wait-window
window-rect
screen-rect 0
screen-rect 1015
expect-no-overlap 14
min-track-size
DRIVE
# Colours are read at the template placement, before any resize.
log="$E2E_DIR/driver-colours.log"
shot="$E2E_DIR/colours.png"
settled_shot "$shot"
read -r _ _ cx cy cw ch < <(tr -d '\r' <"$log" | grep '^screen-rect 0 ')
read -r _ _ lx ly lw lh < <(tr -d '\r' <"$log" | grep '^screen-rect 1015 ')
pixel() { /usr/bin/convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1; }
for spot in "3 3" "$((cw - 4)) 3" "$((cw - 4)) $((ch - 4))" "$((cw - 70)) 5"; do
    read -r x y <<<"$spot"
    colour="$(pixel $((cx + x)) $((cy + y)))"
    [[ "$colour" == "#404759" ]] || fail "background at client ($x,$y) is $colour, not #404759"
done
histogram="$(/usr/bin/convert "$shot" -crop "${lw}x${lh}+$lx+$ly" -depth 8 -format %c histogram:info:-)"
echo "label colours:"
echo "$histogram"
white="$(echo "$histogram" | awk '/#FFFFFF/ {print $1+0}')"
[[ "${white:-0}" -ge 10 ]] || fail "the label shows no white text"
echo "$histogram" | sort -rn | head -1 | grep -q '#404759' || fail "the label's background is not #404759"

# The minimum the window reports: 450 high, and no wider than the designed window.
read -r _ _ _ design_w _ < <(tr -d '\r' <"$log" | grep '^window-rect ')
read -r _ min_w min_h < <(tr -d '\r' <"$log" | grep '^min-track-size ')
[[ "$min_h" -eq 450 ]] || fail "minimum tracking height is $min_h, not 450"
[[ "$min_w" -gt 159 && "$min_w" -le "$design_w" ]] ||
    fail "minimum width $min_w is outside 160..$design_w"
{
    echo "wait-window"
    echo "resize 600 520"
    echo "expect-window-size 600 520"
    rects 600 520
    echo "expect-no-overlap 14"
    echo "resize 700 400"
    echo "expect-window-size 700 450"
    rects 700 450
    echo "expect-no-overlap 14"
    echo "resize 300 520"
    echo "expect-window-size $min_w 520"
    rects "$min_w" 520
    echo "expect-no-overlap 14"
    echo "resize 100 100"
    echo "expect-window-size $min_w 450"
    echo "expect-min-size"
    rects "$min_w" 450
    echo "expect-no-overlap 14"
    echo "children"
    echo "resize 600 520"
    echo "rect 1015"
} | drive layout
# At the minimum width the credit line (id -1) still ends within the list's width.
log="$E2E_DIR/driver-layout.log"
read -r _ _ _ lx _ lw _ < <(tr -d '\r' <"$log" | grep '^control 1000 ')
read -r _ _ _ cx _ cw _ < <(tr -d '\r' <"$log" | grep '^control -1 ')
[[ $((cx + cw)) -le $((lx + lw)) ]] || fail "the credit line reaches past the list at the minimum"
mkdir -p "$E2E_SHOTS"
settled_shot "$E2E_SHOTS/plain-x-after-resize-600x520.png"

drive end <<DRIVE
wait-window
press 131
wait-exit
DRIVE
echo "PASS layout"
