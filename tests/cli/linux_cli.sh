#!/usr/bin/env bash
# The Linux tarnbrook on a game folder in a temporary directory.
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/cli_checks.sh" "$1" "$work/UT2004" "$work"
