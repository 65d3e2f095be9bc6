#!/usr/bin/env bash
# Seeds the sample game folder at c:\ut2004\ of the prefix and runs the smoke checker
# against Quillfen.exe there, under Wine.
#   tests/win32/smoke_test.sh PREFIX QUILLFEN_EXE SMOKE_CHECKER_EXE
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
prefix="$1" program="$2" checker="$3"

"$root/tools/seed_sample_cache.sh" "$prefix/drive_c/ut2004"
# Wine's drive Z: is the Linux root.
windows_path() { local p; p="$(realpath "$1")"; printf 'Z:%s' "${p//\//\\}"; }

exec "$root/tools/wine/session.sh" --timeout 120 "$prefix" \
    /usr/lib/wine/wine64 "$checker" "$(windows_path "$program")" 'c:\ut2004\' \
    DM-Tarnside.ut2 CTF-Brookfall.ut2 TarnRocks.usx TarnWater.utx BrookSounds.uax \
    TarnMutator.u TarnMutator.int
