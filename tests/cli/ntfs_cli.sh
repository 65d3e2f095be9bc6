#!/usr/bin/env bash
# The Linux tarnbrook on a real NTFS partition, as a dual-boot player reaches the Windows
# install: an image made with mkntfs and mounted by ntfs-3g, where the kernel refuses a rename
# that must not replace (EINVAL). The command line's checks (move, delete, export, compress,
# decompress, install) run on a game folder there, then the file-system contract of the Linux
# service. Needs root, /dev/fuse and ntfs-3g; skipped (77) without them.
#   tests/cli/ntfs_cli.sh TARNBROOK UNIT_TESTS
set -u
tarnbrook=$1 unit_tests=$2
if [[ $(id -u) -ne 0 || ! -c /dev/fuse ]] || ! command -v mkntfs >/dev/null ||
    ! command -v ntfs-3g >/dev/null; then
    echo "SKIP: needs root, /dev/fuse and ntfs-3g"
    exit 77
fi
work="$(mktemp -d)"
mnt="$work/mnt"
cleanup() {
    mountpoint -q "$mnt" && umount "$mnt"
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$mnt"
truncate -s 64M "$work/ntfs.img"
mkntfs -F -Q "$work/ntfs.img" >/dev/null 2>&1 || { echo "FAIL: mkntfs"; exit 1; }
ntfs-3g -o permissions "$work/ntfs.img" "$mnt" || { echo "SKIP: ntfs-3g cannot mount here"; exit 77; }
# The reason for the test: this file system refuses the flag.
python3 - "$mnt" <<'PY' || { echo "FAIL: RENAME_NOREPLACE was not refused here"; exit 1; }
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
a, b = os.path.join(sys.argv[1], "probe-a"), os.path.join(sys.argv[1], "probe-b")
open(a, "w").close()
refused = libc.renameat2(-100, a.encode(), -100, b.encode(), 1) != 0 and ctypes.get_errno() == 22
os.unlink(a if os.path.exists(a) else b)
sys.exit(0 if refused else 1)
PY
bash "$(dirname "$0")/cli_checks.sh" "$tarnbrook" "$mnt/UT2004" "$mnt" || exit 1
TARNBROOK_POSIX_SCRATCH="$mnt" "$unit_tests" --gtest_brief=1 \
    --gtest_filter='Cases/PosixContract.*:PosixMoveWithoutTheFlag.*' || exit 1
echo "PASS ntfs_cli"
