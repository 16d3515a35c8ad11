#!/usr/bin/env bash
# Valgrind memcheck over the euclid program: every run must be free of memory errors and leaks.
#
#   tests/valgrind/run.sh BUILD_DIR
#
# 1. Runs euclid under memcheck on the worked runs (from standard input, and as
#    arguments with --extended), a run that stops before -2^1023 / -1, a usage error, empty
#    input, tokens of 255 digits, a pair of 280-digit integers (consecutive Fibonacci numbers:
#    the most steps for their size, and long division throughout), an integer too large for
#    the arithmetic and standard output on a full device, checking each run's output and exit
#    status as well.
# 2. When BUILD_DIR/tests/euclid_tests exists, runs the end-to-end program tests under memcheck
#    with --trace-children, so that every euclid they start runs under memcheck too. A child
#    with an error exits with status 99 instead of its own, which fails the test that ran it.
#
# Memcheck cannot check a statically linked program: where BUILD_DIR/app/euclid is one, the
# build has BUILD_DIR/app/euclid_dynamic beside it, the same objects linked dynamically, and
# both the checks here and the end-to-end tests (through EUCLID_TEST_PROGRAM) run that.
#
# Memcheck's reports go to log files, not to the program's standard error, which the checks
# read; the logs of a failed run are printed.
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$1
program=$build/app/euclid
if [[ -x $build/app/euclid_dynamic ]]; then
    program=$build/app/euclid_dynamic
fi
export EUCLID_TEST_PROGRAM=$program
# shellcheck source=../support/worked_runs.sh
source "$(dirname "$0")/../support/worked_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ERROR_STATUS=99
memcheck=(valgrind --tool=memcheck "--error-exitcode=$ERROR_STATUS" --leak-check=full
          "--errors-for-leak-kinds=definite,indirect,possible" --track-origins=yes -q)

# The end-to-end test binary runs in shards side by side, started before the checks below and
# collected after them: nearly all of its time is memcheck starting the children, one at a time
# within a shard.
tests=$build/tests/euclid_tests
shard_pids=()
if [[ -x $tests ]]; then
    shards=$(nproc)
    shards=$((shards > 8 ? 8 : shards))
    for ((shard = 0; shard < shards; ++shard)); do
        mkdir -p "$scratch/shard.$shard"
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
            "${memcheck[@]}" --log-file="$scratch/shard.$shard/%p.log" --trace-children=yes \
            --trace-children-skip='/bin/*,/usr/bin/*' \
            "$tests" --gtest_brief=1 >"$scratch/shard.$shard/output" 2>&1 &
        shard_pids+=($!)
    done
fi

passed=0
failed=0

