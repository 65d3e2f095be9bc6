#!/usr/bin/env bash
# The run command: builds Quillfen.exe for x64 (installing what is missing on a fresh Debian
# 12), seeds a sample cache at c:\ut2004\ of a private Wine prefix, and starts the program.
# On a display ($DISPLAY) the program runs there until it is closed. Without one it runs on a
# virtual display, a screenshot of its window goes to build/screenshots/main-window.png, and
# the program is ended.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
program="$root/build/win64/app/Quillfen.exe"
prefix="$root/build/run-prefix"
screenshot="$root/build/screenshots/main-window.png"

# Inside the Wine session (WINE, WINEPREFIX and DISPLAY set): seed, then run.
if [[ "${1:-}" == "--in-session" ]]; then
    "$root/tools/seed_sample_cache.sh" "$WINEPREFIX/drive_c/ut2004"
    if [[ "${2:-}" == "interactive" ]]; then
        exec "$WINE" "$program"
    fi
    # A Wine desktop draws the frame, caption and menu bar that a bare X screen lacks.
    "$WINE" explorer /desktop=shot,1024x768 "$program" &
    desktop=$!
    shown=""
    for _ in $(seq 150); do
        if xwininfo -root -tree 2>/dev/null | grep -q '"Tarnbrook"'; then shown=1; break; fi
        sleep 0.2
    done
    if [[ -z "$shown" ]]; then
        echo "The main window did not come up." >&2
        kill "$desktop" 2>/dev/null || true
        exit 1
    fi
    sleep 2  # let the window finish painting
    mkdir -p "$(dirname "$screenshot")"
    import -window root "$screenshot"
    kill "$desktop" 2>/dev/null || true
    wait "$desktop" 2>/dev/null || true
    echo "$screenshot"
    exit 0
fi

tools/install-deps.sh

cmake --preset win64 >/dev/null
cmake --build --preset win64 --target Quillfen

if [[ -n "${DISPLAY:-}" ]]; then
    TARNBROOK_KEEP_DISPLAY=1 exec tools/wine/session.sh --timeout 86400 "$prefix" \
        "$0" --in-session interactive
fi
exec tools/wine/session.sh --timeout 300 "$prefix" "$0" --in-session screenshot
