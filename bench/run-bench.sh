#!/usr/bin/env bash
# Runs bigint_bench and turns its JSON output into the plot and the table of bench/README.md.
#
#   bench/run-bench.sh <build-dir> [results-dir] [more bigint_bench flags...]
#
# <build-dir> is a release build configured with -DEUCLID_BUILD_BENCHMARKS=ON and built.
# Results go to [results-dir], by default <build-dir>/bench/results: results.json (REPETITIONS
# runs of each benchmark, default 7, interleaved in random order so that a change of load on the
# machine spreads over all libraries alike), console.txt (their aggregates), table.md and
# plot.png. The table and the plot take the CPU time of each benchmark's fastest repetition.
set -euo pipefail

if (($# < 1)); then
    echo "usage: $0 <build-dir> [results-dir] [bigint_bench flags...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
results=${2:-$build/bench/results}
shift $(($# < 2 ? $# : 2))
mkdir -p "$results"

bench=$build/bench/bigint_bench
if [[ ! -x $bench ]]; then
    echo "$bench is missing: build $build with -DEUCLID_BUILD_BENCHMARKS=ON" >&2
    exit 2
fi
# matplotlib comes with Debian's interpreter (python3-matplotlib).
if [[ -z ${PYTHON:-} && -x /usr/bin/python3 ]]; then
    PYTHON=/usr/bin/python3
fi
python=${PYTHON:-python3}

"$bench" --benchmark_repetitions="${REPETITIONS:-7}" --benchmark_display_aggregates_only=true \
    --benchmark_enable_random_interleaving=true --benchmark_min_warmup_time=0.05 \
    --benchmark_min_time="${MIN_TIME:-0.1}" \
    --benchmark_out="$results/results.json" --benchmark_out_format=json "$@" \
    > "$results/console.txt"
"$python" "$here/plot.py" "$results/results.json" --table > "$results/table.md"
"$python" "$here/plot.py" "$results/results.json" --png "$results/plot.png"
cat "$results/table.md"
echo
echo "Results in $results"
