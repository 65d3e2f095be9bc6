#!/usr/bin/env bash
# Builds the host preset and runs the benchmarks; the table at the end gives each figure as a
# ratio against its baseline measured in the same run, and the exit code is non-zero when a
# goal is missed. Extra arguments go to the benchmark program (e.g. --benchmark_filter=Read).
# Repetitions: the fastest of each counts, the least disturbed on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TB_BENCH_BUILD:-build/host}
cmake --preset host -B "$build" >/dev/null
cmake --build "$build" --target tarnbrook_bench
"$build/bench/tarnbrook_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=false \
    --benchmark_color=false "$@"
