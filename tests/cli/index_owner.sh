#!/usr/bin/env bash
# A Linux server's index belongs to the game's user: index_owner.sh TARNBROOK. An admin in the
# game's group who runs move is refused before the first file, with the owner's name, when the
# new index could not be given back to its owner; so are an immutable index, a file mounted
# over the index and a sticky folder of another user's index. A delete that selects nothing
# (a cron line) touches nothing and succeeds. Needs root (to own files as others, mount and
# chattr); skipped (77) without.
set -u
run=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ $(id -u) -eq 0 ]] || { echo "SKIP: owning files as other users needs root"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: no setpriv"; exit 77; }
work="$(mktemp -d)"
game="$work/ut2004"
cleanup() {
    mountpoint -q "$game/Cache/cache.ini" && umount "$game/Cache/cache.ini"
    chattr -i "$game/Cache/cache.ini" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
key=A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1
# The game's own user and group own the folder; the admin (uid 4321) is in its group.
reset() {
    mountpoint -q "$game/Cache/cache.ini" && umount "$game/Cache/cache.ini"
    chattr -i "$game/Cache/cache.ini" 2>/dev/null
    rm -rf "$game"
    mkdir -p "$game/Cache" "$game/Maps"
    python3 - "$game/Cache/$key.uxx" "$key" "$(dirname "$0")/../e2e/lib" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
from make_package import package
open(sys.argv[1], "wb").write(package(sys.argv[2][:32], b"m" * 3000, 1))
PY
    printf '[Cache]\n%s=DM-Served.ut2\n' "$key" >"$game/Cache/cache.ini"
    chown -R 65534:65534 "$game"
    chmod -R g+w "$game"
}
as_admin() {
    setpriv --reuid=4321 --regid=65534 --clear-groups "$run" --game "$game" "$@" \
        >"$work/out.txt" 2>"$work/err.txt" </dev/null
}
owner="$(getent passwd 65534 | cut -d: -f1)"

reset
status=0
as_admin move --all || status=$?
[[ $status == 1 ]] || fail "the admin's move gave $status: $(cat "$work/err.txt")"
grep -q "belongs to the user $owner" "$work/err.txt" || fail "no owner named: $(cat "$work/err.txt")"
[[ -f "$game/Cache/$key.uxx" && ! -e "$game/Maps/DM-Served.ut2" ]] || fail "a file moved"
[[ "$(stat -c %U "$game/Cache/cache.ini")" == "$owner" ]] || fail "the index changed owner"
echo "ok: another user's index is refused before the first file, naming $owner"

# Nothing selected: nothing is written, so nothing is refused.
status=0
as_admin delete --yes --redundant || status=$?
[[ $status == 0 ]] || fail "a delete that selects nothing gave $status: $(cat "$work/err.txt")"
[[ "$(stat -c %U "$game/Cache/cache.ini")" == "$owner" ]] || fail "the index was rewritten"
echo "ok: a delete that selects nothing touches nothing"

for obstacle in immutable mounted sticky; do
    reset
    case $obstacle in
        immutable) chattr +i "$game/Cache/cache.ini" || { echo "SKIP: no chattr here"; continue; } ;;
        mounted)
            cp "$game/Cache/cache.ini" "$work/other.ini"
            mount --bind "$work/other.ini" "$game/Cache/cache.ini" || { echo "SKIP: no bind mount"; continue; } ;;
        sticky) chmod 1777 "$game/Cache" ;;
    esac
    status=0
    if [[ $obstacle == sticky ]]; then
        # The admin may write the folder; the index is the game's.
        as_admin move --all || status=$?
        want="folder is sticky"
    else
        "$run" --game "$game" move --all >"$work/out.txt" 2>"$work/err.txt" </dev/null || status=$?
        [[ $obstacle == immutable ]] && want="immutable" || want="mounted over it"
    fi
    [[ $status == 1 ]] || fail "$obstacle: the move gave $status: $(cat "$work/err.txt")"
    grep -q "$want" "$work/err.txt" || fail "$obstacle: $(cat "$work/err.txt")"
    [[ -f "$game/Cache/$key.uxx" && ! -e "$game/Maps/DM-Served.ut2" ]] || fail "$obstacle: a file moved"
    echo "ok: $obstacle index refused before the first file"
done
echo "PASS index_owner"
