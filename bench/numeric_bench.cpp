// Number theory of the value API timed beside GMP's mpz_t and Boost's int1024_t, with the
// names of compare_bench.cpp (operation/sizes/library):
//
//   powMod/1023       base^exponent mod modulus, all three of 1023 bits, the modulus odd
//                     (Montgomery's residues); GMP's mpz_powm, Boost's powm
//   powMod/1023even   the same with an even modulus (reduction by division)
//   gcd/1000          two 1000-bit values; GMP's mpz_gcd, Boost's gcd
//   extendedGcd/1000  the gcd and both coefficients; GMP's mpz_gcdext, and for Boost the
//                     textbook extended Euclid on int1024_t, which has none of its own
//   isqrt/1023        the integer square root of a 1023-bit value; GMP's mpz_sqrt, Boost's
//                     sqrt
//
// Operands are positive, of exactly the stated size, a pool of them drawn from fixed seeds (and
// its first alone, ".../fixed/..."). Each benchmark checks every result against GMP's once
// before the timing loop, and reports an error instead of a time if one differs.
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
using bigint::bench::Pair;
using bigint::bench::registerPooled;
using bigint::bench::toBoost;
using bigint::bench::toMpz;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

// --- powMod -----------------------------------------------------------------------------

using Triple = std::array<mpz_class, 3>; // base, exponent, modulus

void registerPowMod(unsigned bits, bool oddModulus) {
    const std::vector<mpz_class> bases = bigint::bench::operandPool(bits, 1);
    const std::vector<mpz_class> exponents = bigint::bench::operandPool(bits, 2);
    std::vector<mpz_class> moduli = bigint::bench::operandPool(bits, 3);
    std::vector<Triple> pool;
    std::vector<mpz_class> expected;
    for (std::size_t i = 0; i < moduli.size(); ++i) {
        mpz_class& modulus = moduli[i];
        if ((modulus % 2 == 1) != oddModulus) {
            modulus += 1; // still of `bits` bits, as a drawn value is below 2^bits - 1
        }
        pool.push_back({bases[i], exponents[i], modulus});
        mpz_class power;
        mpz_powm(power.get_mpz_t(), bases[i].get_mpz_t(), exponents[i].get_mpz_t(),
                 modulus.get_mpz_t());
        expected.push_back(power);
    }
    const std::string name = "powMod/" + std::to_string(bits) + (oddModulus ? "" : "even");
    auto same = [expected](std::size_t i, const auto& result) {
        return toMpz(result) == expected[i];
    };

    registerPooled<BigInt>(
        name, "bigint", pool,
        [](const Triple& t) {
            return std::array<BigInt, 3>{fromMpz(t[0]), fromMpz(t[1]), fromMpz(t[2])};
        },
        [](const std::array<BigInt, 3>& t, BigInt& result) {
            result = bigint::powMod(t[0], t[1], t[2]);
        },
        same, benchmark::kMicrosecond);
    registerPooled<mpz_class>(
        name, "gmp", pool, [](const Triple& t) { return t; },
        [](const Triple& t, mpz_class& result) {
            mpz_powm(result.get_mpz_t(), t[0].get_mpz_t(), t[1].get_mpz_t(), t[2].get_mpz_t());
        },
        [expected](std::size_t i, const mpz_class& result) { return result == expected[i]; },
        benchmark::kMicrosecond);
    registerPooled<Boost>(
        name, "boost", pool,
        [](const Triple& t) {
            return std::array<Boost, 3>{toBoost(t[0]), toBoost(t[1]), toBoost(t[2])};
        },
        [](const std::array<Boost, 3>& t, Boost& result) {
            result = boost::multiprecision::powm(t[0], t[1], t[2]);
        },
        same, benchmark::kMicrosecond);
}

// --- gcd and extendedGcd ----------------------------------------------------------------

std::pair<BigInt, BigInt> bigintPair(const Pair& xy) {
    return {fromMpz(xy.first), fromMpz(xy.second)};
}
std::pair<Boost, Boost> boostPair(const Pair& xy) {
    return {toBoost(xy.first), toBoost(xy.second)};
}

/// The textbook extended Euclid on int1024_t, which has none of its own: (r0, r1) runs through
/// the remainders; s and t are the coefficients of a and b.
std::array<Boost, 3> extendedEuclid(const Boost& a, const Boost& b) {
    Boost r0 = a, r1 = b, s0 = 1, s1 = 0, t0 = 0, t1 = 1, q, r;
    while (r1 != 0) {
        boost::multiprecision::divide_qr(r0, r1, q, r);
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::exchange(s1, s0 - q * s1);
        t0 = std::exchange(t1, t0 - q * t1);
    }
    return {r0, s0, t0};
}

