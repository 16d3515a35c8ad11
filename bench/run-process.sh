#!/usr/bin/env bash
# Whole-process benchmark of euclid's main job: the run on two consecutive 255-digit Fibonacci
# numbers, beside the same program written with GMP, with Boost's int1024_t and in Python.
#
#   bench/run-process.sh <build-dir> [results-dir]
#
# <build-dir> is a release build configured with -DEUCLID_BUILD_BENCHMARKS=ON and built (it
# holds app/euclid and bench/euclid_gmp, bench/euclid_boost, bench/write_lines). Results go to
# [results-dir], by default <build-dir>/bench/process: the input, every transcript, hyperfine's
# results, the callgrind profiles and summary.txt, which this script also prints.
#
# Steps: check that every peer writes euclid's transcript byte for byte (on the Fibonacci pair
# and on a few inputs with signs and zeros); time all of them with hyperfine, each writing its
# transcript to a file, beside write_lines, which only copies the finished transcript with the
# same per-line flushes; count instructions with callgrind; measure peak memory.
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
for tool in hyperfine valgrind; do
    if ! command -v "$tool" > /dev/null; then
        echo "$tool is needed (Debian package $tool)" >&2
        exit 2
    fi
done

summary=$results/summary.txt
: > "$summary"
report() { printf '%s\n' "$*" | tee -a "$summary"; }

# --- The input: the largest Fibonacci number of 255 digits and the one before it -----------
input=$results/fibonacci255.txt
"$python" - > "$input" << 'EOF'
previous, current = 0, 1
while len(str(current + previous)) <= 255:
    previous, current = current, current + previous
assert len(str(previous)) == len(str(current)) == 255
print(current, previous)
EOF

# --- Every peer writes euclid's transcript ------------------------------------------------
cases=("$(cat "$input")" "252 105" "12 8" "5 12" "-12 8" "12 -8" "-12 -8" "0 5" "7 0" "0 0"
    "007 -007" "-0 3" "12abc 8" "abc +5" "" "42" $'  \t99\n\n  -33  extra')
checked=0
for i in "${!cases[@]}"; do
    expected=$results/transcripts/case$i.euclid
    printf '%s' "${cases[$i]}" | "$euclid" > "$expected"
    for peer in gmp boost python; do
        actual=$results/transcripts/case$i.$peer
        case $peer in
        gmp) printf '%s' "${cases[$i]}" | "$gmp" > "$actual" ;;
        boost) printf '%s' "${cases[$i]}" | "$boost" > "$actual" ;;
        python) printf '%s' "${cases[$i]}" | "$python" "$here/peers/euclid.py" > "$actual" ;;
        esac
        if ! cmp -s "$expected" "$actual"; then
            echo "the $peer peer's transcript differs from euclid's on input: ${cases[$i]}" >&2
            diff "$expected" "$actual" | head -20 >&2
            exit 1
        fi
        checked=$((checked + 1))
    done
done
transcript=$results/transcripts/case0.euclid
report "Input: two consecutive Fibonacci numbers of 255 digits ($(($(wc -l < "$transcript") - 3)) steps)"
report "Transcripts: the GMP, Boost and Python peers match euclid byte for byte" \
    "($checked comparisons on ${#cases[@]} inputs)"

# --- Time: hyperfine, every program writing its transcript to a file ------------------------
# In ROUNDS rounds (default 5) of RUNS runs each (default 20), so that a change of load on the
# machine falls on every program alike rather than on whichever hyperfine times at that moment;
# the figures pool the runs of all rounds.
rounds=${ROUNDS:-5}
for ((round = 1; round <= rounds; round++)); do
    hyperfine --warmup 3 --runs "${RUNS:-20}" --time-unit millisecond --style basic \
        --export-json "$results/hyperfine.$round.json" \
        -n euclid "'$euclid' < '$input' > '$results/out.euclid'" \
        -n gmp "'$gmp' < '$input' > '$results/out.gmp'" \
        -n boost "'$boost' < '$input' > '$results/out.boost'" \
        -n python "'$python' '$here/peers/euclid.py' < '$input' > '$results/out.python'" \
        -n write_lines "'$writer' < '$transcript' > '$results/out.write_lines'" \
        -n python_startup "'$python' -c pass" \
        > "$results/hyperfine.$round.log"
