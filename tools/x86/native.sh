#!/usr/bin/env bash
# True (0) when this machine's own Wine starts a 32-bit Windows program: the x86 build's tests
# then run here as they are, without the emulation of tools/x86/emulation.sh.
#   tools/x86/native.sh [X86_EXE]   (default: the x86 tarnbrook.exe of the win32 build)
root="$(cd "$(dirname "$0")/../.." && pwd)"
probe="${1:-$root/build/win32/cli/tarnbrook.exe}"
[[ -x /usr/lib/wine/wine && -f "$probe" ]] &&
    WINEDEBUG=-all timeout 60 /usr/lib/wine/wine64 "$probe" --version >/dev/null 2>&1
