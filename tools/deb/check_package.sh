#!/usr/bin/env bash
# The Debian package as an admin gets it: lintian finds no error in it, and it installs with
# dpkg -i into a clean Debian 12 root of its own (debootstrap minbase, never this machine's own
# system), apt bringing the dependencies it names; there `tarnbrook --version` runs and one
# real `list` of a game folder gives its entry. The clean root is made once as a tar file
# beside the build and unpacked anew for every check.
#   tools/deb/check_package.sh DEB [ROOT_TAR]
# Needs root (debootstrap, chroot); exit 77 when not root.
set -euo pipefail
deb="$(realpath "${1:?usage: check_package.sh DEB [ROOT_TAR]}")"
project="$(cd "$(dirname "$0")/../.." && pwd)"
tarball="${2:-$project/build/deb-root.tar}"
if [[ $(id -u) -ne 0 ]]; then
    echo "check_package.sh: needs root (debootstrap, chroot); skipped" >&2
    exit 77
fi
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

echo "-- lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian finds errors in $deb"

root="$(mktemp -d "$project/build/deb-root.XXXXXX")"
cleanup() {
    mountpoint -q "$root/proc" && umount -l "$root/proc"
    rm -rf "$root"
}
trap cleanup EXIT

if [[ ! -f "$tarball" ]]; then
    echo "-- a clean Debian 12 root, once"
    # shellcheck source=../debian_sources.sh
    source "$project/tools/debian_sources.sh"
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends debootstrap >/dev/null
    made="$(mktemp -d "$project/build/deb-root-new.XXXXXX")"
    debootstrap --variant=minbase --arch=amd64 bookworm "$made" "$debian_mirror" >/dev/null
    debian_sources "$made" bookworm bookworm-updates
    printf '#!/bin/sh\nexit 101\n' >"$made/usr/sbin/policy-rc.d"
    chmod +x "$made/usr/sbin/policy-rc.d"
    tar -C "$made" -cf "$tarball.new" .
    rm -rf "$made"
    mv "$tarball.new" "$tarball"
fi

echo "-- dpkg -i into a clean root"
tar -C "$root" -xf "$tarball"
# apt fetches as its own user, who must reach into the root (a temporary folder is root's alone).
chmod 755 "$root"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/tarnbrook.deb"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
! in_root dpkg-query -W tarnbrook >/dev/null 2>&1 || fail "the clean root holds tarnbrook already"
in_root apt-get update -qq >/dev/null
# dpkg -i leaves the package unconfigured while its dependencies are missing; apt then brings
# those that the package names, and configures it.
in_root dpkg -i /tmp/tarnbrook.deb >"$root/tmp/dpkg.log" 2>&1 || true
in_root apt-get install -f -y -qq --no-install-recommends >"$root/tmp/apt.log" 2>&1 ||
    fail "apt-get -f install: $(cat "$root/tmp/apt.log")"
[[ "$(in_root dpkg-query -W -f='${Status}' tarnbrook)" == "install ok installed" ]] ||
    fail "tarnbrook is not installed: $(cat "$root/tmp/dpkg.log")"
for file in /usr/bin/tarnbrook /usr/share/man/man1/tarnbrook.1.gz \
    /usr/share/bash-completion/completions/tarnbrook /usr/share/doc/tarnbrook/copyright \
    /usr/share/doc/tarnbrook/README.md; do
    [[ -e "$root$file" ]] || fail "$file is not installed"
done

echo "-- tarnbrook --version and a real list there"
version="$(in_root tarnbrook --version)" || fail "tarnbrook --version failed in the root"
grep -q '^tarnbrook ' <<<"$version" || fail "--version says: $version"
echo "$version"
game="$root/srv/ut2004"
mkdir -p "$game/Cache" "$game/Maps" "$game/System"
python3 - "$game/Cache/A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1.uxx" "$project/tests/e2e/lib" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
from make_package import package
open(sys.argv[1], "wb").write(package("A1" * 16, os.urandom(3000)))
PY
printf '[Cache]\r\nA1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1=DM-Tarnside.ut2\r\n' >"$game/Cache/cache.ini"
out="$(in_root tarnbrook --game /srv/ut2004 list)" || fail "list failed in the root: $out"
[[ "$out" == "$(printf 'DM-Tarnside.ut2\tA1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1-1\tMaps')" ]] ||
    fail "list in the root gave: $out"
echo "PASS package: $(basename "$deb") installs and runs in a clean Debian 12 root"
