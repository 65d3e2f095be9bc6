#!/usr/bin/env bash
# Makes a place where the x86 exes run under Wine on a machine whose kernel starts no 32-bit
# program: a Debian 12 amd64 chroot (debootstrap, minbase) holding wine64 and wine32:i386
# (Wine 8.0's WoW64 of two loaders), and qemu-user 10.0 from bookworm-backports registered for
# i386 programs through binfmt_misc under a name of our own, with the flags F (the kernel opens
# the interpreter at once, so it works inside the chroot) and P. Only the 32-bit half is
# emulated; the wineserver and the 64-bit programs run natively. The machine's own Wine and
# apt configuration are left as they are.
#   tools/x86/emulation.sh CHROOT      set up (idempotent; quick when done) and mount
#   tools/x86/emulation.sh --release CHROOT   unmount and unregister what this registered
# Needs root. Exit 3 when it cannot run here (not root, no binfmt_misc).
set -euo pipefail
release=""
if [[ "${1:-}" == "--release" ]]; then release=1; shift; fi
root="${1:?usage: emulation.sh [--release] CHROOT}"
binfmt=/proc/sys/fs/binfmt_misc
name=tarnbrook-i386

if [[ -n "$release" ]]; then
    [[ -e "$binfmt/$name" ]] && echo -1 >"$binfmt/$name"
    project="$(cd "$(dirname "$0")/../.." && pwd)"
    for m in "${project#/}" tmp/.X11-unix dev sys proc; do
        # Every mount stacked there, should an older run have left two.
        while mountpoint -q "$root/$m"; do umount -l "$root/$m"; done
    done
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "emulation.sh: needs root (debootstrap, chroot, mount, binfmt_misc)" >&2
    exit 3
fi
mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || {
    echo "emulation.sh: binfmt_misc cannot be mounted here" >&2
    exit 3
}

# What the scenarios run besides Wine: python3 makes their files, bsdtar their 7z archives,
# jq reads the command line's JSON.
scenario_tools=(python3 procps imagemagick libarchive-tools jq)

# shellcheck source=../debian_sources.sh
source "$(dirname "$0")/../debian_sources.sh"
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends debootstrap >/dev/null
if [[ ! -x "$root/usr/bin/apt-get" ]]; then
    rm -rf "$root"
    debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$debian_mirror" >/dev/null
fi

mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
mountpoint -q "$root/sys" || mount --rbind /sys "$root/sys"
mountpoint -q "$root/dev" || mount --rbind /dev "$root/dev"
mkdir -p "$root/tmp/.X11-unix" /tmp/.X11-unix
mountpoint -q "$root/tmp/.X11-unix" || mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

if [[ ! -x "$root/usr/bin/qemu-i386" || ! -x "$root/usr/lib/wine/wine" ]]; then
    debian_sources "$root" bookworm bookworm-updates bookworm-backports
    chroot "$root" dpkg --add-architecture i386
    chroot "$root" apt-get update -qq
    # Wine, the display and the scenarios' tools, and the host's fonts: layout checks measure
    # text, and both builds must see the same faces.
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends wine wine64 wine32:i386 fonts-wine xvfb x11-utils \
        "${scenario_tools[@]}" fontconfig fonts-dejavu-extra fonts-droid-fallback \
        fonts-liberation fonts-noto-mono fonts-urw-base35 gsfonts xfonts-base >/dev/null
    # bookworm's qemu 7.2 runs 32-bit Wine too, but takes over a minute to start a program.
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends -t bookworm-backports qemu-user >/dev/null
fi
# A chroot made before the scenarios needed a tool gets it now.
missing=()
for p in "${scenario_tools[@]}"; do
    chroot "$root" dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    chroot "$root" apt-get update -qq
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
fi

# i386 ELF to the chroot's qemu-i386, under our own name; another registration of i386 stays.
# Ours for another chroot (a checkout elsewhere) is made anew for this one.
if [[ -e "$binfmt/$name" ]] && ! grep -qx "interpreter $root/usr/bin/qemu-i386" "$binfmt/$name"; then
    echo -1 >"$binfmt/$name"
fi
if [[ ! -e "$binfmt/$name" ]]; then
    printf '%s' ":$name:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$root/usr/bin/qemu-i386:FP" \
        >"$binfmt/register"
fi
chroot "$root" /usr/lib/wine/wine --version >/dev/null
