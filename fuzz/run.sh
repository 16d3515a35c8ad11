#!/usr/bin/env bash
# Runs every fuzz target for a bounded time and reports what each found.
#
#   fuzz/run.sh <build-dir> <seconds>
#
# Each target starts from its committed seeds (fuzz/corpus/<target>/, never written) and grows
# a scratch corpus of its own. A crash, a mismatch against GMP, a timeout or a memory blow-up
# leaves its input in fuzz/findings/ (replay it with `<build-dir>/fuzz/<target> <file>`). The
# script prints each target's executions per second from libFuzzer's final statistics and exits
# non-zero when any target found anything.
set -uo pipefail

if (($# != 2)); then
    echo "usage: $0 <build-dir> <seconds>" >&2
    exit 2
fi
build=$1
seconds=$2
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
findings=$fuzz_dir/findings
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The library never allocates, so the heap blocks are GMP's and the checks': recording a short
# stack for each of them, instead of a deep one, more than doubles the executions per second.
export ASAN_OPTIONS="malloc_context_size=2${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

targets=(fuzz_arithmetic fuzz_value fuzz_text fuzz_dialogue fuzz_objects)
failed=()
for target in "${targets[@]}"; do
    binary=$build/fuzz/$target
    if [[ ! -x $binary ]]; then
        echo "$target: not built ($binary)" >&2
        failed+=("$target")
        continue
    fi
    mkdir -p "$scratch/$target"
    log=$scratch/$target.log
    echo "== $target: ${seconds} s"
    # A single input may take a while under the sanitizers (a long Euclid run), never 10 s.
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "$scratch/$target" "$fuzz_dir/corpus/$target" \
        >"$log" 2>&1
    status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
    echo "$target: ${executions:-?} executions, ${rate:-?} exec/s, ${coverage:-cov: ?}"
    if ((status != 0)); then
        echo "$target: FINDING (exit status $status); the end of its log:" >&2
        grep -E -A 25 '\*\*\* mismatch|ERROR: |SUMMARY: |runtime error' "$log" | head -n 60 >&2 ||
            tail -n 40 "$log" >&2
        ls -1 "$findings"/"$target"-* 2>/dev/null | sed 's/^/  reproducer: /' >&2
        failed+=("$target")
    fi
done

if ((${#failed[@]})); then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets, no finding"
