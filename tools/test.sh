#!/usr/bin/env bash
# The test command: installs what is missing, builds all three targets, and runs every
# test through ctest: unit tests (host), then the Win32 tests and the end-to-end suite under
# Wine (win64), then a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

for preset in host win64 win32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

ctest --preset host --parallel 2
ctest --preset win64

if [[ -x tools/fuzz.sh ]]; then
    tools/fuzz.sh 60
fi
