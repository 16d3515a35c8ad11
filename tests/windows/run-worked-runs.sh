#!/usr/bin/env bash
# Runs the Windows build of euclid under Wine on the worked runs and compares its standard
# output byte for byte with the expected transcripts, whose lines end in CR LF there, its exit
# status and its standard error. Each worked run is given four ways: on standard input and as
# arguments, each with and without --extended. Then the command line at its edges: the run
# that stops before -2^1023 / -1, an argument beyond the range, a usage error, --help and
# --version.
#
#   tests/windows/run-worked-runs.sh build/mingw/app/euclid.exe VERSION
#
# WINEPREFIX is used as set (Wine's default otherwise); Wine's diagnostics are silenced unless
# WINEDEBUG says otherwise.
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 path/to/euclid.exe VERSION" >&2
    exit 2
fi
program=$1
version=$2
export WINEDEBUG="${WINEDEBUG--all}"
# shellcheck source=../support/worked_runs.sh
source "$(dirname "$0")/../support/worked_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0

# check NAME STATUS EXPECTED_OUTPUT EXPECTED_ERRORS INPUT [ARGUMENT...]: one run of euclid.exe
# with INPUT on standard input; the expected texts have LF line ends, which become CR LF.
check() {
    local name=$1 expected_status=$2 expected_output=$3 expected_errors=$4 input=$5 status=0
    shift 5
    printf '%s' "$expected_output" | sed 's/$/\r/' >"$scratch/expected"
    printf '%s' "$expected_errors" | sed 's/$/\r/' >"$scratch/expected_errors"
    printf '%s' "$input" | wine "$program" "$@" >"$scratch/actual" 2>"$scratch/errors" ||
        status=$?
    if ((status == expected_status)) && cmp -s "$scratch/expected" "$scratch/actual" &&
        cmp -s "$scratch/expected_errors" "$scratch/errors"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name: exit status $status; standard output (expected, actual):" >&2
        diff <(od -c "$scratch/expected") <(od -c "$scratch/actual") | head -40 >&2 || true
        echo "standard error (expected, actual):" >&2
        cat "$scratch/expected_errors" "$scratch/errors" >&2
    fi
}

for case in "${WORKED_RUNS[@]}"; do
    IFS='|' read -r input steps answer pair <<<"$case"
    read -r first second <<<"$input"
    lines=$(worked_run_lines "$input" "$steps" "$answer")$'\n'
    identity=$(worked_run_identity "$input" "$answer" "$pair")$'\n'
    prompt=$'Please type two integers:\n'
    name="worked run '${input:0:40}'"
    check "$name" 0 "$prompt$lines" "" "$input"$'\n'
    check "$name, --extended" 0 "$prompt$lines$identity" "" "$input"$'\n' --extended
    check "$name as arguments" 0 "$lines" "" "" "$first" "$second"
    check "$name as arguments, -x" 0 "$lines$identity" "" "" -x "$first" "$second"
done

read -r first second <<<"$STOPPING_RUN"
check "a run that reaches -2^1023 / -1" 1 "$STOPPING_LINES"$'\n' \
    $'euclid: the step -2^1023 / -1 cannot be taken: its quotient, 2^1023, is one above the largest integer, 2^1023 - 1\n' \
    "" -x -- "$first" "$second"
check "an argument beyond the range" 1 "" \
    $'euclid: integer too large: the integers run from -2^1023 to 2^1023 - 1 (every integer of up to 307 decimal digits)\n' \
    "" "$TWO_1023" 5
check "a usage error" 2 "" $'euclid: \'-x\' is not an integer: options come before the integers\nTry \'euclid --help\'.\n' \
    "" 12 8 -x
check "--version" 0 "euclid $version"$'\n' "" "" --version

# --help: its first line, and nothing on standard error.
status=0
wine "$program" --help >"$scratch/actual" 2>"$scratch/errors" </dev/null || status=$?
if ((status == 0)) && [[ $(head -n 1 "$scratch/actual") == $'Usage: euclid [-x | --extended] [--] [A B]\r' ]] &&
    [[ ! -s $scratch/errors ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: --help: exit status $status" >&2
    head -n 3 "$scratch/actual" "$scratch/errors" >&2
fi

echo "worked-runs: $passed passed, $failed failed"
((failed == 0))
