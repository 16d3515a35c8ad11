// The value API's text beside GMP and Boost, at the top of the range: toChars of a 1023-bit
// value against mpz_get_str into a buffer and int1024_t's str(), and fromChars of its text
// against mpz_set_str and int1024_t's construction from text.
//
// Names read operation/bits/library, as in compare_bench.cpp: "toChars/1023/gmp". The value is
// positive, of exactly 1023 bits, from a fixed seed; each benchmark checks its result against
// GMP's before it is timed.
#include <bigint/bigint.h>
#include <support/gmp.h>

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;
using Boost = boost::multiprecision::int1024_t;

/// Room for the decimal text of any 1024-bit value: 309 digits and a sign.
constexpr int TEXT_BUFFER_SIZE = 320;

/// A value of exactly `bits` bits, fixed by `seed`.
mpz_class operand(unsigned bits, unsigned long seed) {
    gmp_randclass random(gmp_randinit_mt);
    random.seed(seed * 1000003UL + bits);
    mpz_class top = 1;
    top <<= bits - 1;
    return top + random.get_z_bits(bits - 1);
}

Boost toBoost(const mpz_class& value) {
    return Boost(value.get_str().c_str());
}

void registerRun(const std::string& name, void (*run)(benchmark::State&, const mpz_class&),
                 const mpz_class& value) {
    benchmark::RegisterBenchmark(name.c_str(), run, value)->Unit(benchmark::kNanosecond);
}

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
    registerRun("toChars/1023/bigint", toCharsBigint, value);
    registerRun("toChars/1023/gmp", toCharsGmp, value);
    registerRun("toChars/1023/boost", toCharsBoost, value);
    registerRun("fromChars/1023/bigint", fromCharsBigint, value);
    registerRun("fromChars/1023/gmp", fromCharsGmp, value);
    registerRun("fromChars/1023/boost", fromCharsBoost, value);
    return true;
}();

} // namespace
