// The value API's text beside GMP and Boost, at the top of the range: toChars of a 1023-bit
// value against mpz_get_str into a buffer and int1024_t's str(), and fromChars of its text
// against mpz_set_str and int1024_t's construction from text.
//
// Names read operation/bits/library, as in compare_bench.cpp: "toChars/1023/gmp". The value is
// positive, of exactly 1023 bits, from a fixed seed; each benchmark checks its result against
// GMP's before it is timed.
#include <bigint/bigint.h>
#include <support/gmp.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::Boost;
using bigint::bench::operand;
using bigint::bench::registerRun;
using bigint::bench::toBoost;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

/// Room for the decimal text of any 1024-bit value: 309 digits and a sign.
constexpr int TEXT_BUFFER_SIZE = 320;

// --- toChars ----------------------------------------------------------------------------------

void toCharsBigint(benchmark::State& state, const mpz_class& v) {
    const BigInt value = fromMpz(v);
    char buffer[TEXT_BUFFER_SIZE];
    const auto [end, error] = bigint::toChars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc{} || std::string(buffer, end) != v.get_str()) {
        state.SkipWithError("text differs from GMP's");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bigint::toChars(buffer, buffer + sizeof buffer, value));
        benchmark::ClobberMemory();
    }
}

void toCharsGmp(benchmark::State& state, const mpz_class& v) {
    const mpz_class value = v;
    char buffer[TEXT_BUFFER_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(mpz_get_str(buffer, 10, value.get_mpz_t()));
        benchmark::ClobberMemory();
    }
}

void toCharsBoost(benchmark::State& state, const mpz_class& v) {
    Boost value = toBoost(v);
    if (value.str() != v.get_str()) {
        state.SkipWithError("text differs from GMP's");
        return;
    }
    std::string result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        result = value.str();
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
}

// --- fromChars --------------------------------------------------------------------------------

void fromCharsBigint(benchmark::State& state, const mpz_class& v) {
    const std::string text = v.get_str();
    BigInt value;
    const auto [end, error] = bigint::fromChars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || toMpz(value) != v) {
        state.SkipWithError("value differs from GMP's");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(bigint::fromChars(text.data(), text.data() + text.size(), value));
        benchmark::DoNotOptimize(value);
    }
}

void fromCharsGmp(benchmark::State& state, const mpz_class& v) {
    const std::string text = v.get_str();
    mpz_class value = v;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        mpz_set_str(value.get_mpz_t(), text.c_str(), 10);
        benchmark::DoNotOptimize(value.get_mpz_t()->_mp_d);
    }
}

void fromCharsBoost(benchmark::State& state, const mpz_class& v) {
    const std::string text = v.get_str();
    Boost value;
    if (Boost(text.c_str()).str() != text) {
        state.SkipWithError("value differs from GMP's");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        value = Boost(text.c_str());
        benchmark::DoNotOptimize(value);
    }
}

const bool registered = [] {
    const mpz_class value = operand(1023, 9);
    const std::pair<const char*, void (*)(benchmark::State&, const mpz_class&)> runs[] = {
        {"toChars/1023/bigint", toCharsBigint}, {"toChars/1023/gmp", toCharsGmp},
        {"toChars/1023/boost", toCharsBoost},   {"fromChars/1023/bigint", fromCharsBigint},
        {"fromChars/1023/gmp", fromCharsGmp},   {"fromChars/1023/boost", fromCharsBoost},
    };
    for (const auto& [name, run] : runs) {
        registerRun(name, [run, value](benchmark::State& state) { run(state, value); });
    }
    return true;
}();

} // namespace
