#!/usr/bin/env python3
"""Paired wall-time runs of whole processes.

    paired_runs.py [--pool COUNT] [--floor NAME] ROUNDS OUTPUT_DIR \
        'NAME=PROGRAM [ARGUMENT...]<INPUT' ...

Runs every program once per round, in an order shuffled afresh each round (with a fixed seed),
each with INPUT as its standard input and a file of its own in OUTPUT_DIR as its standard
output, truncated before each run as a shell's redirection would. With --pool, INPUT holds
"{i}", which round r replaces with r mod COUNT: every program of a round reads the same input,
and the rounds go through COUNT distinct inputs, so that no run repeats the one before it and
the branch predictor cannot learn one input's data. The first program is the reference: each
round gives the ratio of every program's time to the reference's time in the same round, so
that a change of load on the machine falls on both sides of a ratio alike; --floor names a
second program that every time is divided by in the same way. The programs are started with
posix_spawn, without a shell, and timed from the spawn to the end of the wait.

Prints, for each program, the median and the fastest time and the medians of its per-round
ratios, and writes them as JSON to OUTPUT_DIR/paired.json.
"""
import argparse
import json
import os
import random
import shlex
import statistics
import sys
import time


def parse(argument):
    name, rest = argument.split("=", 1)
    command, stdin = rest.rsplit("<", 1)
    return name, shlex.split(command), stdin


def run_once(command, stdin, stdout):
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, stdin, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(command[0], command, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return elapsed / 1e6


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--pool", type=int, default=1)
    parser.add_argument("--floor")
    parser.add_argument("rounds", type=int)
    parser.add_argument("out_dir")
    parser.add_argument("programs", nargs="+")
    arguments = parser.parse_args()
    programs = [parse(argument) for argument in arguments.programs]
    reference = programs[0][0]
    floor = arguments.floor
    if floor is not None and floor not in {name for name, _, _ in programs}:
        sys.exit(f"--floor {floor}: no such program")
    times = {name: [] for name, _, _ in programs}
    ratios = {name: [] for name, _, _ in programs}
    floor_ratios = {name: [] for name, _, _ in programs}
    order = list(programs)
    shuffle = random.Random(20261222)
    # A few rounds first, untimed, so that every program and input is in the page cache.
    for round_number in range(-3, arguments.rounds):
        shuffle.shuffle(order)
        this_round = {}
        index = str(round_number % arguments.pool)
        for name, command, stdin in order:
            this_round[name] = run_once(command, stdin.replace("{i}", index),
                                        os.path.join(arguments.out_dir, f"out.{name}"))
        if round_number >= 0:
            for name, elapsed in this_round.items():
                times[name].append(elapsed)
                ratios[name].append(elapsed / this_round[reference])
                if floor is not None:
                    floor_ratios[name].append(elapsed / this_round[floor])
    summary = {}
    for name, _, _ in programs:
        summary[name] = {
            "median_ms": statistics.median(times[name]),
            "fastest_ms": min(times[name]),
            "median_ratio": statistics.median(ratios[name]),
            "runs": len(times[name]),
        }
        line = (f"  {name:12s} median {summary[name]['median_ms']:7.3f} ms,"
                f" fastest {summary[name]['fastest_ms']:7.3f} ms,"
                f" / {reference} {summary[name]['median_ratio']:5.2f}")
        if floor is not None:
            summary[name]["median_floor_ratio"] = statistics.median(floor_ratios[name])
            line += f", / {floor} {summary[name]['median_floor_ratio']:5.2f}"
        print(line + f" (medians of {len(times[name])} paired rounds)")
    with open(os.path.join(arguments.out_dir, "paired.json"), "w") as results:
        json.dump({"reference": reference, "floor": floor, "programs": summary}, results,
                  indent=2)


if __name__ == "__main__":
    main()
