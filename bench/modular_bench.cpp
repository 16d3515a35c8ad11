// Products past the range and primality, timed beside GMP, with the names of compare_bench.cpp
// (operation/sizes/library):
//
//   mulMod/1023        a * b mod m, a and b below m, m of 1023 bits; GMP's mpz_mul + mpz_mod
//   mulMod/512         the same with a 512-bit modulus
//   mulDiv/1000        a * b / c, all three of 1000 bits; GMP's mpz_mul + mpz_tdiv_q
//   isPrime/1023prime  isProbablePrime on 1023-bit primes, the whole Baillie-PSW test;
//                      GMP's mpz_probab_prime_p with 24 repetitions, which since GMP 6.2 is
//                      its Baillie-PSW test and no Miller-Rabin round beside it
//   isPrime/1023odd    the same on random odd 1023-bit numbers, nearly all composite: trial
//                      division and the base-2 test turn them down
//   isPrime/256prime   256-bit primes
//
// Each benchmark cycles through a pool of 512 distinct operands, so that no branch predictor
// or cache learns one value, and checks every result of its pool against GMP's before timing.
#include <bigint/bigint.h>
#include <support/gmp.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::asBigInts;
using bigint::bench::checked;
using bigint::bench::registerRun;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

constexpr std::size_t POOL = bigint::bench::POOL_SIZE;

/// POOL distinct operands of `bits` bits, from the pools of the other comparisons.
std::vector<mpz_class> pool(unsigned bits, unsigned long seed) {
    return bigint::bench::operandPool(bits, seed);
}

// --- mulMod and mulDiv ------------------------------------------------------------------------

/// name/bigint runs `ours` over pools of a, b and c, each result checked against `expected`;
/// name/gmp runs mpz_mul and then `divide` (mpz_mod or mpz_tdiv_q) over the same pools.
template <class Ours, class Expected>
void registerProductThenDivision(const std::string& name, std::vector<mpz_class> a,
                                 std::vector<mpz_class> b, std::vector<mpz_class> c, Ours ours,
                                 Expected expected,
                                 void (*divide)(mpz_ptr, mpz_srcptr, mpz_srcptr)) {
    registerRun(name + "/bigint", [=](benchmark::State& state) {
        const std::vector<BigInt> x = asBigInts(a), y = asBigInts(b), z = asBigInts(c);
        for (std::size_t i = 0; i < POOL; ++i) {
            if (!checked(state, toMpz(ours(x[i], y[i], z[i])) == expected(a[i], b[i], c[i]))) {
                return;
            }
        }
        std::size_t i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(ours(x[i], y[i], z[i]));
            i = (i + 1) % POOL;
        }
    });
    registerRun(name + "/gmp", [=](benchmark::State& state) {
        mpz_class product;
        mpz_class result;
        std::size_t i = 0;
        for (auto _ : state) {
            mpz_mul(product.get_mpz_t(), a[i].get_mpz_t(), b[i].get_mpz_t());
            divide(result.get_mpz_t(), product.get_mpz_t(), c[i].get_mpz_t());
            benchmark::DoNotOptimize(result.get_mpz_t()->_mp_d);
            i = (i + 1) % POOL;
        }
    });
}

void registerMulMod(unsigned bits) {
    registerProductThenDivision(
        "mulMod/" + std::to_string(bits), pool(bits - 1, 2000), pool(bits - 1, 3000),
        pool(bits, 100),
        [](const BigInt& x, const BigInt& y, const BigInt& m) { return bigint::mulMod(x, y, m); },
        [](const mpz_class& x, const mpz_class& y, const mpz_class& m) -> mpz_class {
            return x * y % m;
        },
        mpz_mod);
}

void registerMulDiv(unsigned bits) {
    registerProductThenDivision(
        "mulDiv/" + std::to_string(bits), pool(bits, 4000), pool(bits, 5000), pool(bits, 6000),
        [](const BigInt& x, const BigInt& y, const BigInt& c) { return bigint::mulDiv(x, y, c); },
        [](const mpz_class& x, const mpz_class& y, const mpz_class& c) -> mpz_class {
            return x * y / c;
        },
        mpz_tdiv_q);
}

// --- isProbablePrime --------------------------------------------------------------------------

/// POOL primes of `bits` bits (the next prime above each random value), or random odd values.
std::vector<mpz_class> primalityPool(unsigned bits, bool primes) {
    std::vector<mpz_class> values = pool(bits, primes ? 7000 : 8000);
    for (mpz_class& v : values) {
        if (primes) {
            mpz_nextprime(v.get_mpz_t(), mpz_class(v - 1000000).get_mpz_t());
        } else {
            v |= 1;
        }
    }
    return values;
}

constexpr int GMP_REPETITIONS = 24;

void registerIsPrime(unsigned bits, bool primes) {
    const std::string name = "isPrime/" + std::to_string(bits) + (primes ? "prime" : "odd");
    // The primes take a while to find: made when a run first needs them.
    auto values = [bits, primes] {
        static std::vector<mpz_class> made[2][2];
        std::vector<mpz_class>& v = made[bits > 300][primes];
        if (v.empty()) {
            v = primalityPool(bits, primes);
        }
        return v;
    };
    registerRun(
        name + "/bigint",
        [=](benchmark::State& state) {
            const std::vector<mpz_class> n = values();
            const std::vector<BigInt> x = asBigInts(n);
            for (std::size_t i = 0; i < POOL; ++i) {
                const bool expected = mpz_probab_prime_p(n[i].get_mpz_t(), GMP_REPETITIONS) != 0;
                if (!checked(state, bigint::isProbablePrime(x[i]) == expected)) {
                    return;
                }
            }
            std::size_t i = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(bigint::isProbablePrime(x[i]));
                i = (i + 1) % POOL;
            }
        },
        benchmark::kMicrosecond);
    registerRun(
        name + "/gmp",
        [=](benchmark::State& state) {
            const std::vector<mpz_class> n = values();
            std::size_t i = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(mpz_probab_prime_p(n[i].get_mpz_t(), GMP_REPETITIONS));
                i = (i + 1) % POOL;
            }
        },
        benchmark::kMicrosecond);
}

[[maybe_unused]] const bool registered = [] {
    registerMulMod(1023);
    registerMulMod(512);
    registerMulDiv(1000);
    registerIsPrime(1023, true);
    registerIsPrime(1023, false);
    registerIsPrime(256, true);
    return true;
}();

} // namespace
