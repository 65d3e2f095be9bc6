#!/usr/bin/env bash
# Makes the Wine prefix that every scenario copies: booted once, with https and http handed
# to a recorder instead of a browser, so that the web link opens nothing real.
set -euo pipefail
template="$E2E_TEMPLATE"
rm -rf "$template" "$template.new"
mkdir -p "$(dirname "$template")"

reg_file="$(dirname "$template")/handlers.reg"
{
    printf 'REGEDIT4\r\n\r\n'
    for scheme in http https; do
        printf '[HKEY_CLASSES_ROOT\\%s\\shell\\open\\command]\r\n' "$scheme"
        printf '@="\\"C:\\\\tarnbrook\\\\e2e_url_recorder.exe\\" \\"%%1\\""\r\n\r\n'
        # No DDE conversation with a browser that is not there.
        printf '[-HKEY_CLASSES_ROOT\\%s\\shell\\open\\ddeexec]\r\n\r\n' "$scheme"
    done
} >"$reg_file"

"$E2E_SESSION" --timeout 180 "$template.new" bash -c '
    "$WINE" regedit /S "Z:$(echo "$1" | tr / \\\\)" >/dev/null 2>&1
    "$WINESERVER" -w' _ "$reg_file"
grep -q 'e2e_url_recorder' "$template.new/system.reg" || { echo "handler not registered"; exit 1; }
mv "$template.new" "$template"
echo "template prefix ready: $template"
