#!/usr/bin/env bash
# Runs one command under wine64 in a Wine prefix of its own, on a private virtual display,
# and stops that prefix's wineserver afterwards, whatever happens.
#   tools/wine/session.sh [--timeout SECONDS] PREFIX_DIR COMMAND [ARGS...]
# A missing prefix is made first (about 10 s). The command sees WINEPREFIX, DISPLAY and WINE
# (the 64-bit loader; the 32-bit one cannot run on these kernels).
set -euo pipefail

limit=300
if [[ "${1:-}" == "--timeout" ]]; then limit="$2"; shift 2; fi
prefix="$1"; shift

export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
[[ -x "$WINESERVER" ]] || WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="$(realpath -m "$prefix")"
export WINEDEBUG=-all
# No Mono or Gecko download prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

xvfb_pid=""
cleanup() {
    "$WINESERVER" -k >/dev/null 2>&1 || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" >/dev/null 2>&1 || true
}
trap cleanup EXIT

if [[ -z "${TARNBROOK_KEEP_DISPLAY:-}" || -z "${DISPLAY:-}" ]]; then
    # Xvfb finds a free display itself and writes its number once it takes connections:
    # no race with another session probing for the same number.
    display_file="$(mktemp)"
    # TARNBROOK_SCREEN: a larger screen, for a window at 200 %.
    Xvfb -displayfd 3 -screen 0 "${TARNBROOK_SCREEN:-1024x768}x24" -nolisten tcp \
        3>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s "$display_file" ]] && break
        sleep 0.1
    done
    n="$(head -n 1 "$display_file")"
    rm -f "$display_file"
    [[ -n "$n" ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$n"
fi

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$WINEPREFIX"
    timeout 120 "$WINE" wineboot -i >/dev/null 2>&1
    timeout 60 "$WINESERVER" -w || true
fi

status=0
timeout --kill-after=5 "$limit" "$@" || status=$?
exit "$status"
