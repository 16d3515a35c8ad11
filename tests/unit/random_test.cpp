// randomBits and randomBelow with generators of every shape: 32 and 64 bits, a span that is not
// a power of two (minstd_rand's 2^31 - 2 values), 24 bits, 8 bits, and a die of six faces.
// Every value must lie in its range and reach all of it, and the counts must fit the uniform
// distribution: a chi-square test with a fixed seed, at a threshold that a fair source passes
// with overwhelming odds and that a reduction modulo the bound, or a bit dropped at a word
// boundary, fails by far.
#include <bigint/bigint.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace bigint {
namespace {

/// A fair die: values 1 to 6, whose span holds two fair bits per roll.
class Die {
public:
    using result_type = std::uint8_t;
    static constexpr result_type min() { return 1; }
    static constexpr result_type max() { return 6; }
    result_type operator()() { return static_cast<result_type>(engine_() % 6 + 1); }

private:
    std::mt19937 engine_{6};
};

/// 8-bit draws taken from a 64-bit engine.
class Bytes {
public:
    using result_type = std::uint8_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 255; }
    result_type operator()() { return static_cast<result_type>(engine_()); }

private:
    std::mt19937_64 engine_{8};
};

/// The chi-square statistic of `counts` against equal expectations.
double chiSquare(const std::vector<std::uint64_t>& counts) {
    std::uint64_t total = 0;
    for (const std::uint64_t c : counts) {
        total += c;
    }
    const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    double statistic = 0;
    for (const std::uint64_t c : counts) {
        const double d = static_cast<double>(c) - expected;
        statistic += d * d / expected;
    }
    return statistic;
}

/// A generous bound for the chi-square statistic with `cells` - 1 degrees of freedom: its mean
/// plus twelve standard deviations.
double chiSquareBound(std::size_t cells) {
    const double degrees = static_cast<double>(cells - 1);
    return degrees + 12 * std::sqrt(2 * degrees);
}

template <class G> void checkGenerator(G generator) {
    // Every width: values within [0, 2^bits), and the top bit reached.
    for (std::uint32_t bits = 0; bits <= 1023; bits += bits < 70 ? 1 : 31) {
        bool topReached = bits == 0;
        for (int i = 0; i < 40; ++i) {
            const BigInt x = randomBits(bits, generator);
            ASSERT_GE(x, 0) << bits;
            ASSERT_EQ(x >> bits, 0) << bits;
            topReached = topReached || bitWidth(x) == bits;
        }
        EXPECT_TRUE(topReached) << bits;
    }
    // Each of the 1023 bits is a fair coin: a stuck or misplaced bit gives 0 or 2000 ones.
    std::vector<std::uint32_t> ones(1023, 0);
    constexpr int DRAWS = 2000;
    for (int i = 0; i < DRAWS; ++i) {
        const BigInt x = randomBits(1023, generator);
        for (std::uint32_t bit = 0; bit < 1023; ++bit) {
            ones[bit] += ((x >> bit) & 1) == 1 ? 1 : 0;
        }
    }
    for (std::uint32_t bit = 0; bit < 1023; ++bit) {
        // The count is binomial(2000, 1/2): mean 1000, standard deviation 22.4.
        EXPECT_NEAR(ones[bit], DRAWS / 2, 8 * 22.4) << "bit " << bit;
    }
    // Bounds whose values a reduction modulo the bound would make unequal: 3, 10, and 3 * 2^999,
    // whose top two bits must be 00, 01 and 10 equally often.
    for (const BigInt& bound : {BigInt(3), BigInt(10)}) {
        std::vector<std::uint64_t> counts(bound.to<std::size_t>(), 0);
        for (int i = 0; i < 30000; ++i) {
            const BigInt x = randomBelow(bound, generator);
            ASSERT_TRUE(x >= 0 && x < bound);
            ++counts[x.to<std::size_t>()];
        }
        EXPECT_LT(chiSquare(counts), chiSquareBound(counts.size())) << bound;
    }
    const BigInt bound = BigInt(3) << 999;
    std::vector<std::uint64_t> counts(3, 0);
    for (int i = 0; i < 6000; ++i) {
        const BigInt x = randomBelow(bound, generator);
        ASSERT_TRUE(x >= 0 && x < bound);
        ++counts[(x >> 999).to<std::size_t>()];
    }
    EXPECT_LT(chiSquare(counts), chiSquareBound(3));
}

TEST(Random, UniformForGeneratorsOfEveryShape) {
    checkGenerator(std::mt19937(1));
    checkGenerator(std::mt19937_64(2));
    checkGenerator(std::minstd_rand(3));
    checkGenerator(std::ranlux24_base(4));
    checkGenerator(Bytes());
    checkGenerator(Die());
}

TEST(Random, RangesAtTheEdges) {
    std::mt19937_64 generator(5);
    EXPECT_EQ(randomBits(0, generator), 0);
    EXPECT_EQ(randomBelow(1, generator), 0);
    EXPECT_THROW(static_cast<void>(randomBits(1024, generator)), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(randomBelow(0, generator)), std::domain_error);
    EXPECT_THROW(static_cast<void>(randomBelow(-5, generator)), std::domain_error);
    // The largest bound: values of 1023 bits below 2^1023 - 1.
    const BigInt top = std::numeric_limits<BigInt>::max();
    bool high = false;
    for (int i = 0; i < 20; ++i) {
        const BigInt x = randomBelow(top, generator);
        ASSERT_TRUE(x >= 0 && x < top);
        high = high || bitWidth(x) == 1023;
    }
    EXPECT_TRUE(high);
}

} // namespace
} // namespace bigint
