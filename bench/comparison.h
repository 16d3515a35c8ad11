// What the comparison benchmarks share: operands drawn as GMP values, their Boost twins, and
// the registration and checking of a run. Every library gets the same operand values, and each
// benchmark checks its result against GMP's before it is timed.
#pragma once

#include <support/gmp.h>

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bigint::bench {

using Boost = boost::multiprecision::int1024_t;

/// A positive value of exactly `bits` bits, fixed by `seed`: the same in every run and under
/// every filter.
inline mpz_class operand(unsigned bits, unsigned long seed) {
    gmp_randclass random(gmp_randinit_mt);
    random.seed(seed * 1000003UL + bits);
    mpz_class top = 1;
    top <<= bits - 1;
    return top + random.get_z_bits(bits - 1);
}

inline Boost toBoost(const mpz_class& value) {
    std::vector<std::uint32_t> words((mpz_sizeinbase(value.get_mpz_t(), 2) + 31) / 32);
    std::size_t count = 0;
    mpz_export(words.data(), &count, -1, sizeof(std::uint32_t), 0, 0, value.get_mpz_t());
    Boost result;
    boost::multiprecision::import_bits(result, words.begin(), words.begin() + count, 32, false);
    return value < 0 ? Boost(-result) : result;
}

inline mpz_class toMpz(const Boost& value) {
    return mpz_class(value.str());
}

/// Registers `run` under "operation/sizes/library", timed in `unit`.
inline void registerRun(const std::string& name, std::function<void(benchmark::State&)> run,
                        benchmark::TimeUnit unit = benchmark::kNanosecond) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))->Unit(unit);
}

/// Skips the benchmark, with an error, when `correct` is false; returns `correct`.
inline bool checked(benchmark::State& state, bool correct) {
    if (!correct) {
        state.SkipWithError("result differs from GMP's");
    }
    return correct;
}

} // namespace bigint::bench
