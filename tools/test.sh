#!/usr/bin/env bash
# The test command: installs what is missing, builds what the tests run, and runs every test
# through ctest: unit tests (host), the Debian package of the command line (lintian, then an
# install into a clean Debian 12 root), the static command line's tarball in an empty root,
# the Win32 tests and the end-to-end suite under Wine (win64), then the Win32 tests and the scenarios that can differ on x86 (win32: natively
# where this machine's Wine starts a 32-bit program, else under emulation), then the fuzz
# targets over their committed inputs. Prints each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage() {
    echo "== stage $1: $((SECONDS - stage_start)) s"
    stage_start=$SECONDS
}

tools/install-deps.sh
stage install

# The archive library of both Windows builds, side by side: fetched once, built once per build
# folder (their configure would build each in turn).
tools/third_party/build.sh cmake/mingw-x86_64.cmake build/win64/third_party &
x64=$!
tools/third_party/build.sh cmake/mingw-i686.cmake build/win32/third_party &
x86=$!
wait "$x64"
wait "$x86"
stage "libarchive for Windows"

for preset in host static win64 win32; do
    cmake --preset "$preset" >/dev/null
done
cmake --build --preset host
# The Debian package of the command line, checked and installed into a clean root below.
cmake --build --preset host --target package
stage "host build"
# The command line for any Linux distribution, run in an empty root below.
cmake --build --preset static --target tarball
stage "static build"
cmake --build --preset win64
stage "win64 build"
cmake --build --preset win32
stage "win32 build"

ctest --preset host --parallel 2
stage "host tests"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/host/CMakeCache.txt)"
status=0
tools/deb/check_package.sh "build/host/tarnbrook_${version}_amd64.deb" || status=$?
case $status in
    0) ;;
    77) echo "package: not installed into a clean root, which needs root" ;;
    *) exit "$status" ;;
esac
stage "Debian package"
status=0
tests/cli/static_root.sh "build/static/tarnbrook-${version}-linux-x86_64.tar.gz" \
    /tmp/tarnbrook-static-root || status=$?
case $status in
    0) ;;
    77) echo "static tarnbrook: not run in an empty root, which needs root" ;;
    *) exit "$status" ;;
esac
stage "static tarnbrook"
# Each scenario has its own prefix and display, so two run side by side.
ctest --preset win64 --parallel 2
stage "win64 tests"

# x86: where this kernel runs no 32-bit code, an emulation of our own (root; about 3 minutes
# the first time, seconds after), released again at the end, whatever the tests gave.
if ! tools/x86/native.sh; then
    trap 'tools/x86/emulation.sh --release build/x86-chroot' EXIT
    tools/x86/emulation.sh build/x86-chroot
    stage "x86 set-up (emulation)"
else
    echo "x86: 32-bit programs run natively here"
fi
ctest --preset win32 --parallel 2
stage "x86 tests"

# The fuzz targets over their committed inputs only; campaigns are tools/fuzz.sh's own.
tools/fuzz.sh --replay
stage fuzz
