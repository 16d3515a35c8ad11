// The value API's operators timed beside the same expressions on GMP's mpz_t and Boost's
// int1024_t, at sizes across the whole range, which the specified layer's functions cannot take.
//
// Names read operation/sizes/library, as in compare_bench.cpp, with the operation named after
// what the expression computes: "sum/1022/bigint" is `x + y` on two 1022-bit operands,
// "product/1000x23/gmp" is mpz_mul of a 1000-bit and a 23-bit operand, "quotient/1023/512/boost"
// is `x / y` of a 1023-bit dividend by a 512-bit divisor. Every case runs over a pool of operand
// pairs drawn from fixed seeds (and on its first pair alone, ".../fixed/..."), each library gets
// the same values, and each benchmark checks every result against GMP's before it is timed.
//
// The peers: GMP with mpz_add, mpz_sub, mpz_mul, mpz_tdiv_q (the truncating division that / is)
// and mpz_fdiv_qr (floorDivide) into preallocated results; Boost's int1024_t (1024 bits of
// magnitude and a sign, unchecked) with the same operators as BigInt.
#include <bigint/bigint.h>
#include <support/gmp.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::Boost;
using bigint::bench::Pair;
using bigint::bench::pairPool;
using bigint::bench::registerPooled;
using bigint::bench::toBoost;
using bigint::bench::toMpz;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

/// The three benchmarks of one case over a pool of operand pairs: `operation` is the
/// expression on BigInt and on Boost (operands x and y), `gmp` the same on mpz_t into a
/// result; every result is checked against `expected[i]` first.
template <class Operation, class GmpOperation>
void registerCase(const std::string& name, const std::vector<Pair>& pool,
                  const std::vector<mpz_class>& expected, Operation operation, GmpOperation gmp) {
    auto same = [expected](std::size_t i, const auto& result) {
        return toMpz(result) == expected[i];
    };
    registerPooled<BigInt>(
        name, "bigint", pool,
        [](const Pair& xy) {
            return std::pair<BigInt, BigInt>(fromMpz(xy.first), fromMpz(xy.second));
        },
        [operation](const auto& xy, BigInt& result) { result = operation(xy.first, xy.second); },
        same);
    // The result keeps its room from one operation to the next, as a loop that reuses it has.
    registerPooled<mpz_class>(
        name, "gmp", pool, [](const Pair& xy) { return xy; },
        [gmp](const Pair& xy, mpz_class& result) {
            gmp(result.get_mpz_t(), xy.first.get_mpz_t(), xy.second.get_mpz_t());
        },
        [expected](std::size_t i, const mpz_class& result) { return result == expected[i]; });
    registerPooled<Boost>(
        name, "boost", pool,
        [](const Pair& xy) {
            return std::pair<Boost, Boost>(toBoost(xy.first), toBoost(xy.second));
        },
        [operation](const auto& xy, Boost& result) { result = operation(xy.first, xy.second); },
        same);
}

/// `pool` with each first operand's sign given by `firstSign`, each second's by `secondSign`.
std::vector<Pair> withSigns(std::vector<Pair> pool, int firstSign, int secondSign) {
    for (auto& [a, b] : pool) {
        a *= firstSign;
        b *= secondSign;
    }
    return pool;
}

/// `operation` on each pair of `pool`.
template <class Operation>
std::vector<mpz_class> results(const std::vector<Pair>& pool, Operation operation) {
    std::vector<mpz_class> values;
    for (const auto& [a, b] : pool) {
        values.push_back(operation(a, b));
    }
    return values;
}

const auto plus = [](const auto& x, const auto& y) { return x + y; };
const auto minus = [](const auto& x, const auto& y) { return x - y; };
const auto times = [](const auto& x, const auto& y) { return x * y; };
const auto over = [](const auto& x, const auto& y) { return x / y; };

std::string bits(unsigned a, unsigned b, const char* separator) {
    return "/" + std::to_string(a) + separator + std::to_string(b);
}

