// Number theory of the value API timed beside GMP's mpz_t and Boost's int1024_t, with the
// names of compare_bench.cpp (operation/sizes/library):
//
//   powMod/1023       base^exponent mod modulus, all three of 1023 bits, the modulus odd
//                     (Montgomery's residues); GMP's mpz_powm, Boost's powm
//   powMod/1023even   the same with an even modulus (reduction by division)
//   gcd/1000          two 1000-bit values; GMP's mpz_gcd, Boost's gcd
//   extendedGcd/1000  the gcd and both coefficients; GMP's mpz_gcdext, and for Boost the
//                     textbook extended Euclid on int1024_t, which has none of its own
//
// Operands are positive, of exactly the stated size, drawn from fixed seeds. Each benchmark
// checks its library's result against GMP's once before the timing loop, and reports an error
// instead of a time if it differs.
#include <bigint/bigint.h>
#include <support/gmp.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <boost/multiprecision/integer.hpp>
#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::Boost;
using bigint::bench::checked;
using bigint::bench::operand;
using bigint::bench::registerRun;
using bigint::bench::toBoost;
using bigint::bench::toMpz;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

// --- powMod -----------------------------------------------------------------------------

void registerPowMod(unsigned bits, bool oddModulus) {
    const mpz_class base = operand(bits, 1);
    const mpz_class exponent = operand(bits, 2);
    mpz_class modulus = operand(bits, 3);
    if ((modulus % 2 == 1) != oddModulus) {
        modulus += 1; // still of `bits` bits, as the seed's value is not 2^bits - 1
    }
    mpz_class expected;
    mpz_powm(expected.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
    const std::string size = "/" + std::to_string(bits) + (oddModulus ? "" : "even");

    registerRun(
        "powMod" + size + "/bigint",
        [=](benchmark::State& state) {
            const BigInt b = fromMpz(base), e = fromMpz(exponent), m = fromMpz(modulus);
            if (!checked(state, toMpz(bigint::powMod(b, e, m)) == expected)) {
                return;
            }
            for (auto _ : state) {
                benchmark::DoNotOptimize(bigint::powMod(b, e, m));
            }
        },
        benchmark::kMicrosecond);
    registerRun(
        "powMod" + size + "/gmp",
        [=](benchmark::State& state) {
            mpz_class result;
            for (auto _ : state) {
                mpz_powm(result.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(),
                         modulus.get_mpz_t());
                benchmark::DoNotOptimize(result.get_mpz_t()->_mp_d);
            }
        },
        benchmark::kMicrosecond);
    registerRun(
        "powMod" + size + "/boost",
        [=](benchmark::State& state) {
            const Boost b = toBoost(base), e = toBoost(exponent), m = toBoost(modulus);
            if (!checked(state, toMpz(boost::multiprecision::powm(b, e, m)) == expected)) {
                return;
            }
            for (auto _ : state) {
                benchmark::DoNotOptimize(boost::multiprecision::powm(b, e, m));
            }
        },
        benchmark::kMicrosecond);
}

// --- gcd and extendedGcd ----------------------------------------------------------------

void registerGcd(unsigned bits) {
    const mpz_class a = operand(bits, 4);
    const mpz_class b = operand(bits, 5);
    mpz_class g, s, t;
    mpz_gcdext(g.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    const std::string size = "/" + std::to_string(bits);

    registerRun("gcd" + size + "/bigint", [=](benchmark::State& state) {
        const BigInt x = fromMpz(a), y = fromMpz(b);
        if (!checked(state, toMpz(bigint::gcd(x, y)) == g)) {
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(bigint::gcd(x, y));
        }
    });
    registerRun("gcd" + size + "/gmp", [=](benchmark::State& state) {
        mpz_class result;
        for (auto _ : state) {
            mpz_gcd(result.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
            benchmark::DoNotOptimize(result.get_mpz_t()->_mp_d);
        }
    });
    registerRun("gcd" + size + "/boost", [=](benchmark::State& state) {
        const Boost x = toBoost(a), y = toBoost(b);
        if (!checked(state, toMpz(boost::multiprecision::gcd(x, y)) == g)) {
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(boost::multiprecision::gcd(x, y));
        }
    });

    registerRun("extendedGcd" + size + "/bigint", [=](benchmark::State& state) {
        const BigInt x = fromMpz(a), y = fromMpz(b);
        const bigint::ExtendedGcd r = bigint::extendedGcd(x, y);
        if (!checked(state, toMpz(r.gcd) == g && toMpz(r.x) == s && toMpz(r.y) == t)) {
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(bigint::extendedGcd(x, y));
        }
    });
    registerRun("extendedGcd" + size + "/gmp", [=](benchmark::State& state) {
        mpz_class rg, rs, rt;
        for (auto _ : state) {
            mpz_gcdext(rg.get_mpz_t(), rs.get_mpz_t(), rt.get_mpz_t(), a.get_mpz_t(),
                       b.get_mpz_t());
            benchmark::DoNotOptimize(rg.get_mpz_t()->_mp_d);
            benchmark::DoNotOptimize(rs.get_mpz_t()->_mp_d);
            benchmark::DoNotOptimize(rt.get_mpz_t()->_mp_d);
        }
    });
    registerRun("extendedGcd" + size + "/boost", [=](benchmark::State& state) {
        // (r0, r1) runs through the remainders; s and t are the coefficients of a and b.
        auto extended = [](const Boost& x, const Boost& y) {
            Boost r0 = x, r1 = y, s0 = 1, s1 = 0, t0 = 0, t1 = 1, q, r;
            while (r1 != 0) {
                boost::multiprecision::divide_qr(r0, r1, q, r);
                r0 = std::move(r1);
                r1 = std::move(r);
                s0 = std::exchange(s1, s0 - q * s1);
                t0 = std::exchange(t1, t0 - q * t1);
            }
            return std::array<Boost, 3>{r0, s0, t0};
        };
        const Boost x = toBoost(a), y = toBoost(b);
        // Its coefficients are the textbook's, not GMP's: checked by a x + b y = g.
        const auto r = extended(x, y);
        if (!checked(state, toMpz(r[0]) == g && a * toMpz(r[1]) + b * toMpz(r[2]) == g)) {
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(extended(x, y));
        }
    });
}

const bool registered = [] {
    registerPowMod(1023, true);
    registerPowMod(1023, false);
    registerGcd(1000);
    return true;
}();

} // namespace
