#!/usr/bin/env bash
# The bash completion against the program, driven as bash drives it (COMP_WORDS, COMP_CWORD,
# then the function `complete` names, read through compgen): it offers every command, every
# option of each command's usage and every kind that `tarnbrook --help` names, the formats
# of --format, files for install and compress, .uz2, .uz and leftover .tmp files for
# decompress, and folders for --game, -o and export's folder. Needs bash-completion.
#   tests/cli/completion_check.sh TARNBROOK COMPLETION
set -u
tarnbrook=$1 completion=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ -f /usr/share/bash-completion/bash_completion ]] || fail "bash-completion is not installed"
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"
function_name="$(complete -p tarnbrook 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')"
[[ -n "$function_name" ]] || fail "the completion registers no function for tarnbrook"

# What bash offers for the words given, the last being the one completed; one per line, sorted.
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function_name" tarnbrook "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
expect_offers() {
    local want="$1"
    shift
    local got
    got="$(offers "$@" | tr '\n' ' ' | sed 's/ $//')"
    [[ "$got" == "$want" ]] || fail "after '$*': offered '$got', expected '$want'"
}

help="$("$tarnbrook" --help)" || fail "--help failed"
commands="$(awk '/^  [a-z]+ / || /^  [a-z]+$/ {print $1}' <<<"$help" | sort | tr '\n' ' ' | sed 's/ $//')"
[[ -n "$commands" ]] || fail "no command found in --help"
expect_offers "$commands" tarnbrook ''
expect_offers "$commands" tarnbrook --game /srv/ut ''
expect_offers "--game --help --json --version" tarnbrook --
expect_offers "move" tarnbrook mo

kinds="$(sed -n 's/^KIND is \(.*\)\.$/\1/p' <<<"$help" | sed 's/ or /, /' | tr -d ',' | tr ' ' '\n' | sort |
    tr '\n' ' ' | sed 's/ $//')"
[[ -n "$kinds" ]] || fail "no kinds found in --help"
expect_offers "$kinds" tarnbrook move --kind ''
expect_offers "uz uz2" tarnbrook compress a.u --format ''

# Every option in a command's usage line is offered after the command; SELECTION stands for
# its four options.
selection="--all --kind --not-installed --redundant"
for command in $commands; do
    usage="$(awk -v c="$command" '$1 == c' <<<"$help")"
    options="$(grep -oE -- '(^|[ [])--?[a-z][a-z-]*' <<<"$usage" | tr -d ' [')"
    grep -q SELECTION <<<"$usage" && options="$options $selection"
    offered="$(offers tarnbrook "$command" -)"
    for option in $options; do
        grep -qxF -- "$option" <<<"$offered" || fail "$command: $option is not offered"
    done
done

# Files and folders, in a folder of its own.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/Redirect"
touch "$work/Pack.zip" "$work/DM-Tarn.ut2.uz2" "$work/CTF-Face.unr.uz" "$work/Readme.txt" "$work/003C.tmp"
cd "$work" || fail "no folder"
expect_offers "003C.tmp CTF-Face.unr.uz DM-Tarn.ut2.uz2 Pack.zip Readme.txt Redirect" tarnbrook install ''
expect_offers "003C.tmp CTF-Face.unr.uz DM-Tarn.ut2.uz2 Redirect" tarnbrook decompress ''
expect_offers "Pack.zip" tarnbrook compress P
expect_offers "Redirect" tarnbrook --game ''
expect_offers "Redirect" tarnbrook compress a.u -o ''
expect_offers "Redirect" tarnbrook export ''
expect_offers "" tarnbrook export Redirect ''
echo "PASS completion: $(wc -w <<<"$commands") commands, every option, kind and format"
