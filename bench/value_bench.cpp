// The value API's operators timed beside the same expressions on GMP's mpz_t and Boost's
// int1024_t, at sizes across the whole range, which the specified layer's functions cannot take.
//
// Names read operation/sizes/library, as in compare_bench.cpp, with the operation named after
// what the expression computes: "sum/1022/bigint" is `x + y` on two 1022-bit operands,
// "product/1000x23/gmp" is mpz_mul of a 1000-bit and a 23-bit operand, "quotient/1023/512/boost"
// is `x / y` of a 1023-bit dividend by a 512-bit divisor. Every operand is drawn from a fixed
// seed, each library gets the same values, and each benchmark checks its result against GMP's
// before it is timed.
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
using bigint::bench::operand;
using bigint::bench::toBoost;
using bigint::bench::toMpz;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

/// The three benchmarks of one case: `operation` is the expression on BigInt and on Boost
/// (operands x and y), `gmp` the same on mpz_t into a result; all are checked against
/// `expected` first.
template <class Operation, class GmpOperation>
void registerCase(const std::string& name, const mpz_class& a, const mpz_class& b,
                  const mpz_class& expected, Operation operation, GmpOperation gmp) {
    benchmark::RegisterBenchmark((name + "/bigint").c_str(), [=](benchmark::State& state) {
        const BigInt x = fromMpz(a);
        const BigInt y = fromMpz(b);
        if (toMpz(operation(x, y)) != expected) {
            state.SkipWithError("result differs from GMP's");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(&x);
            benchmark::DoNotOptimize(&y);
            BigInt result = operation(x, y);
            benchmark::DoNotOptimize(result);
        }
    });
    benchmark::RegisterBenchmark((name + "/gmp").c_str(), [=](benchmark::State& state) {
        const mpz_class x = a;
        const mpz_class y = b;
        mpz_class result = expected; // room for the result, as a loop that reuses it has
        for (auto _ : state) {
            gmp(result.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            benchmark::DoNotOptimize(result.get_mpz_t()->_mp_d);
            benchmark::ClobberMemory();
        }
        if (result != expected) {
            state.SkipWithError("GMP's result differs from GMP's");
        }
    });
    benchmark::RegisterBenchmark((name + "/boost").c_str(), [=](benchmark::State& state) {
        const Boost x = toBoost(a);
        const Boost y = toBoost(b);
        if (toMpz(Boost(operation(x, y))) != expected) {
            state.SkipWithError("result differs from GMP's");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(&x);
            benchmark::DoNotOptimize(&y);
            Boost result = operation(x, y);
            benchmark::DoNotOptimize(result);
        }
    });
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
    const mpz_class a = operand(1022, 1);
    const mpz_class b = operand(1022, 2);
    registerCase("sum/1022", a, b, a + b, plus, mpz_add);
    // Opposite signs at the top of the range.
    const mpz_class c = operand(1023, 3);
    const mpz_class d = -operand(1023, 4);
    registerCase("sum/1023", c, d, c + d, plus, mpz_add);
    const mpz_class e = operand(1023, 5);
    registerCase("difference/1023", c, e, c - e, minus, mpz_sub);
}

void registerProduct(unsigned bitsA, unsigned bitsB) {
    const mpz_class a = operand(bitsA, 6);
    const mpz_class b = operand(bitsB, 7);
    registerCase("product" + bits(bitsA, bitsB, "x"), a, b, a * b, times, mpz_mul);
}

void registerQuotient(unsigned dividendBits, unsigned divisorBits) {
    const mpz_class a = operand(dividendBits, 8);
    const mpz_class b = -operand(divisorBits, 9); // a negative divisor: / truncates
    registerCase("quotient" + bits(dividendBits, divisorBits, "/"), a, b, a / b, over, mpz_tdiv_q);
}

void registerFloorDivide(unsigned dividendBits, unsigned divisorBits) {
    const mpz_class a = -operand(dividendBits, 10);
    const mpz_class b = operand(divisorBits, 11);
    mpz_class q, r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    const std::string name = "floorDivide" + bits(dividendBits, divisorBits, "/");

    benchmark::RegisterBenchmark((name + "/bigint").c_str(), [=](benchmark::State& state) {
        const BigInt x = fromMpz(a);
        const BigInt y = fromMpz(b);
        const bigint::DivisionResult check = bigint::floorDivide(x, y);
        if (toMpz(check.quotient) != q || toMpz(check.remainder) != r) {
            state.SkipWithError("result differs from GMP's");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(&x);
            benchmark::DoNotOptimize(&y);
            bigint::DivisionResult result = bigint::floorDivide(x, y);
            benchmark::DoNotOptimize(result);
        }
    });
    benchmark::RegisterBenchmark((name + "/gmp").c_str(), [=](benchmark::State& state) {
        const mpz_class x = a;
        const mpz_class y = b;
        mpz_class quotient = q;
        mpz_class remainder = r;
        for (auto _ : state) {
            mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            benchmark::DoNotOptimize(quotient.get_mpz_t()->_mp_d);
            benchmark::DoNotOptimize(remainder.get_mpz_t()->_mp_d);
            benchmark::ClobberMemory();
        }
    });
    // Boost has no floor division: its truncating divide_qr and the correction of a non-zero
    // remainder of the wrong sign, as a user writes it.
    benchmark::RegisterBenchmark((name + "/boost").c_str(), [=](benchmark::State& state) {
        const Boost x = toBoost(a);
        const Boost y = toBoost(b);
        auto floorDivide = [](const Boost& dividend, const Boost& divisor) {
            std::pair<Boost, Boost> result;
            boost::multiprecision::divide_qr(dividend, divisor, result.first, result.second);
            if (result.second != 0 && (result.second < 0) != (divisor < 0)) {
                --result.first;
                result.second += divisor;
            }
            return result;
        };
        const auto check = floorDivide(x, y);
        if (toMpz(check.first) != q || toMpz(check.second) != r) {
            state.SkipWithError("result differs from GMP's");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(&x);
            benchmark::DoNotOptimize(&y);
            auto result = floorDivide(x, y);
            benchmark::DoNotOptimize(result);
        }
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
