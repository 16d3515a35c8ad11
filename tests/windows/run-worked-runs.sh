#!/usr/bin/env bash
# Runs the Windows build of euclid under Wine on the worked runs and compares its standard
# output byte for byte with the expected transcripts, whose lines end in CR LF there, and its
# exit status with 0 and its standard error with nothing.
#
#   tests/windows/run-worked-runs.sh build/mingw/app/euclid.exe
#
# WINEPREFIX is used as set (Wine's default otherwise); Wine's diagnostics are silenced unless
# WINEDEBUG says otherwise.
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 path/to/euclid.exe" >&2
    exit 2
fi
program=$1
export WINEDEBUG="${WINEDEBUG--all}"
# shellcheck source=../support/worked_runs.sh
source "$(dirname "$0")/../support/worked_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
for case in "${WORKED_RUNS[@]}"; do
    IFS='|' read -r input steps answer <<<"$case"
    worked_run_transcript "$input" "$steps" "$answer" | sed 's/$/\r/' >"$scratch/expected"
    status=0
    printf '%s\n' "$input" | wine "$program" >"$scratch/actual" 2>"$scratch/errors" || status=$?
    if ((status == 0)) && cmp -s "$scratch/expected" "$scratch/actual" &&
        [[ ! -s $scratch/errors ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: input '$input': exit status $status; standard output (expected, actual):" >&2
        diff <(od -c "$scratch/expected") <(od -c "$scratch/actual") >&2 || true
        echo "standard error:" >&2
        cat "$scratch/errors" >&2
    fi
done
echo "worked-runs: $passed passed, $failed failed"
((failed == 0))
