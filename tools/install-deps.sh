#!/usr/bin/env bash
# Installs what building, running and testing need on a fresh Debian 12 machine: one
# apt-get update, then only the packages that are missing. Nothing to do when all are there.
# pigz is the benchmarks' anchor of parallel deflate; ntfs-3g gives the tests a real NTFS
# partition, where the kernel refuses a rename that must not replace. libarchive reads the
# downloads' archives and libdivsufsort sorts the .uz blocks (Debian's for the host; for the
# Windows builds and the static one, built from Debian's own source by tools/third_party, which
# needs dpkg-source); bsdtar and 7z make the tests' archives and are the archive benchmark's
# anchor, as bzip2 is the .uz benchmark's. groff checks the manual page, bash-completion drives
# the completion in its test, lintian checks the Debian package and debootstrap makes the clean
# root it is installed into. The command line writes JSON with nlohmann-json (header only, for
# all three builds), and jq reads it in the tests. strace stops a copy part-way at a chosen
# write, so the kill test needs no timing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-i686
    zlib1g-dev libz-mingw-w64-dev
    wine64 xvfb x11-utils imagemagick
    clang libclang-rt-14-dev
    python3
    pigz bzip2
    ntfs-3g
    libarchive-dev liblzma-dev dpkg-dev xz-utils
    libdivsufsort-dev
    libarchive-tools p7zip-full
    groff-base
    bash-completion lintian debootstrap
    nlohmann-json3-dev jq
    strace
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
