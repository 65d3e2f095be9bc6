#!/usr/bin/env bash
# The static tarnbrook in an empty root: static_root.sh TARBALL WORK. The root holds the
# program from the tarball and game folders, nothing else (no C library, no /etc, no /proc);
# --version, list of a UT2004 cache and redirect of a UT99 server run there. Needs root for
# chroot; skipped (77) without.
set -u
tarball=$1 work=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ $(id -u) -eq 0 ]] || { echo "SKIP: chroot needs root"; exit 77; }
rm -rf "$work"
mkdir -p "$work/unpacked" "$work/root"
trap 'rm -rf "$work"' EXIT
tar xzf "$tarball" -C "$work/unpacked" || fail "the tarball does not unpack"
name=$(basename "$tarball" .tar.gz)
for part in tarnbrook tarnbrook.1 README.md bash-completion/tarnbrook; do
    [[ -f "$work/unpacked/$name/$part" ]] || fail "the tarball lacks $part"
done
cp "$work/unpacked/$name/tarnbrook" "$work/root/tarnbrook"
root=$work/root
mkdir -p "$root/UT2004/Cache" "$root/UT2004/Maps" "$root/Server/System" "$root/Server/Maps" \
    "$root/uz"
python3 - "$root" "$(dirname "$0")/../e2e/lib" <<'PY'
import sys
root = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from make_package import package
open(f"{root}/UT2004/Cache/{'A1' * 16}.uxx", "wb").write(package("A1" * 16))
open(f"{root}/UT2004/Cache/cache.ini", "wb").write(f"[Cache]\r\n{'A1' * 16}=DM-Tarn.ut2\r\n".encode())
open(f"{root}/Server/System/Core.u", "wb").write(package("C1" * 16, b"c" * 900, 1, 69, 0))
open(f"{root}/Server/Maps/CTF-Tarn.unr", "wb").write(package("C2" * 16, b"m" * 9000, 1, 69, 0))
open(f"{root}/Server/System/UnrealTournament.ini", "wb").write(
    b"[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n")
PY
[[ -z "$(find "$root" -name '*.so*')" ]] || fail "the root holds a library"
chroot "$root" /tarnbrook --version >"$work/out.txt" 2>&1 || fail "--version: $(cat "$work/out.txt")"
grep -q "^tarnbrook [0-9]" "$work/out.txt" || fail "--version: $(cat "$work/out.txt")"
chroot "$root" /tarnbrook --game /UT2004 list >"$work/out.txt" 2>&1 || fail "list: $(cat "$work/out.txt")"
grep -q "^DM-Tarn.ut2	A1A1" "$work/out.txt" || fail "list: $(cat "$work/out.txt")"
chroot "$root" /tarnbrook --game /Server redirect /uz >"$work/out.txt" 2>&1 ||
    fail "redirect: $(cat "$work/out.txt")"
[[ -f "$root/uz/CTF-Tarn.unr.uz" && -f "$root/uz/Core.u.uz" ]] || fail "redirect wrote $(ls "$root/uz")"
echo "PASS static_root"
