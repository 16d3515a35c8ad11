#!/usr/bin/env python3
"""euclid's dialogue written in Python with its built-in integers.

The same transcript, byte for byte, with the same flush after every line. Tokens are read as
euclid reads them: split at ASCII whitespace, each taken as an optional '-' and the longest run
of decimal digits after it (no digits: zero). Python's divmod is floor division, as euclid's.
"""
import re
import sys

LEADING_INTEGER = re.compile(rb"-?([0-9]*)")


def tokens(stream):
    """Whitespace-delimited tokens, read a line at a time; empty ones once input ends."""
    for line in stream:
        yield from line.split()
    while True:
        yield b""


def parse(token):
    match = LEADING_INTEGER.match(token)
    digits = match.group(1)
    if not digits:
        return 0
    value = int(digits)
    return -value if token.startswith(b"-") else value


def main():
    out = sys.stdout.buffer

    def line(text):
        out.write(text.encode("ascii") + b"\n")
        out.flush()

    line("Please type two integers:")
    source = tokens(sys.stdin.buffer)
    dividend = parse(next(source))
    divisor = parse(next(source))
    line(f"Finding the greatest common denominator of {dividend} and {divisor} "
         "using Euclid's algorithm...")
    while divisor != 0:
        quotient, remainder = divmod(dividend, divisor)
        line(f"{dividend}\t = {quotient} * {divisor} + {remainder}...")
        dividend, divisor = divisor, remainder
    line(f"The answer is {dividend}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
