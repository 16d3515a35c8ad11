#!/usr/bin/env bash
# Whole-process benchmark of euclid's main job, beside the same program written with GMP, with
# Boost's int1024_t and in Python, and beside the floor under them all: the finished transcript
# written with the same writes, one per line (bench/peers/write_lines.cpp). The peers and the
# floor are linked as euclid is (statically, where euclid is). Inputs:
#
#   fibonacci255   F(1221), F(1220): the largest pair of consecutive 255-digit Fibonacci
#                  numbers (1219 steps, every quotient 1)
#   fibonacci298   F(1427), F(1426): the longest run of integers below 2^990 (298 digits, 1425
#                  steps)
#   random10, random100, random200, random300
#                  pools of POOL (default 300) distinct pairs of random integers of 10, 100, 200
#                  and 300 digits (fixed seeds); a 300-digit integer is above 2^991. Round r of
#                  the timing runs every program on pair r mod POOL, so that no program is
#                  timed on one input over and over.
#
#   bench/run-process.sh <build-dir> [results-dir]
#
# <build-dir> is a release build configured with -DEUCLID_BUILD_BENCHMARKS=ON and built (it
# holds app/euclid and bench/euclid_gmp, bench/euclid_boost, bench/write_lines). Results go to
# [results-dir], by default <build-dir>/bench/process: the inputs, every transcript, the paired
# timings, the callgrind profiles and summary.txt, which this script also prints.
#
# Steps: check that every peer writes euclid's transcript byte for byte (on every input and on
# a few with signs and zeros); time them all in paired rounds (bench/paired_runs.py: in every
# round each program runs once, in shuffled order, and each time is divided by the GMP peer's
# and by the floor's time of the same round); count instructions with callgrind, and the
# formatter's share of euclid's; measure peak memory. ROUNDS (default 300) sets the rounds;
# INPUTS (default all six) the inputs timed, e.g. INPUTS="fibonacci255 random10".
set -euo pipefail

if (($# < 1)); then
    echo "usage: $0 <build-dir> [results-dir]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
results=${2:-$build/bench/process}
mkdir -p "$results/transcripts"
results=$(cd "$results" && pwd)
# Debian's interpreter unless PYTHON names another; resolved to the interpreter itself, not a
# launcher in front of it (pyenv's shims are shell scripts that add their start-up to each run).
if [[ -z ${PYTHON:-} && -x /usr/bin/python3 ]]; then
    PYTHON=/usr/bin/python3
fi
python=$("${PYTHON:-python3}" -c 'import sys; print(sys.executable)')

euclid=$build/app/euclid
gmp=$build/bench/euclid_gmp
boost=$build/bench/euclid_boost
writer=$build/bench/write_lines
for program in "$euclid" "$gmp" "$boost" "$writer"; do
    if [[ ! -x $program ]]; then
        echo "$program is missing: build $build with -DEUCLID_BUILD_BENCHMARKS=ON" >&2
        exit 2
    fi
done
if ! command -v valgrind >/dev/null; then
    echo "valgrind is needed (Debian package valgrind)" >&2
    exit 2
fi

summary=$results/summary.txt
: >"$summary"
report() { printf '%s\n' "$*" | tee -a "$summary"; }

# --- The inputs, and how many decimal digits euclid formats for each ------------------------
# euclid formats every value once: the two integers, then each step's quotient and remainder.
# Each input is a pool of pairs, $input.$i.txt; a Fibonacci input is a pool of one.
read -r -a inputs <<<"${INPUTS:-fibonacci255 fibonacci298 random10 random100 random200 random300}"
pool=${POOL:-300}
"$python" - "$results" "$pool" <<'EOF'
import random
import sys
results, pool = sys.argv[1], int(sys.argv[2])

def fibonacci(index):
    previous, current = 0, 1
    for _ in range(index - 1):
        previous, current = current, current + previous
    return current, previous

def digits_formatted(a, b):
    digits = len(str(a)) + len(str(b))
    while b:
        q, r = divmod(a, b)
        digits += len(str(q)) + len(str(r))
        a, b = b, r
    return digits

for name, index in (("fibonacci255", 1221), ("fibonacci298", 1427)):
    a, b = fibonacci(index)
    with open(f"{results}/{name}.0.txt", "w") as text:
        print(a, b, file=text)
    with open(f"{results}/{name}.digits", "w") as count:
        print(digits_formatted(a, b), file=count)
for digits in (10, 100, 200, 300):
    draw = random.Random(20270102 + digits)
    pairs = set()
    while len(pairs) < pool:
        pairs.add((draw.randrange(10 ** (digits - 1), 10 ** digits),
                   draw.randrange(10 ** (digits - 1), 10 ** digits)))
    for i, (a, b) in enumerate(sorted(pairs)):
        with open(f"{results}/random{digits}.{i}.txt", "w") as text:
            print(a, b, file=text)
EOF
poolOf() { case $1 in fibonacci*) echo 1 ;; *) echo "$pool" ;; esac; }

