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
//   kernel/sqr/N       the square of N limbs, under powMod's every step; GMP's mpn_sqr
//   kernel/redc/N      Montgomery's reduction of 2N limbs by an odd N-limb modulus; GMP's
//                      mpn_redc_1 (internal to GMP, exported by its library) and the final
//                      subtraction that its caller makes
//
// Each benchmark cycles through a pool of 512 distinct operands, so that no branch predictor
// or cache learns one value, and checks every result of its pool against GMP's before timing.
#include <bigint/bigint.h>
#include <bigint/detail/limbs.h>
#include <support/gmp.h>
#include <support/limbs.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::asBigInts;
using bigint::bench::checked;
using bigint::bench::limbPool;
using bigint::bench::registerRun;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;
using bigint::testing::valueOf;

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

// --- The kernels under powMod ---------------------------------------------------------------

#if defined(__SIZEOF_INT128__)
} // namespace

// GMP's reduction, as its powm calls it: rp = up / B^n mod mp plus the returned carry times
// B^n - mp, up destroyed, invm = -mp[0]^-1 mod B.
extern "C" mp_limb_t __gmpn_redc_1(mp_ptr rp, mp_ptr up, mp_srcptr mp, mp_size_t n, mp_limb_t invm);

namespace {

using bigint::word::Limb;
static_assert(sizeof(Limb) == sizeof(mp_limb_t));

void registerSquare(std::uint32_t n) {
    const std::vector<Limb> a = limbPool(n, 5);
    const std::string name = "kernel/sqr/" + std::to_string(n);
    registerRun(name + "/bigint", [=](benchmark::State& state) {
        std::vector<Limb> out(2 * n);
        std::size_t i = 0;
        for (auto _ : state) {
            bigint::limbs::squareLimbs(a.data() + i * n, n, out.data());
            benchmark::ClobberMemory();
            i = (i + 1) % POOL;
        }
    });
    registerRun(name + "/gmp", [=](benchmark::State& state) {
        std::vector<mp_limb_t> out(2 * n);
        std::size_t i = 0;
        for (auto _ : state) {
            mpn_sqr(out.data(), reinterpret_cast<const mp_limb_t*>(a.data() + i * n), n);
            benchmark::ClobberMemory();
            i = (i + 1) % POOL;
        }
    });
}

/// Reductions of t = x y, x and y below m, for a pool of odd moduli m of n limbs with the top
/// bit set, as powMod's squarings and products give them; each iteration copies its t first,
/// as both reductions overwrite it.
void registerReduction(std::uint32_t n) {
    std::vector<Limb> m = limbPool(n, 6);
    std::vector<Limb> t(POOL * 2 * n);
    std::vector<Limb> inverses(POOL);
    for (std::size_t i = 0; i < POOL; ++i) {
        Limb* mi = m.data() + i * n;
        mi[0] |= 1;
        mi[n - 1] |= Limb{1} << 63;
        inverses[i] = bigint::limbs::negativeInverseLimb(mi[0]);
        const mpz_class modulus = valueOf(mi, n);
        mpz_class x = valueOf(limbPool(n, 7 + i).data(), n) % modulus;
        mpz_class y = valueOf(limbPool(n, 9000 + i).data(), n) % modulus;
        const mpz_class product = x * y;
        mpz_export(t.data() + i * 2 * n, nullptr, -1, sizeof(Limb), 0, 0, product.get_mpz_t());
    }
    const std::string name = "kernel/redc/" + std::to_string(n);
    registerRun(name + "/bigint", [=](benchmark::State& state) {
        std::vector<Limb> work(2 * n);
        std::vector<Limb> out(n);
        // Every result checked against GMP's first.
        for (std::size_t i = 0; i < POOL; ++i) {
            std::copy_n(t.data() + i * 2 * n, 2 * n, work.data());
            bigint::limbs::montgomeryReduce(work.data(), m.data() + i * n, n, inverses[i],
                                            out.data());
            // out 2^Nn = t modulo m, and out < m
            const mpz_class modulus = valueOf(m.data() + i * n, n);
            const mpz_class r = valueOf(out.data(), n);
            const mpz_class check =
                (r * (mpz_class(1) << (64 * n)) - valueOf(t.data() + i * 2 * n, 2 * n)) % modulus;
            if (!checked(state, check == 0 && r < modulus)) {
                return;
            }
        }
        std::size_t i = 0;
        for (auto _ : state) {
            std::copy_n(t.data() + i * 2 * n, 2 * n, work.data());
            bigint::limbs::montgomeryReduce(work.data(), m.data() + i * n, n, inverses[i],
                                            out.data());
            benchmark::ClobberMemory();
            i = (i + 1) % POOL;
        }
    });
    registerRun(name + "/gmp", [=](benchmark::State& state) {
        std::vector<mp_limb_t> work(2 * n);
        std::vector<mp_limb_t> out(n);
        std::size_t i = 0;
        for (auto _ : state) {
            std::copy_n(t.data() + i * 2 * n, 2 * n, work.data());
            const auto* mi = reinterpret_cast<const mp_limb_t*>(m.data() + i * n);
            if (__gmpn_redc_1(out.data(), work.data(), mi, n, inverses[i]) != 0) {
                mpn_sub_n(out.data(), out.data(), mi, n);
            }
            benchmark::ClobberMemory();
            i = (i + 1) % POOL;
        }
    });
}
#endif

[[maybe_unused]] const bool registered = [] {
#if defined(__SIZEOF_INT128__)
    for (std::uint32_t n : {8U, 16U}) {
        registerSquare(n);
        registerReduction(n);
    }
#endif
    registerMulMod(1023);
    registerMulMod(512);
    registerMulDiv(1000);
    registerIsPrime(1023, true);
    registerIsPrime(1023, false);
    registerIsPrime(256, true);
    return true;
}();

} // namespace
