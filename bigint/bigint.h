// bigint: a fixed-capacity signed integer of 1024 bits whose own code never allocates.
//
// Values, temporaries and scratch all live in BigInt objects and local arrays, off the heap.
// The one allocation on the library's account is the C++ run-time's: raising a fault
// (fault.h) throws an exception, whose object the run-time allocates as it does for every
// throw. (toString returns a std::string, which allocates as strings do.)
//
// Two layers stand on the same struct and the same word kernels. The specified layer
// (integer.h) is a set of calls with exact shapes and capacity rules: add, subtract, multiply,
// divide and the text functions write into results that the caller supplies, keep the word
// counts their methods leave, and refuse operands that need all 32 words. The value API
// (operators.h, numeric.h, chars.h and the rest below) makes BigInt an integer in the C++
// manner: operators and conversions, exact over the whole range -2^1023 .. 2^1023 - 1, with
// results in the fewest words. Use the value API for computing; use the specified layer where
// its shapes and limits are what you need (the euclid program does).
//
// The value API's arithmetic, comparisons, abs, gcd, pow and isqrt are constexpr: in a constant
// expression the kernels' portable loops run where a program at run time takes the assembly,
// and a result outside the range or a zero divisor is a compile error. Their definitions, with
// the kernels, are in the headers of bigint/detail/, which are the library's own.
//
// This header includes all of them:
//
//   integer.h       the type, its representation and the specified layer's calls, its
//                   conversions, std::hash and std::numeric_limits
//   fault.h         capacity overflow, division by zero and the fault handler
//   operators.h     the value API's operators, comparisons and floor division
//   numeric.h       number theory: gcd, lcm, extendedGcd, pow, powMod, inverseMod, isqrt
//   chars.h         text: toChars, fromChars, the stream operators, the _big literal
//   modular.h       mulMod, mulDiv and bitWidth, exact past the range
//   primes.h        isProbablePrime (Baillie-PSW) and nextPrime
//   random.h        randomBits and randomBelow over any uniform random bit generator
//   format.h        std::formatter, where the standard library has <format>
//
// bigint/fmt.h, fmt::formatter for the fmt library, is included on its own.
#pragma once

#include <bigint/chars.h>
#include <bigint/fault.h>
#include <bigint/format.h>
#include <bigint/integer.h>
#include <bigint/modular.h>
#include <bigint/numeric.h>
#include <bigint/operators.h>
#include <bigint/primes.h>
#include <bigint/random.h>
