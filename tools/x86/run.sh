#!/usr/bin/env bash
# Runs one test command of the x86 build where 32-bit Windows programs run: on this machine
# when its own Wine starts the x86 tarnbrook.exe, else inside the emulation's chroot
# (tools/x86/emulation.sh), with the project at the same path and the E2E_* and TARNBROOK_*
# variables passed on.
#   tools/x86/run.sh COMMAND [ARGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
chroot_dir="${TARNBROOK_X86_CHROOT:-$root/build/x86-chroot}"

if "$root/tools/x86/native.sh"; then exec "$@"; fi
if [[ ! -x "$chroot_dir/usr/lib/wine/wine" ]]; then
    echo "32-bit programs do not run here and the emulation is not set up:" \
        "tools/x86/emulation.sh $chroot_dir" >&2
    exit 1
fi
mkdir -p "$chroot_dir$root"
# Under a lock: ctest starts tests side by side, and two that both find no mount would stack
# two, of which the release takes only one.
(
    flock 9
    mountpoint -q "$chroot_dir$root" || mount --bind "$root" "$chroot_dir$root"
) 9>"$chroot_dir/.project-mount.lock"
passed=()
while IFS= read -r name; do passed+=("$name=${!name}"); done < <(compgen -e | grep -E '^(E2E_|TARNBROOK_)')
cd /
exec chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 "${passed[@]}" "$@"