done
for name in euclid gmp boost python; do
    cmp -s "$transcript" "$results/out.$name" || {
        echo "$name wrote a different transcript under hyperfine" >&2
        exit 1
    }
done
report ""
report "Whole-process time (hyperfine, writing to a file, $rounds rounds pooled):"
"$python" - "$results"/hyperfine.*.json << 'EOF' | tee -a "$summary"
import json, statistics, sys
times, cpu = {}, {}
for path in sys.argv[1:]:
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).extend(r["times"])
        cpu.setdefault(r["command"], []).append(r["user"] + r["system"])
median = {name: statistics.median(t) for name, t in times.items()}
fastest = {name: min(t) for name, t in times.items()}
for name, t in times.items():
    print(f"  {name:15s} median {median[name] * 1e3:7.3f} ms, fastest {fastest[name] * 1e3:7.3f} ms,"
          f" user + system {statistics.mean(cpu[name]) * 1e3:7.3f} ms ({len(t)} runs)")
# Ratios of medians, and of the fastest runs (which load from elsewhere cannot make faster).
def ratio(a, b):
    return f"{median[a] / median[b]:5.2f} (fastest runs: {fastest[a] / fastest[b]:5.2f})"
print(f"  euclid / gmp    = {ratio('euclid', 'gmp')}")
print(f"  euclid / boost  = {ratio('euclid', 'boost')}")
print(f"  python / euclid = {ratio('python', 'euclid')}")
print(f"  python_startup / euclid = {ratio('python_startup', 'euclid')}")
print(f"  write_lines / gmp = {ratio('write_lines', 'gmp')}"
      " (writing the finished transcript alone)")
EOF

# --- Instructions: callgrind --------------------------------------------------------------
report ""
report "Instructions executed (callgrind, whole process):"
declare -A instructions
for name in euclid gmp boost; do
    case $name in
    euclid) program=$euclid ;;
    gmp) program=$gmp ;;
    boost) program=$boost ;;
    esac
    profile=$results/callgrind.$name.out
    valgrind --tool=callgrind --callgrind-out-file="$profile" --log-file="$results/callgrind.$name.log" \
        "$program" < "$input" > "$results/out.callgrind.$name"
    instructions[$name]=$(awk '/^(summary|totals):/ { print $2; exit }' "$profile")
    report "$(printf '  %-12s %12s Ir' "$name" "${instructions[$name]}")"
done
report "$(awk -v e="${instructions[euclid]}" -v g="${instructions[gmp]}" -v b="${instructions[boost]}" \
    'BEGIN { printf "  euclid / gmp    = %.2f\n  euclid / boost  = %.2f", e / g, e / b }')"
for name in euclid gmp; do
    report "  $name's largest shares (self):"
    callgrind_annotate "$results/callgrind.$name.out" 2> /dev/null |
        awk '/file:function/ { listing = 1; next } listing && /%\)/' | head -6 |
        sed -e 's/ \[[^]]*\]$//' -e 's/???://' -e 's/^ */    /' | tee -a "$summary"
done

# --- Peak memory --------------------------------------------------------------------------
# The resident set of such a short run is mostly the pages of the shared libraries that were
# touched, and it varies by some pages from run to run: each program runs five times.
report ""
if [[ -x /usr/bin/time ]]; then
    report "Peak memory (maximum resident set size, /usr/bin/time -v, 5 runs each):"
else
    report "Peak memory (VmHWM at exit, bench/peak_memory.py, 5 runs each):"
fi
peakOnce() {
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -v -o "$results/time.log" "$1" < "$input" > /dev/null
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
    read -r -a sorted <<< "$samples"
    peak[$name]=${sorted[0]}
    report "$(printf '  %-12s %6s to %6s KiB' "$name" "${sorted[0]}" "${sorted[4]}")"
done
report "$(awk -v e="${peak[euclid]}" -v g="${peak[gmp]}" \
    'BEGIN { printf "  euclid / gmp    = %.2f (smallest of each)", e / g }')"

report ""
report "Results in $results"
