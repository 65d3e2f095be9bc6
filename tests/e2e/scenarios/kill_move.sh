#!/usr/bin/env bash
# tarnbrook.exe under Wine, killed while it copies a map to another file system (the Task
# Manager, a power cut): nothing cut short under the map's name, and the next move lands it.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin kill_move

cp "$E2E_CLI" "$C/tarnbrook/tarnbrook.exe"
status=0
bash "$(dirname "$0")/../../cli/kill_move.sh" "$WINE C:\\tarnbrook\\tarnbrook.exe" 'C:\UT2004' "$C" ||
    status=$?
[[ $status -ne 77 ]] || skip "no second file system here"
[[ $status -eq 0 ]] || fail "tarnbrook.exe left a cut-short file"
echo "PASS kill_move"
