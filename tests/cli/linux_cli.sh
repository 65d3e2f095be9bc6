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
out="$(HOME="$home" XDG_DATA_HOME="$work/data" "$1" list 2>&1)" || fail "list without --game: $out"
[[ "$out" == "$(printf 'WeaponsOfPowerTextures.utx\t77C5FE37436E3AA55D7AA28CF9F82818-2\tTextures')" ]] ||
    fail "list found: $out"
out="$(HOME="$home" XDG_DATA_HOME="$work/nothing" "$1" list 2>&1)" && fail "list found a game in an empty home"
[[ "$out" == *"Looked for $home/.ut2004/Cache/cache.ini, $work/nothing/OldUnreal/UT2004/Cache/cache.ini, "* ]] ||
    fail "where it looked: $out"
echo "PASS linux_cli"
