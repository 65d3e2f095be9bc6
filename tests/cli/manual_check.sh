#!/usr/bin/env bash
# The manual page against the program: groff renders it without a warning, and every command,
# option and kind that `tarnbrook --help` names is in it, so that the two cannot drift apart.
#   tests/cli/manual_check.sh TARNBROOK MANUAL
set -u
tarnbrook=$1 manual=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
warnings="$(groff -ww -z -man "$manual" 2>&1)" || fail "groff failed: $warnings"
[[ -z "$warnings" ]] || fail "groff warns: $warnings"
help="$("$tarnbrook" --help)" || fail "--help failed"
# The page's words as they read: its escapes for a hyphen undone.
text="$(sed -e 's/\\-/-/g' "$manual")"
commands="$(awk '/^  [a-z]+ / || /^  [a-z]+$/ {print $1}' <<<"$help")"
[[ -n "$commands" ]] || fail "no command found in --help"
for word in $commands; do
    grep -qE "^\.(B|BR|BI) $word( |$)" <<<"$text" || fail "the command $word is not in the manual"
done
for option in $(grep -oE -- '(^|[ [])--?[a-z][a-z-]*' <<<"$help" | tr -d ' [' | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "the option $option is not in the manual"
done
kinds="$(sed -n 's/^KIND is \(.*\)\.$/\1/p' <<<"$help" | sed 's/ or /, /' | tr -d ',')"
[[ -n "$kinds" ]] || fail "no kinds found in --help"
for kind in $kinds; do
    grep -qw -- "$kind" <<<"$text" || fail "the kind $kind is not in the manual"
done
echo "PASS manual: $(wc -w <<<"$commands") commands, every option and kind"
