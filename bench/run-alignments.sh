#!/usr/bin/env bash
# The comparisons at several code alignments: the same sources built with the libraries' code
# linked 0, 16, 32 and 48 bytes further (EUCLID_BENCH_CODE_OFFSET), each build's comparison rows
# run, and bigint / GMP of every row of the table printed for each alignment beside its spread.
# A change is judged by the whole spread, not by one link's figure.
#
#   bench/run-alignments.sh <build-prefix> [offset...]
#
# Builds <build-prefix>-<offset> from this source tree (Release, benchmarks, no tests) and
# writes results-<offset>.json and spread.md to <build-prefix>-alignments. REPETITIONS (default
# 3) and MIN_TIME (default 0.1) as for run-bench.sh.
set -euo pipefail

if (($# < 1)); then
    echo "usage: $0 <build-prefix> [offset...]" >&2
    exit 2
fi
prefix=$1
shift
offsets=("$@")
if ((${#offsets[@]} == 0)); then
    offsets=(0 16 32 48)
fi
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
results=$prefix-alignments
mkdir -p "$results"
if [[ -z ${PYTHON:-} && -x /usr/bin/python3 ]]; then
    PYTHON=/usr/bin/python3
fi

files=()
for offset in "${offsets[@]}"; do
    build=$prefix-$offset
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEUCLID_BUILD_TESTS=OFF \
        -DEUCLID_BUILD_BENCHMARKS=ON -DEUCLID_BENCH_CODE_OFFSET="$offset" >/dev/null
    cmake --build "$build" --target bigint_bench >/dev/null
    "$build/bench/bigint_bench" --benchmark_filter='/(bigint|gmp)$' \
        --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_enable_random_interleaving=true \
        --benchmark_min_time="${MIN_TIME:-0.1}" --benchmark_out="$results/results-$offset.json" \
        --benchmark_out_format=json >/dev/null
    files+=("$results/results-$offset.json")
done
"${PYTHON:-python3}" "$here/plot.py" "${files[@]}" --spread | tee "$results/spread.md"
