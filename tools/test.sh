#!/usr/bin/env bash
# The test command: installs what is missing, builds all three targets, and runs every
# test through ctest: unit tests (host), then the Win32 tests and the end-to-end suite under
# Wine (win64), then the fuzz targets over their committed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

for preset in host win64 win32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

ctest --preset host --parallel 2
# Each scenario has its own prefix and display, so two run side by side.
ctest --preset win64 --parallel 2

# The fuzz targets over their committed inputs only; campaigns are tools/fuzz.sh's own.
tools/fuzz.sh --replay
