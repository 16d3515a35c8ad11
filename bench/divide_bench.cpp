// Division: the short division that every printed digit costs, and the long division of the
// Euclid steps whose divisor needs more than one word.
//
// The figures to compare: a short division by a word against the same loop with the hardware's
// 64-by-32-bit divide (what the reciprocal replaces); one division by 10 against a whole
// decimal formatting of the value (about 300 of them, on a shrinking dividend); and the long
// division at divisors of 33, 500 and 990 bits (a word of quotient at a time) against 991 bits,
// which goes one bit at a time because its capacity limit depends on every running remainder.
#include <bigint/bigint.h>

#include "operands.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using bigint::BigInt;
using bigint::bench::positiveOfBits;

/// Times divide(dividend, divisor, quotient, remainder) into two separate results.
void timeDivision(benchmark::State& state, const BigInt& dividend, const BigInt& divisor) {
    BigInt quotient;
    BigInt remainder;
    for (auto _ : state) {
        divide(dividend, divisor, quotient, remainder);
        benchmark::DoNotOptimize(quotient);
        benchmark::DoNotOptimize(remainder);
    }
}

void DivideShortByWord(benchmark::State& state) {
    const BigInt dividend = positiveOfBits(1000, 1);
    timeDivision(state, dividend, positiveOfBits(32, 2));
}
BENCHMARK(DivideShortByWord);

/// The same top-down pass with one hardware division per word: the baseline of the reciprocal.
void DivideShortByWordHardware(benchmark::State& state) {
    const BigInt dividend = positiveOfBits(1000, 1);
    const std::uint64_t divisor = positiveOfBits(32, 2).words[0];
    std::uint32_t quotient[bigint::MAX_WORDS];
    for (auto _ : state) {
        benchmark::DoNotOptimize(dividend.words);
        std::uint64_t carry = 0;
        for (std::uint32_t i = dividend.wordCount; i-- > 0;) {
            const std::uint64_t part = (carry << 32) | dividend.words[i];
            quotient[i] = static_cast<std::uint32_t>(part / divisor);
            carry = part % divisor;
        }
        benchmark::DoNotOptimize(quotient);
        benchmark::DoNotOptimize(carry);
    }
}
BENCHMARK(DivideShortByWordHardware);

void DivideShortBy10(benchmark::State& state) {
    const BigInt dividend = positiveOfBits(1000, 1);
    const BigInt ten = 10;
    BigInt quotient;
    BigInt remainder;
    for (auto _ : state) {
        divide(dividend, ten, quotient, remainder);
        benchmark::DoNotOptimize(quotient);
        benchmark::DoNotOptimize(remainder);
    }
}
BENCHMARK(DivideShortBy10);

/// Decimal formatting's loop: divide by 10 with the quotient written back over the dividend
/// until it is zero. Items are digits.
void DivideBy10UntilZero(benchmark::State& state) {
    const BigInt start = positiveOfBits(1000, 1);
    const BigInt ten = 10;
    std::int64_t digits = 0;
    for (auto _ : state) {
        BigInt value = start;
        BigInt digit;
        while (!value.isZero()) {
            divide(value, ten, value, digit);
            benchmark::DoNotOptimize(digit);
            ++digits;
        }
    }
    state.SetItemsProcessed(digits);
}
BENCHMARK(DivideBy10UntilZero);

void DivideLong(benchmark::State& state) {
    const BigInt dividend = positiveOfBits(1000, 1);
    const auto bits = static_cast<std::uint32_t>(state.range(0));
    if (bits < 991) {
        timeDivision(state, dividend, positiveOfBits(bits, 3));
        return;
    }
    // A 991-bit divisor divides only while the running remainder stays below 992 bits, which
    // 2^990 guarantees (the remainder stays below 2^991); a random one may meet the capacity.
    std::uint32_t powerOfTwo[bigint::MAX_WORDS] = {};
    powerOfTwo[bits / 32] = 1U << (bits - 1) % 32;
    timeDivision(state, dividend, BigInt(powerOfTwo, bits / 32 + 1));
}
BENCHMARK(DivideLong)->ArgName("divisorBits")->Arg(33)->Arg(500)->Arg(990)->Arg(991);

/// A negative dividend over a positive divisor: the magnitudes' division and the three
/// corrections (d - r', q' + 1, the negation).
void DivideLongMixedSigns(benchmark::State& state) {
    BigInt dividend = positiveOfBits(1000, 1);
    dividend.negate();
    timeDivision(state, dividend, positiveOfBits(500, 3));
}
BENCHMARK(DivideLongMixedSigns);

} // namespace
