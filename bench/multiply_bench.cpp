// The two methods of multiply at three product sizes: the one-word pass (a multiplicand times
// a 32-bit multiplier) and Karatsuba splitting (two factors of about half the product each).
//
// Names read method/product bits/factor bits: "multiplyShort/1000/968x32",
// "multiplyKaratsuba/512/256x256". The 1000-bit short product comes from a 968-bit
// multiplicand: a one-word pass takes multiplicands of up to 991 bits. The widest Karatsuba
// row is 991 bits (496 x 495), the edge that every pair of factors reaches: above it a product
// fits only when its low partial product carries it over 2^991, which a balanced 1000-bit
// pair never does.
//
// Operands are positive, of exactly the stated size, from a fixed seed; before timing, each
// benchmark checks its product by dividing it back.
#include <bigint/bigint.h>

#include "operands.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using bigint::BigInt;
using bigint::bench::positiveOfBits;

/// Times multiply(a, b, result) into a separate result, after checking the product.
void timeProduct(benchmark::State& state, std::uint32_t bitsA, std::uint32_t bitsB) {
    const BigInt a = positiveOfBits(bitsA, bitsA);
    const BigInt b = positiveOfBits(bitsB, bitsB + 1000);
    BigInt product;
    bigint::multiply(a, b, product);
    BigInt quotient;
    BigInt remainder;
    bigint::divide(product, b, quotient, remainder);
    if (bigint::compare(quotient, a) != 0 || !remainder.isZero()) {
        state.SkipWithError("the product does not divide back");
        return;
    }
    for (auto _ : state) {
        BigInt result;
        bigint::multiply(a, b, result);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(product.bitLength) + "-bit product");
}

// Registered by name, so that the rows read method/product bits/factor bits.
[[maybe_unused]] const bool registered = [] {
    struct Row {
        const char* name;
        std::uint32_t bitsA;
        std::uint32_t bitsB;
    };
    static constexpr Row rows[] = {
        {"multiplyShort/256/224x32", 224, 32},       {"multiplyShort/512/480x32", 480, 32},
        {"multiplyShort/1000/968x32", 968, 32},      {"multiplyKaratsuba/256/128x128", 128, 128},
        {"multiplyKaratsuba/512/256x256", 256, 256}, {"multiplyKaratsuba/991/496x495", 496, 495},
    };
    for (const Row& row : rows) {
        benchmark::RegisterBenchmark(row.name, timeProduct, row.bitsA, row.bitsB);
    }
    return true;
}();

} // namespace
