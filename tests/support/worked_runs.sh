# shellcheck shell=bash
# The worked runs of euclid as a table, for the shell runners that check the program on other
# platforms and tools (tests/windows, tests/valgrind). Source this file; it defines
#
#   WORKED_RUNS            one case per entry: "INPUT|STEPS|ANSWER", where STEPS is a
#                          ;-separated list of "dividend quotient divisor remainder"
#   worked_run_transcript  the exact standard output of a case, with LF line ends
#
# The inputs are already in canonical form, so the header echoes them as typed.

# shellcheck disable=SC2034 # used by the scripts that source this file
WORKED_RUNS=(
    "12 8|12 1 8 4;8 2 4 0|4"
    "5 12|5 0 12 5;12 2 5 2;5 2 2 1;2 2 1 0|1"
    "-12 8|-12 -2 8 4;8 2 4 0|4"
    "12 -8|12 -2 -8 -4;-8 2 -4 0|-4"
    "-12 -8|-12 1 -8 -4;-8 2 -4 0|-4"
    "0 5|0 0 5 0|5"
    "7 0||7"
    "0 0||0"
    "252 105|252 2 105 42;105 2 42 21;42 2 21 0|21"
)

# worked_run_transcript INPUT STEPS ANSWER
worked_run_transcript() {
    local first second dividend quotient divisor remainder step
    local -a steps
    read -r first second <<<"$1"
    IFS=';' read -r -a steps <<<"$2"
    printf 'Please type two integers:\n'
    printf "Finding the greatest common denominator of %s and %s using Euclid's algorithm...\n" \
        "$first" "$second"
    for step in "${steps[@]}"; do
        read -r dividend quotient divisor remainder <<<"$step"
        printf '%s\t = %s * %s + %s...\n' "$dividend" "$quotient" "$divisor" "$remainder"
    done
    printf 'The answer is %s\n' "$3"
}
