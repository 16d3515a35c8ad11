#!/usr/bin/env bash
# Whole-process benchmark of euclid's main job, beside the same program written with GMP, with
# Boost's int1024_t and in Python, and beside the floor under them all: the finished transcript
# written with the same flush after every line. Two inputs: the 255-digit Fibonacci pair
# F(1221), F(1220) (1219 steps) and F(1427), F(1426), the longest run of integers below 2^990
# (298 digits, 1425 steps).
#
#   bench/run-process.sh <build-dir> [results-dir]
#
# <build-dir> is a release build configured with -DEUCLID_BUILD_BENCHMARKS=ON and built (it
# holds app/euclid and bench/euclid_gmp, bench/euclid_boost, bench/write_lines). Results go to
# [results-dir], by default <build-dir>/bench/process: the inputs, every transcript, the paired
# timings, the callgrind profiles and summary.txt, which this script also prints.
#
# Steps: check that every peer writes euclid's transcript byte for byte (on both inputs and on
# a few with signs and zeros); time them all in paired rounds (bench/paired_runs.py: in every
# round each program runs once, in shuffled order, and each time is divided by the GMP peer's
# time of the same round); count instructions with callgrind, and the formatter's share of
# euclid's; measure peak memory.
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
inputs=(fibonacci255 fibonacci298)
"$python" - "$results" <<'EOF'
import sys
results = sys.argv[1]
for name, index in (("fibonacci255", 1221), ("fibonacci298", 1427)):
    previous, current = 0, 1
    for _ in range(index - 1):
        previous, current = current, current + previous
    with open(f"{results}/{name}.txt", "w") as text:
        print(current, previous, file=text)
    digits = len(str(current)) + len(str(previous))
    a, b = current, previous
    while b:
        q, r = divmod(a, b)
        digits += len(str(q)) + len(str(r))
        a, b = b, r
    with open(f"{results}/{name}.digits", "w") as count:
        print(digits, file=count)
EOF

# --- Every peer writes euclid's transcript ------------------------------------------------
cases=("$(cat "$results/fibonacci255.txt")" "$(cat "$results/fibonacci298.txt")" "252 105"
    "12 8" "5 12" "-12 8" "12 -8" "-12 -8" "0 5" "7 0" "0 0" "007 -007" "-0 3" "12abc 8"
    "abc +5" "" "42" $'  \t99\n\n  -33  extra')
checked=0
for i in "${!cases[@]}"; do
    expected=$results/transcripts/case$i.euclid
    printf '%s' "${cases[$i]}" | "$euclid" >"$expected"
    for peer in gmp boost python; do
        actual=$results/transcripts/case$i.$peer
        case $peer in
        gmp) printf '%s' "${cases[$i]}" | "$gmp" >"$actual" ;;
        boost) printf '%s' "${cases[$i]}" | "$boost" >"$actual" ;;
        python) printf '%s' "${cases[$i]}" | "$python" "$here/peers/euclid.py" >"$actual" ;;
        esac
        if ! cmp -s "$expected" "$actual"; then
            echo "the $peer peer's transcript differs from euclid's on input: ${cases[$i]}" >&2
            diff "$expected" "$actual" | head -20 >&2
            exit 1
        fi
        checked=$((checked + 1))
    done
done
cp "$results/transcripts/case0.euclid" "$results/fibonacci255.transcript"
cp "$results/transcripts/case1.euclid" "$results/fibonacci298.transcript"
for input in "${inputs[@]}"; do
    report "Input $input: $(($(wc -l <"$results/$input.transcript") - 3)) steps," \
        "$(wc -c <"$results/$input.transcript") bytes of transcript," \
        "$(cat "$results/$input.digits") digits formatted by euclid"
done
report "Transcripts: the GMP, Boost and Python peers match euclid byte for byte" \
    "($checked comparisons on ${#cases[@]} inputs)"

# --- Time: paired rounds ------------------------------------------------------------------
# ROUNDS rounds (default 300) per input; every program writes its transcript to a file.
rounds=${ROUNDS:-300}
for input in "${inputs[@]}"; do
    mkdir -p "$results/paired.$input"
    report ""
    report "Whole-process time, $input ($rounds paired rounds; ratios to the GMP peer's time in the same round):"
    "$python" "$here/paired_runs.py" "$rounds" "$results/paired.$input" \
        "gmp=$gmp<$results/$input.txt" \
        "euclid=$euclid<$results/$input.txt" \
        "boost=$boost<$results/$input.txt" \
        "python='$python' '$here/peers/euclid.py'<$results/$input.txt" \
        "write_lines=$writer<$results/$input.transcript" \
        "python_start='$python' -c pass</dev/null" | tee -a "$summary"
    for name in euclid gmp boost python write_lines; do
        cmp -s "$results/$input.transcript" "$results/paired.$input/out.$name" || {
            echo "$name wrote a different transcript in the timed runs" >&2
            exit 1
        }
    done
done

# --- Instructions: callgrind --------------------------------------------------------------
for input in "${inputs[@]}"; do
    report ""
    report "Instructions executed, $input (callgrind, whole process):"
    declare -A instructions=()
    for name in euclid gmp boost write_lines; do
        stdin=$results/$input.txt
        case $name in
        euclid) program=$euclid ;;
        gmp) program=$gmp ;;
        boost) program=$boost ;;
        write_lines)
            program=$writer
            stdin=$results/$input.transcript
            ;;
        esac
        profile=$results/callgrind.$input.$name.out
        valgrind --tool=callgrind --callgrind-out-file="$profile" \
            --log-file="$results/callgrind.$input.$name.log" "$program" <"$stdin" \
            >"$results/out.callgrind.$name"
        instructions[$name]=$(awk '/^(summary|totals):/ { print $2; exit }' "$profile")
        report "$(printf '  %-12s %12s Ir' "$name" "${instructions[$name]}")"
    done
    report "$(awk -v e="${instructions[euclid]}" -v g="${instructions[gmp]}" \
        -v b="${instructions[boost]}" -v w="${instructions[write_lines]}" \
        'BEGIN { printf "  euclid / gmp    = %.2f\n  euclid / boost  = %.2f\n  write_lines / gmp = %.3f", e / g, e / b, w / g }')"
    # The formatter: toText and everything it calls, inclusive.
    formatter=$(callgrind_annotate --inclusive=yes "$results/callgrind.$input.euclid.out" 2>/dev/null |
        awk '/bigint::BigInt::toText\(char\*, unsigned int\) const/ { gsub(",", "", $1); print $1; exit }')
    digits=$(cat "$results/$input.digits")
    report "$(awk -v f="${formatter:-0}" -v e="${instructions[euclid]}" -v d="$digits" \
        'BEGIN { printf "  euclid'"'"'s formatter (toText, inclusive): %d Ir, %.0f %% of euclid, %.1f Ir per digit", f, 100 * f / e, f / d }')"
    report "  euclid's largest shares (self):"
    callgrind_annotate "$results/callgrind.$input.euclid.out" 2>/dev/null |
        awk '/file:function/ { listing = 1; next } listing && /%\)/' | head -8 |
        sed -e 's/ \[[^]]*\]$//' -e 's/???://' -e 's/^ */    /' | tee -a "$summary"
done

# --- Peak memory --------------------------------------------------------------------------
# The resident set of such a short run is mostly the pages of the shared libraries that were
# touched, and it varies by some pages from run to run: each program runs five times.
input=$results/fibonacci255.txt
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
