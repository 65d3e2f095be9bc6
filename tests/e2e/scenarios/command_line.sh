#!/usr/bin/env bash
# tarnbrook.exe, the command line of the Windows builds, under Wine: the same checks as the
# Linux program's, on a game folder on drive C:.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin command_line

cp "$E2E_CLI" "$C/tarnbrook/tarnbrook.exe"
bash "$(dirname "$0")/../../cli/cli_checks.sh" "$WINE C:\\tarnbrook\\tarnbrook.exe" 'C:\UT2004' "$C" ||
    fail "tarnbrook.exe failed a check"
echo "PASS command_line"