# --- Every peer writes euclid's transcript ------------------------------------------------
runPeer() { # program, input file
    case $1 in
    euclid) "$euclid" <"$2" ;;
    gmp) "$gmp" <"$2" ;;
    boost) "$boost" <"$2" ;;
    python) "$python" "$here/peers/euclid.py" <"$2" ;;
    esac
}
cases=("252 105" "12 8" "5 12" "-12 8" "12 -8" "-12 -8" "0 5" "7 0" "0 0" "007 -007" "-0 3"
    "12abc 8" "abc +5" "" "42" $'  \t99\n\n  -33  extra')
checked=0
for i in "${!cases[@]}"; do
    printf '%s' "${cases[$i]}" >"$results/transcripts/case$i.txt"
    runPeer euclid "$results/transcripts/case$i.txt" >"$results/transcripts/case$i.euclid"
    for peer in gmp boost python; do
        if ! runPeer $peer "$results/transcripts/case$i.txt" |
            cmp -s "$results/transcripts/case$i.euclid" -; then
            echo "the $peer peer's transcript differs from euclid's on input: ${cases[$i]}" >&2
            exit 1
        fi
        checked=$((checked + 1))
    done
done
# Every pair of every input; the Python peer, some forty times slower, on the first four.
for input in "${inputs[@]}"; do
    for ((i = 0; i < $(poolOf "$input"); ++i)); do
        stdin=$results/$input.$i.txt
        expected=$results/$input.$i.transcript
        runPeer euclid "$stdin" >"$expected"
        peers=(gmp boost)
        if ((i < 4)); then
            peers+=(python)
        fi
        for peer in "${peers[@]}"; do
            if ! runPeer $peer "$stdin" | cmp -s "$expected" -; then
                echo "the $peer peer's transcript differs from euclid's on $stdin" >&2
                exit 1
            fi
            checked=$((checked + 1))
        done
    done
done
for input in "${inputs[@]}"; do
    count=$(poolOf "$input")
    steps=$(cat "$results/$input".*.transcript | grep -c $'\t = ' || true)
    bytes=$(cat "$results/$input".*.transcript | wc -c)
    digits=
    if [[ -f $results/$input.digits ]]; then
        digits=", $(cat "$results/$input.digits") digits formatted by euclid"
    fi
    report "Input $input: $count pair(s), $((steps / count)) steps and $((bytes / count))" \
        "bytes of transcript on average$digits"
done
report "Transcripts: the GMP, Boost and Python peers match euclid byte for byte" \
    "($checked comparisons)"

# --- Time: paired rounds ------------------------------------------------------------------
# ROUNDS rounds per input; every program writes its transcript to a file.
rounds=${ROUNDS:-300}
for input in "${inputs[@]}"; do
    count=$(poolOf "$input")
    mkdir -p "$results/paired.$input"
    report ""
    report "Whole-process time, $input ($rounds paired rounds over $count input(s); ratios to" \
        "the GMP peer's and to the floor's time in the same round):"
    "$python" "$here/paired_runs.py" --pool "$count" --floor write_lines "$rounds" \
        "$results/paired.$input" \
        "gmp=$gmp<$results/$input.{i}.txt" \
        "euclid=$euclid<$results/$input.{i}.txt" \
        "boost=$boost<$results/$input.{i}.txt" \
        "python='$python' '$here/peers/euclid.py'<$results/$input.{i}.txt" \
        "write_lines=$writer<$results/$input.{i}.transcript" \
        "python_start='$python' -c pass</dev/null" | tee -a "$summary"
    last=$(((rounds - 1) % count))
    for name in euclid gmp boost python write_lines; do
        cmp -s "$results/$input.$last.transcript" "$results/paired.$input/out.$name" || {
            echo "$name wrote a different transcript in the timed runs" >&2
            exit 1
        }
    done
