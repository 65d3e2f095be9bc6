#!/usr/bin/env bash
# A redirect stopped part-way: redirect_signal.sh RUN WORK. A UT99 server of 40 maps of 1 MB,
# more than the .uz files made side by side hold at once; SIGTERM and then SIGINT arrive as a
# map's .uz is written (strace stops the program at that write, however fast the machine), and
# the redirect ends after the files being written with the shell's status, its record kept for
# what was written, no part left; the next run writes only the rest.
set -u
run=$1 work=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v strace >/dev/null || fail "strace is missing (tools/install-deps.sh installs it)"
rm -rf "$work"
mkdir -p "$work/Server/System" "$work/Server/Maps" "$work/uz"
trap 'rm -rf "$work"' EXIT
python3 - "$work/Server" "$(dirname "$0")/../e2e/lib" <<'PY'
import os, sys
game = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from make_package import package
open(f"{game}/System/Core.u", "wb").write(package("C1" * 16, b"c" * 100, 1, 69, 0))
for i in range(40):
    open(f"{game}/Maps/DM-{i:02}.unr", "wb").write(
        package(f"{i + 1:02X}" * 16, os.urandom(1000000), 1, 69, 0))
open(f"{game}/System/UnrealTournament.ini", "wb").write(
    b"[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n")
PY
# The redirect, with SIGNAL at the first write to MAP's part. Sets status.
redirect_with() {
    local signal=$1 map=$2 writes=write,pwrite64,writev,pwritev
    status=0
    strace -f -qq -o /dev/null -P "$work/uz/$map.unr.uz.tarnbrook-part" -e trace="$writes" \
        -e inject="$writes":signal="$signal":when=1 \
        $run --game "$work/Server" redirect "$work/uz" >"$work/out.txt" 2>"$work/err.txt" \
        </dev/null || status=$?
}
# The .uz files written, and whether the record lists each of them and no other.
written() { ls "$work/uz" | grep -c '\.uz$' || true; }
recorded() {
    local name
    [[ "$(wc -l <"$work/uz/.tarnbrook-redirect")" == "$(written)" ]] || return 1
    for name in $(ls "$work/uz" | grep '\.uz$'); do
        grep -q "^$name	" "$work/uz/.tarnbrook-redirect" || return 1
    done
}
redirect_with TERM DM-05
[[ $status == 143 ]] || { cat "$work/err.txt" >&2; fail "SIGTERM gave status $status"; }
after_term=$(written)
((after_term > 0 && after_term < 41)) || fail "after SIGTERM $after_term files: $(ls "$work/uz")"
! ls "$work/uz" | grep -q tarnbrook-part || fail "a part was left: $(ls "$work/uz")"
recorded || fail "the record is not what was written"
next=$(for i in $(seq -w 0 39); do [[ -f "$work/uz/DM-$i.unr.uz" ]] || { echo "DM-$i"; break; }; done)
redirect_with INT "$next"
[[ $status == 130 ]] || { cat "$work/err.txt" >&2; fail "SIGINT gave status $status"; }
after_int=$(written)
((after_int > after_term)) || fail "SIGINT: nothing more was written"
grep -q ": $((after_int - after_term)) written, $after_term up to date" "$work/err.txt" ||
    fail "after SIGINT: $(cat "$work/err.txt")"
recorded || fail "the record is not what was written"
$run --game "$work/Server" redirect "$work/uz" >"$work/out.txt" 2>"$work/err.txt" </dev/null ||
    fail "the last run: $(cat "$work/err.txt")"
grep -q ": $((41 - after_int)) written, $after_int up to date" "$work/err.txt" ||
    fail "the last run: $(cat "$work/err.txt")"
echo "PASS redirect_signal"
