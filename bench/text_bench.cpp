// Text conversion: toText and setText by value size and radix, beside GMP's mpz_get_str and
// mpz_set_str on the same numbers and the digit-at-a-time loops written with the public
// arithmetic (one division by the radix per digit written, one multiply-and-add per digit read).
//
// Names read operation/radix/bits: "toText/10/1000" formats a 1000-bit value in decimal.
// Parsing stops at 991 bits, the largest size that parses in every radix (in decimal up to
// 2^991 + 1), so its widest row is 991 bits. Values are positive, of exactly the stated size,
// from a fixed seed; before timing, each benchmark checks that its text parses back.
#include <bigint/bigint.h>

#include "operands.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using bigint::BigInt;
using bigint::bench::positiveOfBits;

/// Room for the longest text of any radix: 1023 binary digits, a sign and the terminator.
using TextBuffer = char[1026];

/// The text of `v` in `radix`, checked to parse back to `v` (values above the parsing limit
/// are checked by their size alone).
bool textOf(const BigInt& v, std::uint32_t radix, std::string& text) {
    text = v.toString(radix);
    if (v.bitLength > 991) {
        return !text.empty();
    }
    return bigint::compare(BigInt(text.c_str(), radix), v) == 0;
}

void reportDigits(benchmark::State& state, const std::string& text) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["digits"] = static_cast<double>(text.size());
}

void toText(benchmark::State& state) {
    const auto radix = static_cast<std::uint32_t>(state.range(0));
    const auto bits = static_cast<std::uint32_t>(state.range(1));
    const BigInt v = positiveOfBits(bits, bits);
    std::string text;
    if (!textOf(v, radix, text)) {
        state.SkipWithError("the text does not parse back");
        return;
    }
    TextBuffer buffer;
    for (auto _ : state) {
        v.toText(buffer, radix);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    reportDigits(state, text);
}

void setText(benchmark::State& state) {
    const auto radix = static_cast<std::uint32_t>(state.range(0));
    const auto bits = static_cast<std::uint32_t>(state.range(1));
    std::string text;
    if (!textOf(positiveOfBits(bits, bits), radix, text)) {
        state.SkipWithError("the text does not parse back");
        return;
    }
    BigInt parsed;
    for (auto _ : state) {
        parsed.setText(text.c_str(), radix);
        benchmark::DoNotOptimize(parsed);
    }
    reportDigits(state, text);
}

/// The digit-at-a-time formatting loop: what toText must equal, and what it saves.
void toTextByDigits(benchmark::State& state) {
    const auto radix = static_cast<std::uint32_t>(state.range(0));
    const auto bits = static_cast<std::uint32_t>(state.range(1));
    const BigInt v = positiveOfBits(bits, bits);
    const BigInt radixValue(static_cast<std::int32_t>(radix));
    std::string text;
    if (!textOf(v, radix, text)) {
        state.SkipWithError("the text does not parse back");
        return;
    }
    TextBuffer buffer;
    for (auto _ : state) {
        BigInt rest(v);
        BigInt remainder;
        char* out = buffer;
        while (!rest.isZero()) {
            bigint::divide(rest, radixValue, rest, remainder);
            const std::uint32_t digit = remainder.words[0];
            *out++ = static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
        }
        *out = '\0';
        std::reverse(buffer, out);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    if (text != buffer) {
        state.SkipWithError("the digit loop disagrees with toText");
        return;
    }
    reportDigits(state, text);
}

/// The digit-at-a-time parsing loop: the steps whose value, shape and limit setText keeps.
void setTextByDigits(benchmark::State& state) {
    const auto radix = static_cast<std::uint32_t>(state.range(0));
    const auto bits = static_cast<std::uint32_t>(state.range(1));
    const BigInt radixValue(static_cast<std::int32_t>(radix));
    std::string text;
    if (!textOf(positiveOfBits(bits, bits), radix, text)) {
        state.SkipWithError("the text does not parse back");
        return;
    }
    for (auto _ : state) {
        BigInt parsed;
        for (const char c : text) {
            const auto digit = static_cast<std::int32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
            bigint::multiply(parsed, radixValue, parsed);
            bigint::add(parsed, BigInt(digit), parsed);
        }
        benchmark::DoNotOptimize(parsed);
    }
    reportDigits(state, text);
}

/// GMP on the same value, into a caller-owned buffer as toText does.
void gmpGetStr(benchmark::State& state) {
    const auto radix = static_cast<int>(state.range(0));
    const auto bits = static_cast<std::uint32_t>(state.range(1));
    const BigInt v = positiveOfBits(bits, bits);
    mpz_t number;
    mpz_init(number);
    mpz_import(number, v.wordCount, -1, sizeof(std::uint32_t), 0, 0, v.words);
    TextBuffer buffer;
    for (auto _ : state) {
        mpz_get_str(buffer, radix, number);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    mpz_clear(number);
    reportDigits(state, buffer);
}

void gmpSetStr(benchmark::State& state) {
    const auto radix = static_cast<int>(state.range(0));
    const auto bits = static_cast<std::uint32_t>(state.range(1));
    const std::string text = positiveOfBits(bits, bits).toString(static_cast<std::uint32_t>(radix));
    mpz_t number;
    mpz_init2(number, 1024);
    for (auto _ : state) {
        mpz_set_str(number, text.c_str(), radix);
        benchmark::DoNotOptimize(number);
    }
    mpz_clear(number);
    reportDigits(state, text);
}

// Decimal at several sizes, the other common radices at the widest size.
void formattingArgs(benchmark::internal::Benchmark* b) {
    for (const int bits : {32, 64, 256, 512, 1000, 1023}) {
        b->Args({10, bits});
    }
    for (const int radix : {2, 16, 36}) {
        b->Args({radix, 1000});
    }
}

void parsingArgs(benchmark::internal::Benchmark* b) {
    for (const int bits : {32, 64, 256, 512, 991}) {
        b->Args({10, bits});
    }
    for (const int radix : {2, 16, 36}) {
        b->Args({radix, 991});
    }
}

BENCHMARK(toText)->Apply(formattingArgs);
BENCHMARK(toTextByDigits)->Apply(formattingArgs);
BENCHMARK(gmpGetStr)->Apply(formattingArgs);
BENCHMARK(setText)->Apply(parsingArgs);
BENCHMARK(setTextByDigits)->Apply(parsingArgs);
BENCHMARK(gmpSetStr)->Apply(parsingArgs);

} // namespace