void registerGcd(unsigned bits) {
    const std::vector<Pair> pool = bigint::bench::pairPool(bits, bits, 4);
    std::vector<Triple> expected; // gcd and GMP's coefficients
    for (const auto& [a, b] : pool) {
        Triple gst;
        mpz_gcdext(gst[0].get_mpz_t(), gst[1].get_mpz_t(), gst[2].get_mpz_t(), a.get_mpz_t(),
                   b.get_mpz_t());
        expected.push_back(gst);
    }
    const std::string size = "/" + std::to_string(bits);
    auto sameGcd = [expected](std::size_t i, const auto& g) { return toMpz(g) == expected[i][0]; };

    registerPooled<BigInt>(
        "gcd" + size, "bigint", pool, bigintPair,
        [](const auto& xy, BigInt& g) { g = bigint::gcd(xy.first, xy.second); }, sameGcd);
    registerPooled<mpz_class>(
        "gcd" + size, "gmp", pool, [](const Pair& xy) { return xy; },
        [](const Pair& xy, mpz_class& g) {
            mpz_gcd(g.get_mpz_t(), xy.first.get_mpz_t(), xy.second.get_mpz_t());
        },
        [expected](std::size_t i, const mpz_class& g) { return g == expected[i][0]; });
    registerPooled<Boost>(
        "gcd" + size, "boost", pool, boostPair,
        [](const auto& xy, Boost& g) { g = boost::multiprecision::gcd(xy.first, xy.second); },
        sameGcd);

    registerPooled<bigint::ExtendedGcd>(
        "extendedGcd" + size, "bigint", pool, bigintPair,
        [](const auto& xy, bigint::ExtendedGcd& r) {
            r = bigint::extendedGcd(xy.first, xy.second);
        },
        [expected](std::size_t i, const bigint::ExtendedGcd& r) {
            return toMpz(r.gcd) == expected[i][0] && toMpz(r.x) == expected[i][1] &&
                   toMpz(r.y) == expected[i][2];
        });
    registerPooled<Triple>(
        "extendedGcd" + size, "gmp", pool, [](const Pair& xy) { return xy; },
        [](const Pair& xy, Triple& r) {
            mpz_gcdext(r[0].get_mpz_t(), r[1].get_mpz_t(), r[2].get_mpz_t(), xy.first.get_mpz_t(),
                       xy.second.get_mpz_t());
        },
        [expected](std::size_t i, const Triple& r) { return r == expected[i]; });
    // Its coefficients are the textbook's, not GMP's: checked by a x + b y = g.
    registerPooled<std::array<Boost, 3>>(
        "extendedGcd" + size, "boost", pool, boostPair,
        [](const auto& xy, std::array<Boost, 3>& r) { r = extendedEuclid(xy.first, xy.second); },
        [pool, expected](std::size_t i, const std::array<Boost, 3>& r) {
            return toMpz(r[0]) == expected[i][0] &&
                   pool[i].first * toMpz(r[1]) + pool[i].second * toMpz(r[2]) == expected[i][0];
        });
}

// --- isqrt ------------------------------------------------------------------------------

void registerIsqrt(unsigned bits) {
    const std::vector<mpz_class> pool = bigint::bench::operandPool(bits, 6);
    std::vector<mpz_class> roots;
    for (const mpz_class& value : pool) {
        mpz_class root;
        mpz_sqrt(root.get_mpz_t(), value.get_mpz_t());
        roots.push_back(root);
    }
    const std::string name = "isqrt/" + std::to_string(bits);
    auto same = [roots](std::size_t i, const auto& root) { return toMpz(root) == roots[i]; };

    registerPooled<BigInt>(
        name, "bigint", pool, [](const mpz_class& v) { return fromMpz(v); },
        [](const BigInt& value, BigInt& root) { root = bigint::isqrt(value); }, same);
    registerPooled<mpz_class>(
        name, "gmp", pool, [](const mpz_class& v) { return v; },
        [](const mpz_class& value, mpz_class& root) {
            mpz_sqrt(root.get_mpz_t(), value.get_mpz_t());
        },
        [roots](std::size_t i, const mpz_class& root) { return root == roots[i]; });
    registerPooled<Boost>(
        name, "boost", pool, [](const mpz_class& v) { return toBoost(v); },
        [](const Boost& value, Boost& root) { root = boost::multiprecision::sqrt(value); }, same);
}

const bool registered = [] {
    registerPowMod(1023, true);
    registerPowMod(1023, false);
    registerGcd(1000);
    registerIsqrt(1023);
    return true;
}();

} // namespace
