#!/usr/bin/env bash
# The test command: installs what is missing, builds what the tests run, and runs every test
# through ctest: unit tests (host), then the Win32 tests and the end-to-end suite under Wine
# (win64), then the fuzz targets over their committed inputs. Prints each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage() {
    echo "== stage $1: $((SECONDS - stage_start)) s"
    stage_start=$SECONDS
}

tools/install-deps.sh
stage install

for preset in host win64 win32; do
    cmake --preset "$preset" >/dev/null
done
cmake --build --preset host
stage "host build"
cmake --build --preset win64
stage "win64 build"
# The x86 build's tests cannot run here (this kernel runs no 32-bit code), so it builds the
# program alone; benchmarks are tools/bench.sh's own.
cmake --build --preset win32 --target Quillfen tarnbrook
stage "win32 build"

ctest --preset host --parallel 2
stage "host tests"
# Each scenario has its own prefix and display, so two run side by side.
ctest --preset win64 --parallel 2
stage "win64 tests"

# The fuzz targets over their committed inputs only; campaigns are tools/fuzz.sh's own.
tools/fuzz.sh --replay
stage fuzz
