// What the comparison benchmarks share: operands drawn as GMP values, their Boost twins, and
// the registration and checking of a run. Every library gets the same operand values, and each
// benchmark checks its result against GMP's before it is timed.
//
// A benchmark that reuses one operand lets the branch predictor learn every data-dependent
// branch of the operation (a quotient digit's correction, a carry that ripples, a chunk
// divisor's adjustment), which flatters whichever library has more of them. So each case runs
// over a pool of POOL_SIZE distinct operands, taken in turn, more than the predictor's history
// can hold; the same case on the pool's first operand alone is registered beside it, under
// "operation/sizes/fixed/library", so that what the reuse hides stays visible.
#pragma once

#include <support/gmp.h>

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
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

/// How many distinct operands each case cycles through.
inline constexpr std::size_t POOL_SIZE = 512;

/// POOL_SIZE distinct positive values of exactly `bits` bits (at least 10, so that there are
/// enough of them), fixed by `seed`.
inline std::vector<mpz_class> operandPool(unsigned bits, unsigned long seed) {
    assert(bits >= 10);
    std::vector<mpz_class> pool;
    std::set<mpz_class> seen;
    for (unsigned long draw = 0; pool.size() < POOL_SIZE; ++draw) {
        mpz_class value = operand(bits, seed * 100003UL + draw);
        if (seen.insert(value).second) {
            pool.push_back(std::move(value));
        }
    }
    return pool;
}

/// The same values as BigInts.
inline std::vector<BigInt> asBigInts(const std::vector<mpz_class>& values) {
    std::vector<BigInt> result;
    for (const mpz_class& value : values) {
        result.push_back(testing::fromMpz(value));
    }
    return result;
}

/// POOL_SIZE numbers of `limbs` 64-bit limbs each, one after another, fixed by `seed`: the
/// operands of the kernels' benchmarks, which take limb arrays.
inline std::vector<std::uint64_t> limbPool(std::uint32_t limbs, std::uint64_t seed) {
    std::vector<std::uint64_t> pool(POOL_SIZE * limbs);
    for (std::uint64_t& limb : pool) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        limb = seed ^ (seed >> 29);
    }
    return pool;
}

/// POOL_SIZE distinct positive values of exactly `digits` decimal digits (at least 4), fixed by
/// `seed`.
inline std::vector<mpz_class> decimalPool(unsigned digits, unsigned long seed) {
    assert(digits >= 4);
    gmp_randclass random(gmp_randinit_mt);
    random.seed(seed * 1000003UL + digits);
    mpz_class lowest;
    mpz_ui_pow_ui(lowest.get_mpz_t(), 10, digits - 1);
    const mpz_class span = 9 * lowest;
    std::vector<mpz_class> pool;
    std::set<mpz_class> seen;
    while (pool.size() < POOL_SIZE) {
        mpz_class value = lowest + random.get_z_range(span);
        if (seen.insert(value).second) {
            pool.push_back(std::move(value));
        }
    }
    return pool;
}

using Pair = std::pair<mpz_class, mpz_class>;

/// POOL_SIZE pairs of operands of `bitsA` and `bitsB` bits, each first operand distinct, every
/// pair accepted by `accept`; drawn from `seed` onwards.
template <class Accept>
inline std::vector<Pair> pairPool(unsigned bitsA, unsigned bitsB, unsigned long seed,
                                  Accept accept) {
    std::vector<Pair> pairs;
    std::set<mpz_class> seen;
    for (unsigned long draw = 0; pairs.size() < POOL_SIZE; draw += 2) {
        Pair pair{operand(bitsA, seed * 100003UL + draw),
                  operand(bitsB, seed * 100003UL + draw + 1)};
        if (accept(pair) && seen.insert(pair.first).second) {
            pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

inline std::vector<Pair> pairPool(unsigned bitsA, unsigned bitsB, unsigned long seed) {
    return pairPool(bitsA, bitsB, seed, [](const Pair&) { return true; });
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

/// `correct`, after marking the benchmark failed when it is false.
inline bool checked(benchmark::State& state, bool correct) {
    if (!correct) {
        state.SkipWithError("result differs from GMP's");
    }
    return correct;
}

/// Registers `run` under "operation/sizes/library", timed in `unit`.
inline void registerRun(const std::string& name, std::function<void(benchmark::State&)> run,
                        benchmark::TimeUnit unit = benchmark::kNanosecond) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))->Unit(unit);
}

/// Registers "name/library" (the pool) and, for a pool of more than one, "name/fixed/library"
/// (its first operand alone): each times `run(operand, result)` over its operands in turn.
/// Before the first timing, every operand's result must pass `correct(index, result)`, or the
/// benchmark reports an error. `toLibrary(value)` turns each of the pool's GMP operands into the
/// library's operand.
template <class Result, class MpzOperand, class ToLibrary, class Run, class Check>
void registerPooled(const std::string& name, const std::string& library,
                    const std::vector<MpzOperand>& pool, ToLibrary toLibrary, Run run,
                    Check correct, benchmark::TimeUnit unit = benchmark::kNanosecond) {
    using Operand = std::remove_cvref_t<decltype(toLibrary(pool[0]))>;
    std::vector<Operand> operands;
    operands.reserve(pool.size());
    for (const MpzOperand& value : pool) {
        operands.push_back(toLibrary(value));
    }
    auto registerOver = [&](const std::string& fullName, std::vector<Operand> taken) {
        auto checkedAlready = std::make_shared<bool>(false);
        registerRun(
            fullName,
            [operands = std::move(taken), run, correct, checkedAlready](benchmark::State& state) {
                Result result{};
                if (!*checkedAlready) {
                    for (std::size_t i = 0; i < operands.size(); ++i) {
                        run(operands[i], result);
                        if (!correct(i, result)) {
                            state.SkipWithError("result differs from GMP's");
                            return;
                        }
                    }
                    *checkedAlready = true;
                }
                std::size_t i = 0;
                for (auto _ : state) {
                    run(operands[i], result);
                    benchmark::DoNotOptimize(result);
                    benchmark::ClobberMemory();
                    i = i + 1 == operands.size() ? 0 : i + 1;
                }
            },
            unit);
    };
    if (operands.size() > 1) {
        registerOver(name + "/fixed/" + library, {operands[0]});
    }
    registerOver(name + "/" + library, std::move(operands));
}

} // namespace bigint::bench
