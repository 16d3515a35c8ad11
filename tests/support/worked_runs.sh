# shellcheck shell=bash
# The worked runs of euclid as a table, for the shell runners that check the program on other
# platforms and tools (tests/windows, tests/valgrind). Source this file; it defines
#
#   WORKED_RUNS            one case per entry: "INPUT|STEPS|ANSWER|X Y", where STEPS is a
#                          ;-separated list of "dividend quotient divisor remainder" and X Y
#                          the Bezout pair of the answer (answer = X * first + Y * second)
#   worked_run_lines       the lines from the header on of a case, as the program writes them
#                          for integers given as arguments
#   worked_run_transcript  the exact standard output of a case read from standard input
#   worked_run_identity    the identity line that --extended adds
#   STOPPING_RUN           the input of a run that stops before -2^1023 / -1, and
#   STOPPING_LINES         the lines it writes from the header on
#
# All of them have LF line ends. The inputs are already in canonical form, so the header echoes
# them as typed.

# 2^1023 and 2^1023 - 1: the magnitude of the most negative integer and the largest one.
# shellcheck disable=SC2034 # used by the scripts that source this file
TWO_1023=89884656743115795386465259539451236680898848947115328636715040578866337902750481566354238661203768010560056939935696678829394884407208311246423715319737062188883946712432742638151109800623047059726541476042502884419075341171231440736956555270413618581675255342293149119973622969239858152417678164812112068608
LARGEST=89884656743115795386465259539451236680898848947115328636715040578866337902750481566354238661203768010560056939935696678829394884407208311246423715319737062188883946712432742638151109800623047059726541476042502884419075341171231440736956555270413618581675255342293149119973622969239858152417678164812112068607

# shellcheck disable=SC2034
WORKED_RUNS=(
    "12 8|12 1 8 4;8 2 4 0|4|1 -1"
    "5 12|5 0 12 5;12 2 5 2;5 2 2 1;2 2 1 0|1|5 -2"
    "-12 8|-12 -2 8 4;8 2 4 0|4|1 2"
    "12 -8|12 -2 -8 -4;-8 2 -4 0|-4|1 2"
    "-12 -8|-12 1 -8 -4;-8 2 -4 0|-4|1 -1"
    "0 5|0 0 5 0|5|0 1"
    "7 0||7|1 0"
    "0 0||0|1 0"
    "252 105|252 2 105 42;105 2 42 21;42 2 21 0|21|-2 5"
    # The ends of the range: the parse, the divisions and the text of -2^1023 go beyond what
    # the library's own operations hold, and the zero remainder's pair would be 2^1023.
    "1 -$TWO_1023|1 -1 -$TWO_1023 -$LARGEST;-$TWO_1023 1 -$LARGEST -1;-$LARGEST $LARGEST -1 0|-1|-1 0"
)

# shellcheck disable=SC2034
STOPPING_RUN="-1 -$TWO_1023"
# shellcheck disable=SC2034
STOPPING_LINES="Finding the greatest common denominator of -1 and -$TWO_1023 using Euclid's algorithm...
-1	 = 0 * -$TWO_1023 + -1..."

# worked_run_lines INPUT STEPS ANSWER
worked_run_lines() {
    local first second dividend quotient divisor remainder step
    local -a steps
    read -r first second <<<"$1"
    IFS=';' read -r -a steps <<<"$2"
    printf "Finding the greatest common denominator of %s and %s using Euclid's algorithm...\n" \
        "$first" "$second"
    for step in "${steps[@]}"; do
        read -r dividend quotient divisor remainder <<<"$step"
        printf '%s\t = %s * %s + %s...\n' "$dividend" "$quotient" "$divisor" "$remainder"
    done
    printf 'The answer is %s\n' "$3"
}

# worked_run_transcript INPUT STEPS ANSWER
worked_run_transcript() {
    printf 'Please type two integers:\n'
    worked_run_lines "$@"
}

# worked_run_identity INPUT ANSWER "X Y"
worked_run_identity() {
    local first second x y
    read -r first second <<<"$1"
    read -r x y <<<"$3"
    printf "Bezout's identity: %s = %s * %s + %s * %s\n" "$2" "$x" "$first" "$y" "$second"
}