# check NAME INPUT STATUS EXPECTED_OUTPUT ERRORS_PREFIX [ARGUMENT...]: one run of euclid under
# memcheck. EXPECTED_OUTPUT is the whole of standard output less its final newline (empty for
# none); an empty ERRORS_PREFIX expects nothing on standard error.
check() {
    local name=$1 input=$2 expected_status=$3 expected_output=$4 errors_prefix=$5
    local logs=$scratch/logs.$passed.$failed status=0 problem=
    shift 5
    mkdir -p "$logs"
    printf '%s' "$input" |
        "${memcheck[@]}" --log-file="$logs/%p.log" "$program" "$@" >"$scratch/output" \
            2>"$scratch/errors" || status=$?
    if ((status == ERROR_STATUS)); then
        problem="memcheck found errors"
    elif ((status != expected_status)); then
        problem="exit status $status, expected $expected_status"
    elif ! cmp -s <(if [[ -n $expected_output ]]; then printf '%s\n' "$expected_output"; fi) \
        "$scratch/output"; then
        problem="standard output differs"
    elif [[ -z $errors_prefix && -s $scratch/errors ]]; then
        problem="unexpected standard error"
    elif [[ -n $errors_prefix && $(<"$scratch/errors") != "$errors_prefix"* ]]; then
        problem="standard error does not start with '$errors_prefix'"
    fi
    if [[ -z $problem ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name: $problem" >&2
        cat "$logs"/*.log "$scratch/errors" >&2
    fi
}

for case in "${WORKED_RUNS[@]}"; do
    IFS='|' read -r input steps answer pair <<<"$case"
    read -r first second <<<"$input"
    check "worked run '${input:0:40}'" "$input"$'\n' 0 \
        "$(worked_run_transcript "$input" "$steps" "$answer")" ""
    check "worked run '${input:0:40}' as arguments, --extended" "" 0 \
        "$(worked_run_lines "$input" "$steps" "$answer")"$'\n'"$(worked_run_identity "$input" \
            "$answer" "$pair")" "" --extended "$first" "$second"
done

read -r first second <<<"$STOPPING_RUN"
check "a run that reaches -2^1023 / -1" "" 1 "$STOPPING_LINES" "euclid: the step -2^1023 / -1" \
    "$first" "$second"
check "a usage error" "" 2 "" "euclid: unknown option '--frobnicate'" --frobnicate

check "empty input" "" 0 "$(worked_run_transcript "0 0" "" 0)" ""

nines=$(printf '9%.0s' {1..255})
check "two tokens of 255 digits" "$nines -$nines" 0 \
    "$(worked_run_transcript "$nines -$nines" "$nines -1 -$nines 0" "-$nines")" ""

fibonacci_1337=1166782782969257491619153740434791503598234290741291359406061212397345887252545157833399269855824772839341106446209993475918896282003637549042932817693993792294375837384925771418274778734420597627415942373411818041261373335700249267727594511569151368792111912361418558537679167117
fibonacci_1336=721111417363193086866718894696647385083800042018334844328309008810572649380189634086859451489620922764584003220409489529566924462325032087715089847891268022881225836523445161660733949028040629172789835698524315074421584970617380285183789842110665401444350164293403647257106462827
status=0
printf '%s %s\n' "$fibonacci_1337" "$fibonacci_1336" |
    "${memcheck[@]}" --log-file="$scratch/fibonacci.log" "$program" >"$scratch/output" || status=$?
# The prompt, the header, 1335 steps (every quotient 1 but the last, which is 2) and answer 1.
if ((status == 0)) && [[ $(wc -l <"$scratch/output") == 1338 ]] &&
    [[ $(tail -n 1 "$scratch/output") == "The answer is 1" ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: 280-digit Fibonacci pair: exit status $status" >&2
    tail -n 3 "$scratch/output" >&2
    cat "$scratch/fibonacci.log" >&2
fi

# 10^308 - 1 is above 2^1023 - 1: no BigInt can hold it, and the run ends with status 1.
too_large=$(printf '9%.0s' {1..308})
check "integer too large" "$too_large 1"$'\n' 1 "Please type two integers:" \
    "euclid: integer too large"

# Standard output on a full device: the first write fails, and the run ends with status 1.
status=0
printf '12 8\n' |
    "${memcheck[@]}" --log-file="$scratch/full.log" "$program" >/dev/full 2>"$scratch/errors" ||
    status=$?
if ((status == 1)) && [[ $(<"$scratch/errors") == "euclid: write error: No space left on device" ]]
then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: standard output on /dev/full: exit status $status" >&2
    cat "$scratch/full.log" "$scratch/errors" >&2
fi

if ((${#shard_pids[@]})); then
    for ((shard = 0; shard < shards; ++shard)); do
        status=0
        wait "${shard_pids[shard]}" || status=$?
        echo "euclid_tests under memcheck, shard $((shard + 1)) of $shards: exit status $status"
        grep -v '^Running main()' "$scratch/shard.$shard/output" || true
        for log in "$scratch/shard.$shard"/*.log; do
            if [[ -s $log ]]; then
                cat "$log"
            fi
        done
        if ((status == 0)); then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            echo "FAILED: euclid_tests under memcheck, shard $((shard + 1))" >&2
        fi
    done
else
    echo "no $tests: the end-to-end program tests were not run under memcheck"
fi

# Each run of euclid above and each shard of euclid_tests counts once.
echo "memcheck: $passed passed, $failed failed"
((failed == 0))
