#!/usr/bin/env python3
"""Reads bigint_bench's JSON output and draws time against operand size, or tables the ratios.

    bench/plot.py results.json --png bench/plot.png    # divide, toText and the Euclid run
    bench/plot.py results.json --table                 # Markdown table of ratios to GMP, Boost
    bench/plot.py offset0.json offset16.json ... --spread   # bigint / GMP at each alignment

The JSON is what `bigint_bench --benchmark_format=json --benchmark_out=results.json` writes;
with --benchmark_repetitions each figure is the CPU time of the fastest repetition. Benchmark names read
operation/sizes/library, as compare_bench.cpp registers them; operation/sizes/fixed/library is
the same case on the first operand of its pool alone. Plotting needs matplotlib
(Debian's python3-matplotlib, for /usr/bin/python3); the table needs nothing beyond Python.
"""
import argparse
import json
import os
import sys
from collections import defaultdict

LIBRARIES = ("bigint", "gmp", "boost")
NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# The rows of the table, each with the target that the library is held to. Each row is timed
# over a pool of distinct operands; the table shows the ratios on the pool's first operand
# alone ("operation/fixed") beside them, where reuse lets the branch predictor learn the data.
TABLE_ROWS = [
    ("add/990", "< Boost, ≤ 1.5 × GMP"),
    ("subtract/990", "< Boost, ≤ 1.5 × GMP"),
    ("multiply/990x32", "< Boost, ≤ 2 × GMP"),
    ("multiply/256x256", "< Boost"),
    ("multiply/512x480", "< Boost"),
    ("multiply/500x490", "< Boost"),
    ("divide/1000/32", "< Boost, ≤ 2 × GMP"),
    ("divide/1000/33", "< Boost"),
    ("divide/1000/500", "< Boost"),
    ("divide/1000/896", "< Boost"),
    ("divide/1000/990", "< Boost"),
    ("toText/1000", "< Boost, ≤ 2 × GMP"),
    ("setText/990", "< Boost"),
    ("euclid/255", ""),
    ("euclid/255/fibonacci", ""),
    ("sum/1022", "< Boost, ≤ 1.5 × GMP"),
    ("sum/1023", "< Boost, ≤ 1.5 × GMP"),
    ("difference/1023", "< Boost, ≤ 1.5 × GMP"),
    ("product/512x511", "< Boost, ≤ 1.5 × GMP"),
    ("product/1000x23", "< Boost, ≤ 1.5 × GMP"),
    ("quotient/1023/512", "< Boost, ≤ 1.5 × GMP"),
    ("quotient/1023/1000", "< Boost, ≤ 1.5 × GMP"),
    ("floorDivide/1023/512", "< Boost, ≤ 1.5 × GMP"),
    ("toChars/1023", "< Boost, ≤ 1.5 × GMP"),
    ("fromChars/1023", "< Boost, ≤ 1.5 × GMP"),
    ("powMod/1023", "< Boost"),
    ("powMod/1023even", "< Boost"),
    ("gcd/1000", "< Boost"),
    ("extendedGcd/1000", "< Boost"),
    ("isqrt/1023", "< Boost"),
]

# The sweeps that are plotted: title, x-axis label, name prefix, which field of the name is x.
SWEEPS = [
    ("divide: 1000-bit dividend", "divisor bits", "divide/1000/"),
    ("toText, radix 10", "value bits", "toText/"),
    ("Euclid run, random pairs", "decimal digits of each", "euclid/"),
]


def load(path):
    """{name without library: {library: nanoseconds}}.

    Each figure is the CPU time of the fastest repetition: load from other processes on the
    machine can slow a repetition down but never speed it up. A file with aggregates only
    gives its medians instead.
    """
    with open(path) as stream:
        benchmarks = json.load(stream)["benchmarks"]
    iterations = [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]
    chosen = iterations or [b for b in benchmarks if b.get("aggregate_name") == "median"]
    times = defaultdict(dict)
    for b in chosen:
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        operation, _, library = name.rpartition("/")
        # Benchmarks of the library alone (the other *_bench.cpp files) have no library part.
        if library not in LIBRARIES:
            continue
        ns = b["cpu_time"] * NANOSECONDS[b["time_unit"]]
        times[operation][library] = min(ns, times[operation].get(library, ns))
    return times


def format_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e4:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns" if ns >= 100 else f"{ns:.1f} ns"


