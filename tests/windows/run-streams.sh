#!/usr/bin/env bash
# Runs the Windows build of euclid under Wine at the edges of its standard streams, where it
# uses calls of its own platform:
#
#   - standard input from a regular file: what follows the second token stays in the file for
#     the next reader, `( euclid.exe; cat ) < file` writes the transcript (CR LF line ends) and
#     then the rest of the file byte for byte;
#   - standard output on a full device: one line on standard error and exit status 1;
#   - standard input that cannot be read (closed, a directory): the prompt, one line on
#     standard error and exit status 1;
#   - a pipe whose second token is followed by endless bytes: the run completes, since the
#     token is read only until its value is decided.
#
#   tests/windows/run-streams.sh build/mingw/app/euclid.exe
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

# unread_tail NAME HEAD TAIL STEPS ANSWER: the file is HEAD TAIL, where HEAD ends with the second
# token, and the tokens of HEAD are the canonical integers of a worked run.
unread_tail() {
    local name=$1 head=$2 tail=$3 steps=$4 answer=$5 status=0
    printf '%s%s' "$head" "$tail" >"$scratch/input"
    {
        worked_run_transcript "$(tr -s ' \r\n' '  ' <<<"$head")" "$steps" "$answer" | sed 's/$/\r/'
        printf '%s' "$tail"
    } >"$scratch/expected"
    (
        wine "$program"
        cat
    ) <"$scratch/input" >"$scratch/actual" 2>"$scratch/errors" || status=$?
    if ((status == 0)) && cmp -s "$scratch/expected" "$scratch/actual" &&
        [[ ! -s $scratch/errors ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name: exit status $status; standard output differs at:" >&2
        cmp "$scratch/expected" "$scratch/actual" >&2 || true
        cat "$scratch/errors" >&2
    fi
}

unread_tail "a tail after CR LF lines" $'12\r\n8' $' and the rest\r\nof the file\r\n' \
    "12 1 8 4;8 2 4 0" 4
# The second token straddles the end of the first block read; the tail is longer than a block.
spaces=$(printf ' %.0s' {1..65530})
long_tail=$'\n'$(printf 'x%.0s' {1..100000})$'\nend\n'
unread_tail "tokens and tail across blocks" "252${spaces}105" "$long_tail" \
    "252 2 105 42;105 2 42 21;42 2 21 0" 21

status=0
printf '12 8\n' | wine "$program" >/dev/full 2>"$scratch/errors" || status=$?
if ((status == 1)) && [[ $(tr -d '\r' <"$scratch/errors") == "euclid: write error: "* ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: standard output on /dev/full: exit status $status; standard error:" >&2
    cat "$scratch/errors" >&2
fi

# check_read_error NAME STATUS: the run just made, whose standard input could not be read,
# wrote the prompt alone and one line on standard error, and exited with STATUS 1.
check_read_error() {
    local name=$1 status=$2
    if ((status == 1)) && [[ $(tr -d '\r' <"$scratch/actual") == "Please type two integers:" ]] &&
        [[ $(tr -d '\r' <"$scratch/errors") == "euclid: read error: "* ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name: exit status $status; standard output and error:" >&2
        cat "$scratch/actual" "$scratch/errors" >&2
    fi
}

status=0
wine "$program" <&- >"$scratch/actual" 2>"$scratch/errors" || status=$?
check_read_error "closed standard input" "$status"
status=0
wine "$program" </ >"$scratch/actual" 2>"$scratch/errors" || status=$?
check_read_error "a directory as standard input" "$status"

# The writer of the endless bytes ends with SIGPIPE; the status is euclid's.
status=0
{
    printf '12 8'
    cat /dev/zero 2>/dev/null
} | timeout 60 wine "$program" >"$scratch/actual" 2>"$scratch/errors" || status=${PIPESTATUS[1]}
worked_run_transcript "12 8" "12 1 8 4;8 2 4 0" 4 | sed 's/$/\r/' >"$scratch/expected"
if ((status == 0)) && cmp -s "$scratch/expected" "$scratch/actual" && [[ ! -s $scratch/errors ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: endless bytes after the second token: exit status $status" >&2
    cat "$scratch/errors" >&2
fi

echo "streams: $passed passed, $failed failed"
((failed == 0))