done

# --- Instructions: callgrind --------------------------------------------------------------
# The Fibonacci inputs, and the first pair of random300 for what a run above 2^991 costs.
for input in "${inputs[@]}"; do
    [[ $input == fibonacci* || $input == random300 ]] || continue
    report ""
    report "Instructions executed, $input.0 (callgrind, whole process):"
    declare -A instructions=()
    for name in euclid gmp boost write_lines; do
        stdin=$results/$input.0.txt
        case $name in
        euclid) program=$euclid ;;
        gmp) program=$gmp ;;
        boost) program=$boost ;;
        write_lines)
            program=$writer
            stdin=$results/$input.0.transcript
            ;;
        esac
        profile=$results/callgrind.$input.$name.out
        valgrind --tool=callgrind --callgrind-out-file="$profile" \
            --log-file="$results/callgrind.$input.$name.log" "$program" <"$stdin" \
            >"$results/out.callgrind.$name" || true
        instructions[$name]=$(awk '/^(summary|totals):/ { print $2; exit }' "$profile")
        report "$(printf '  %-12s %12s Ir' "$name" "${instructions[$name]}")"
    done
    report "$(awk -v e="${instructions[euclid]}" -v g="${instructions[gmp]}" \
        -v b="${instructions[boost]}" -v w="${instructions[write_lines]}" \
        'BEGIN { printf "  euclid / gmp    = %.2f\n  euclid / boost  = %.2f\n  write_lines / gmp = %.3f", e / g, e / b, w / g }')"
    # The formatter: toText and everything it calls, inclusive.
    formatter=$(callgrind_annotate --inclusive=yes "$results/callgrind.$input.euclid.out" 2>/dev/null |
        awk '/bigint::BigInt::toText\(char\*, unsigned int\) const/ { gsub(",", "", $1); print $1; exit }')
    digits=$(cat "$results/$input.digits" 2>/dev/null || echo 0)
    report "$(awk -v f="${formatter:-0}" -v e="${instructions[euclid]}" -v d="$digits" \
        'BEGIN { printf "  euclid'"'"'s formatter (toText, inclusive): %d Ir, %.0f %% of euclid", f, 100 * f / e;
                 if (d > 0) printf ", %.1f Ir per digit", f / d }')"
    report "  euclid's largest shares (self):"
    callgrind_annotate "$results/callgrind.$input.euclid.out" 2>/dev/null |
        awk '/file:function/ { listing = 1; next } listing && /%\)/' | head -8 |
        sed -e 's/ \[[^]]*\]$//' -e 's/???://' -e 's/^ */    /' | tee -a "$summary"
done

# --- Peak memory --------------------------------------------------------------------------
# The resident set of such a short run is mostly the pages of the shared libraries that were
# touched, and it varies by some pages from run to run: each program runs five times.
input=$results/fibonacci255.0.txt
report ""
if [[ -x /usr/bin/time ]]; then
    report "Peak memory, fibonacci255 (maximum resident set size, /usr/bin/time -v, 5 runs each):"
else
    report "Peak memory, fibonacci255 (VmHWM at exit, bench/peak_memory.py, 5 runs each):"
fi
peakOnce() {
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -v -o "$results/time.log" "$1" <"$input" >/dev/null
        awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$results/time.log"
    else
        "$python" "$here/peak_memory.py" "$1" "$input"
    fi
}
declare -A peak
for name in euclid gmp boost write_lines; do
    case $name in
    euclid) program=$euclid ;;
    gmp) program=$gmp ;;
    boost) program=$boost ;;
    write_lines) program=$writer ;;
    esac
    samples=$(for _ in 1 2 3 4 5; do peakOnce "$program"; done | sort -n | tr '\n' ' ')
    read -r -a sorted <<<"$samples"
    peak[$name]=${sorted[0]}
    report "$(printf '  %-12s %6s to %6s KiB' "$name" "${sorted[0]}" "${sorted[4]}")"
done
report "$(awk -v e="${peak[euclid]}" -v g="${peak[gmp]}" \
    'BEGIN { printf "  euclid / gmp    = %.2f (smallest of each)", e / g }')"

report ""
report "Results in $results"
