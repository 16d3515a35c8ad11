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

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using bigint::BigInt;

/// A positive value of exactly `bits` bits (1 to 991), its words drawn from `seed`.
BigInt operand(std::uint32_t bits, std::uint64_t seed) {
    std::vector<std::uint32_t> words(bits / 32 + 1, 0);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (std::uint32_t i = 0; i < (bits + 31) / 32; ++i) {
        // xorshift64*: plenty for operands that only need to look random to the carries.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        words[i] = static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
    }
    const std::uint32_t top = (bits - 1) / 32;
    const std::uint32_t used = bits - 32 * top; // bits in the top word, 1 to 32
    if (used < 32) {
        words[top] &= (1U << used) - 1;
    }
    words[top] |= 1U << (used - 1);
    return BigInt(words.data(), static_cast<std::uint32_t>(words.size()));
}

/// Times multiply(a, b, result) into a separate result, after checking the product.
void timeProduct(benchmark::State& state, std::uint32_t bitsA, std::uint32_t bitsB) {
    const BigInt a = operand(bitsA, bitsA);
    const BigInt b = operand(bitsB, bitsB + 1000);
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