void registerSums() {
    // Two positive 1022-bit operands: a 1023-bit sum, the widest there is of two such.
    const std::vector<Pair> positive = pairPool(1022, 1022, 1);
    registerCase("sum/1022", positive, results(positive, plus), plus, mpz_add);
    // Opposite signs at the top of the range.
    const std::vector<Pair> opposite = withSigns(pairPool(1023, 1023, 3), 1, -1);
    registerCase("sum/1023", opposite, results(opposite, plus), plus, mpz_add);
    const std::vector<Pair> top = pairPool(1023, 1023, 5);
    registerCase("difference/1023", top, results(top, minus), minus, mpz_sub);
}

void registerProduct(unsigned bitsA, unsigned bitsB) {
    const std::vector<Pair> pool = pairPool(bitsA, bitsB, 6);
    registerCase("product" + bits(bitsA, bitsB, "x"), pool, results(pool, times), times, mpz_mul);
}

void registerQuotient(unsigned dividendBits, unsigned divisorBits) {
    // A negative divisor: / truncates.
    const std::vector<Pair> pool = withSigns(pairPool(dividendBits, divisorBits, 8), 1, -1);
    registerCase("quotient" + bits(dividendBits, divisorBits, "/"), pool, results(pool, over), over,
                 mpz_tdiv_q);
}

void registerFloorDivide(unsigned dividendBits, unsigned divisorBits) {
    const std::vector<Pair> pool = withSigns(pairPool(dividendBits, divisorBits, 10), -1, 1);
    std::vector<Pair> expected;
    for (const auto& [a, b] : pool) {
        mpz_class q, r;
        mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        expected.emplace_back(q, r);
    }
    const std::string name = "floorDivide" + bits(dividendBits, divisorBits, "/");

    registerPooled<bigint::DivisionResult>(
        name, "bigint", pool,
        [](const Pair& xy) {
            return std::pair<BigInt, BigInt>(fromMpz(xy.first), fromMpz(xy.second));
        },
        [](const auto& xy, bigint::DivisionResult& result) {
            result = bigint::floorDivide(xy.first, xy.second);
        },
        [expected](std::size_t i, const bigint::DivisionResult& result) {
            return toMpz(result.quotient) == expected[i].first &&
                   toMpz(result.remainder) == expected[i].second;
        });
    registerPooled<Pair>(
        name, "gmp", pool, [](const Pair& xy) { return xy; },
        [](const Pair& xy, Pair& qr) {
            mpz_fdiv_qr(qr.first.get_mpz_t(), qr.second.get_mpz_t(), xy.first.get_mpz_t(),
                        xy.second.get_mpz_t());
        },
        [expected](std::size_t i, const Pair& qr) { return qr == expected[i]; });
    // Boost has no floor division: its truncating divide_qr and the correction of a non-zero
    // remainder of the wrong sign, as a user writes it.
    registerPooled<std::pair<Boost, Boost>>(
        name, "boost", pool,
        [](const Pair& xy) {
            return std::pair<Boost, Boost>(toBoost(xy.first), toBoost(xy.second));
        },
        [](const auto& xy, std::pair<Boost, Boost>& result) {
            boost::multiprecision::divide_qr(xy.first, xy.second, result.first, result.second);
            if (result.second != 0 && (result.second < 0) != (xy.second < 0)) {
                --result.first;
                result.second += xy.second;
            }
        },
        [expected](std::size_t i, const std::pair<Boost, Boost>& result) {
            return toMpz(result.first) == expected[i].first &&
                   toMpz(result.second) == expected[i].second;
        });
}

const bool registered = [] {
    registerSums();
    registerProduct(512, 511);
    registerProduct(1000, 23);
    registerQuotient(1023, 512);
    registerQuotient(1023, 1000);
    registerFloorDivide(1023, 512);
    return true;
}();

} // namespace
