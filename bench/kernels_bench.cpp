// The operations that rest on the limb kernels, timed beside GMP on pools of 512 distinct
// operands, so that no data-dependent branch is learnt from one operand repeated:
//
//   kernel/addmul/N, kernel/submul/N  one row of a product or of a division step, N = 4, 8, 16
//                                     limbs; GMP's mpn_addmul_1 and mpn_submul_1 (64-bit limbs)
//   kernel/mul/N                      the schoolbook product of N by N limbs, N = 2, 4, 8, 16;
//                                     GMP's mpn_mul_n
//   kernel/columns/N                  the product by columns, unrolled for N by N limbs,
//                                     N = 2, 4, 5, as the Karatsuba product's parts take it
//   pool/product/512x511              the value API's *
//   pool/multiply/512x480, 256x256
//   pool/quotient/1023/512            the value API's /
//   pool/quotient/1023/1000, pool/divide/1000/896
//   pool/isqrt/1023
//   pool/powMod/1023, 1023even        base, exponent and modulus of 1023 bits
//   pool/gcd/1000, extendedGcd/1000
//
// Each round takes the next operands of the pool. Every result of the library is checked
// against GMP's once, before the timing loop, and a mismatch reports an error instead of a time.
#include <bigint/bigint.h>
#include <bigint/detail/limbs.h>
#include <support/gmp.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <gmpxx.h>

#include <cstdint>
#include <functional>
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

/// Registers the library's and GMP's run of round i = 0, 1, ... of POOL rounds: `ourRound(i)`
/// and `theirRound(result, i)`, which must agree.
void registerRounds(const std::string& name, std::function<BigInt(std::size_t)> ourRound,
                    std::function<void(mpz_class&, std::size_t)> theirRound,
                    benchmark::TimeUnit unit = benchmark::kNanosecond) {
    registerRun(
        "pool/" + name + "/bigint",
        [=](benchmark::State& state) {
            for (std::size_t i = 0; i < POOL; ++i) {
                mpz_class expected;
                theirRound(expected, i);
                if (!checked(state, toMpz(ourRound(i)) == expected)) {
                    return;
                }
            }
            std::size_t i = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(ourRound(i));
                i = (i + 1) % POOL;
            }
        },
        unit);
    registerRun(
        "pool/" + name + "/gmp",
        [=](benchmark::State& state) {
            mpz_class result;
            std::size_t i = 0;
            for (auto _ : state) {
                theirRound(result, i);
                benchmark::DoNotOptimize(result.get_mpz_t()->_mp_d);
                i = (i + 1) % POOL;
            }
        },
        unit);
}

/// registerRounds for a binary operation on the pools x and y.
void registerBinary(const std::string& name, const std::vector<mpz_class>& x,
                    const std::vector<mpz_class>& y,
                    BigInt (*ourOperation)(const BigInt&, const BigInt&),
                    void (*theirOperation)(mpz_class&, const mpz_class&, const mpz_class&),
                    benchmark::TimeUnit unit = benchmark::kNanosecond) {
    const std::vector<BigInt> a = asBigInts(x);
    const std::vector<BigInt> b = asBigInts(y);
    registerRounds(
        name, [=](std::size_t i) { return ourOperation(a[i], b[i]); },
        [=](mpz_class& result, std::size_t i) { theirOperation(result, x[i], y[i]); }, unit);
}

#if defined(__SIZEOF_INT128__)
/// One row of multiply-accumulate or multiply-subtract on `n` limbs, the library's kernel and
/// GMP's, over pools of rows and factors.
void registerRow(const std::string& name, std::uint32_t n, bool subtract) {
    using bigint::word::Limb;
    static_assert(sizeof(Limb) == sizeof(mp_limb_t));
    const std::vector<Limb> a = bigint::bench::limbPool(n + 1, 1);
    const std::vector<Limb> factors = bigint::bench::limbPool(n + 1, 2);
    registerRun(
        "kernel/" + name + "/" + std::to_string(n) + "/bigint", [=](benchmark::State& state) {
            std::vector<Limb> out(n);
            std::size_t i = 0;
            for (auto _ : state) {
                const Limb* row = a.data() + i * n;
                const Limb factor = factors[i];
                benchmark::DoNotOptimize(
                    subtract ? bigint::limbs::multiplySubtractLimb(row, n, factor, out.data())
                             : bigint::limbs::multiplyAccumulateLimb(row, n, factor, out.data()));
                benchmark::ClobberMemory();
                i = (i + 1) % POOL;
            }
        });
    registerRun("kernel/" + name + "/" + std::to_string(n) + "/gmp", [=](benchmark::State& state) {
        std::vector<mp_limb_t> out(n);
        std::size_t i = 0;
        for (auto _ : state) {
            const auto* row = reinterpret_cast<const mp_limb_t*>(a.data() + i * n);
            const mp_limb_t factor = factors[i];
            benchmark::DoNotOptimize(subtract ? mpn_submul_1(out.data(), row, n, factor)
                                              : mpn_addmul_1(out.data(), row, n, factor));
            benchmark::ClobberMemory();
            i = (i + 1) % POOL;
        }
    });
}