def table(times):
    lines = [
        "| benchmark | bigint | GMP | Boost | bigint / GMP | bigint / Boost"
        " | fixed operand: bigint / GMP | target |",
        "|---|---:|---:|---:|---:|---:|---:|---|",
    ]
    for operation, target in TABLE_ROWS:
        row = times.get(operation, {})
        if not all(library in row for library in LIBRARIES):
            continue
        ours, gmp, boost = (row[library] for library in LIBRARIES)
        fixed = times.get(operation + "/fixed", {})
        fixedRatio = f"{fixed['bigint'] / fixed['gmp']:.2f}" if {"bigint", "gmp"} <= set(fixed) else ""
        lines.append(
            f"| `{operation}` | {format_time(ours)} | {format_time(gmp)} | {format_time(boost)}"
            f" | {ours / gmp:.2f} | {ours / boost:.2f} | {fixedRatio} | {target} |")
    for name in ("dialogue/255", "dialogue/255/fibonacci"):
        dialogue = times.get(name, {}).get("bigint")
        run = times.get(name.replace("dialogue", "euclid"), {})
        if dialogue is not None and {"gmp", "boost"} <= set(run):
            lines.append(f"| `{name}` | {format_time(dialogue)} | | | {dialogue / run['gmp']:.2f}"
                         f" | {dialogue / run['boost']:.2f} | |"
                         " (the program's dialogue, streams included) |")
    return "\n".join(lines)


def spread(runs):
    """bigint / GMP of every table row on the pool, in each run (one run per code alignment)."""
    lines = [
        "| benchmark | "
        + " | ".join(os.path.basename(name).removesuffix(".json") for name, _ in runs)
        + " | spread |",
        "|---|" + "---:|" * (len(runs) + 1),
    ]
    for operation, _ in TABLE_ROWS:
        ratios = []
        for _, times in runs:
            row = times.get(operation, {})
            if {"bigint", "gmp"} <= set(row):
                ratios.append(row["bigint"] / row["gmp"])
        if len(ratios) == len(runs):
            lines.append(f"| `{operation}` | " + " | ".join(f"{r:.2f}" for r in ratios)
                         + f" | {min(ratios):.2f}–{max(ratios):.2f} |")
    return "\n".join(lines)


def plot(times, png):
    try:
        import matplotlib
    except ImportError:
        sys.exit("plot.py: matplotlib is missing (Debian: apt-get install python3-matplotlib, "
                 "then run this script with /usr/bin/python3)")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure, axes = plt.subplots(1, len(SWEEPS), figsize=(5 * len(SWEEPS), 4.2))
    styles = {"bigint": "o-", "gmp": "s--", "boost": "^:", "dialogue": "x-"}
    for axis, (title, label, prefix) in zip(axes, SWEEPS):
        # The Euclid panel also shows the program's own dialogue, streams included.
        families = [prefix] + (["dialogue/"] if prefix == "euclid/" else [])
        series = defaultdict(list)
        for operation, row in times.items():
            for family in families:
                size = operation[len(family):]
                if not operation.startswith(family) or not size.isdigit():
                    continue
                for library, ns in row.items():
                    series[library if family == prefix else "dialogue"].append((int(size), ns))
        largest = max((ns for points in series.values() for _, ns in points), default=0)
        unit, scale = ("µs", 1e3) if largest >= 1e4 else ("ns", 1.0)
        for library in (*LIBRARIES, "dialogue"):
            points = sorted(series.get(library, []))
            if points:
                name = "bigint, dialogue with streams" if library == "dialogue" else library
                axis.plot([p[0] for p in points], [p[1] / scale for p in points],
                          styles[library], label=name, markersize=4)
        axis.set_title(title, fontsize=10)
        axis.set_xlabel(label)
        axis.set_ylabel(f"time ({unit}, log scale)")
        axis.set_yscale("log")
        axis.grid(True, which="both", alpha=0.3)
        axis.legend(fontsize=8)
    figure.tight_layout()
    figure.savefig(png, dpi=110)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json", nargs="+", help="bigint_bench --benchmark_out file (JSON)")
    parser.add_argument("--png", help="write the plot of the sweeps to this file")
    parser.add_argument("--table", action="store_true", help="print the table of ratios")
    parser.add_argument("--spread", action="store_true",
                        help="print bigint / GMP of each row in each of the files")
    arguments = parser.parse_args()
    if not arguments.png and not arguments.table and not arguments.spread:
        parser.error("nothing to do: give --png FILE, --table, --spread or more")
    if arguments.spread:
        print(spread([(path, load(path)) for path in arguments.json]))
        return 0
    if len(arguments.json) > 1:
        parser.error("--png and --table read one file")
    times = load(arguments.json[0])
    if arguments.table:
        print(table(times))
    if arguments.png:
        plot(times, arguments.png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
