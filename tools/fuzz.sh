#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and runs each for
# its share of the given total time in seconds (default 60). The committed corpus runs first,
# so every kept crash is a regression case.
#   tools/fuzz.sh --replay  runs every committed input once and nothing else: the same result
#                           every time, which is what the test command wants. Needs: clang libclang-rt-14-dev cmake ninja-build
# libgtest-dev. Exits non-zero when a target finds a fault; the input lands in the artifacts
# folder named in the output.
set -euo pipefail
cd "$(dirname "$0")/.."

replay=""
if [[ "${1:-}" == "--replay" ]]; then replay=1; shift; fi
total=${1:-60}
build=${TB_FUZZ_BUILD:-build/fuzz}
targets=(reader operations uz game_ini needs)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNBROOK_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# The operations target makes a game folder per input under TMPDIR; a crash skips its
# clean-up, so keep whatever is left inside the build folder.
export TMPDIR="$(cd "$build" && pwd)/tmp"
mkdir -p "$TMPDIR"

mkdir -p "$build/artifacts"
share=$((total / ${#targets[@]}))
((share < 1)) && share=1
status=0
for t in "${targets[@]}"; do
    if [[ -n "$replay" ]]; then
        echo "fuzz_$t: replaying fuzz/corpus/$t"
        # -runs=0: the inputs given, each once, no mutation.
        if ! "$build/fuzz/fuzz_$t" -runs=0 -timeout=30 -rss_limit_mb=2048 \
            -artifact_prefix="$build/artifacts/$t-" "fuzz/corpus/$t" 2>"$build/fuzz_$t.log"; then
            tail -n 40 "$build/fuzz_$t.log"
            status=1
        fi
        continue
    fi
    work="$build/corpus/$t"
    artifacts="$build/artifacts"
    mkdir -p "$work" "$artifacts"
    echo "fuzz_$t: ${share} s"
    # New inputs go to the work folder; the committed seeds stay as they are.
    if ! "$build/fuzz/fuzz_$t" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "$work" "fuzz/corpus/$t" \
        2>"$build/fuzz_$t.log"; then
        tail -n 40 "$build/fuzz_$t.log"
        status=1
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/fuzz_$t.log" || true
    fi
done
rm -rf "$TMPDIR"
exit $status