/// The schoolbook product of two pools of n-limb factors, the library's and GMP's, and, for n
/// up to COLUMNS_MAX_LIMBS, the library's product by columns.
void registerSchoolbook(std::uint32_t n) {
    using bigint::word::Limb;
    const std::vector<Limb> a = bigint::bench::limbPool(n, 3);
    const std::vector<Limb> b = bigint::bench::limbPool(n, 4);
    const std::string name = "kernel/mul/" + std::to_string(n);
    registerRun(name + "/bigint", [=](benchmark::State& state) {
        std::vector<Limb> out(2 * n);
        std::size_t i = 0;
        for (auto _ : state) {
            bigint::limbs::multiplySchoolbook(a.data() + i * n, n, b.data() + i * n, n, out.data());
            benchmark::ClobberMemory();
            i = (i + 1) % POOL;
        }
    });
    if (n <= bigint::limbs::COLUMNS_MAX_LIMBS) {
        registerRun("kernel/columns/" + std::to_string(n) + "/bigint",
                    [=](benchmark::State& state) {
                        std::vector<Limb> out(2 * n);
                        std::size_t i = 0;
                        for (auto _ : state) {
                            bigint::limbs::multiplyBaseCase(a.data() + i * n, n, b.data() + i * n,
                                                            n, out.data());
                            benchmark::ClobberMemory();
                            i = (i + 1) % POOL;
                        }
                    });
    }
    registerRun(name + "/gmp", [=](benchmark::State& state) {
        std::vector<mp_limb_t> out(2 * n);
        std::size_t i = 0;
        for (auto _ : state) {
            mpn_mul_n(out.data(), reinterpret_cast<const mp_limb_t*>(a.data() + i * n),
                      reinterpret_cast<const mp_limb_t*>(b.data() + i * n), n);
            benchmark::ClobberMemory();
            i = (i + 1) % POOL;
        }
    });
}
#endif

int registerAll() {
#if defined(__SIZEOF_INT128__)
    for (std::uint32_t n : {4U, 8U, 16U}) {
        registerRow("addmul", n, false);
        registerRow("submul", n, true);
    }
    for (std::uint32_t n : {2U, 4U, 5U, 8U, 16U}) {
        registerSchoolbook(n);
    }
#endif
    auto product = [](const BigInt& a, const BigInt& b) { return a * b; };
    auto gmpProduct = [](mpz_class& r, const mpz_class& a, const mpz_class& b) { r = a * b; };
    registerBinary("product/512x511", pool(512, 1), pool(511, 2), product, gmpProduct);
    registerBinary("multiply/512x480", pool(512, 3), pool(480, 4), product, gmpProduct);
    registerBinary("multiply/256x256", pool(256, 5), pool(256, 6), product, gmpProduct);

    auto quotient = [](const BigInt& a, const BigInt& b) { return a / b; };
    auto gmpQuotient = [](mpz_class& r, const mpz_class& a, const mpz_class& b) { r = a / b; };
    registerBinary("quotient/1023/512", pool(1023, 7), pool(512, 8), quotient, gmpQuotient);
    registerBinary("quotient/1023/1000", pool(1023, 9), pool(1000, 10), quotient, gmpQuotient);
    registerBinary("divide/1000/896", pool(1000, 11), pool(896, 12), quotient, gmpQuotient);

    registerBinary(
        "isqrt/1023", pool(1023, 13), pool(1023, 14), // the second operand unused
        [](const BigInt& a, const BigInt&) { return bigint::isqrt(a); },
        [](mpz_class& r, const mpz_class& a, const mpz_class&) { r = sqrt(a); });

    for (const bool odd : {true, false}) {
        std::vector<mpz_class> moduli = pool(1023, odd ? 15 : 16);
        for (mpz_class& m : moduli) {
            if ((m % 2 == 1) != odd) {
                m += 1; // still of 1023 bits: the top bit alone is fixed
            }
        }
        const std::vector<mpz_class> bases = pool(1023, 17);
        const std::vector<mpz_class> exponents = pool(1023, 18);
        const std::vector<BigInt> b = asBigInts(bases);
        const std::vector<BigInt> e = asBigInts(exponents);
        const std::vector<BigInt> m = asBigInts(moduli);
        registerRounds(
            odd ? "powMod/1023" : "powMod/1023even",
            [=](std::size_t i) { return bigint::powMod(b[i], e[i], m[i]); },
            [=](mpz_class& result, std::size_t i) {
                mpz_powm(result.get_mpz_t(), bases[i].get_mpz_t(), exponents[i].get_mpz_t(),
                         moduli[i].get_mpz_t());
            },
            benchmark::kMicrosecond);
    }

    registerBinary(
        "gcd/1000", pool(1000, 19), pool(1000, 20),
        [](const BigInt& a, const BigInt& b) { return bigint::gcd(a, b); },
        [](mpz_class& r, const mpz_class& a, const mpz_class& b) {
            mpz_gcd(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        });
    registerBinary(
        "extendedGcd/1000", pool(1000, 21), pool(1000, 22),
        [](const BigInt& a, const BigInt& b) { return bigint::extendedGcd(a, b).x; },
        [](mpz_class& r, const mpz_class& a, const mpz_class& b) {
            mpz_class g;
            mpz_class t;
            mpz_gcdext(g.get_mpz_t(), r.get_mpz_t(), t.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        });
    return 0;
}

const int registered = registerAll();

} // namespace
