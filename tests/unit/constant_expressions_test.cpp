// The value API in constant expressions. Constant evaluation runs the portable loops where run
// time takes the assembly kernels, so one table of results is computed both ways and compared,
// besides identities checked by static_assert.
#include <bigint/bigint.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

using bigint::BigInt;
using namespace bigint::literals;

constexpr BigInt MAX = std::numeric_limits<BigInt>::max();
constexpr BigInt MIN = std::numeric_limits<BigInt>::min();

static_assert((1_big << 1000) / 3 * 3 + 1 == (1_big << 1000));
static_assert(MAX + MIN == -1 && -MAX - 1 == MIN && MIN / MAX == -1 && MIN % MAX == -1);
static_assert(~MIN == MAX && (MIN >> 1022) == -2 && (MAX >> 2000) == 0 && (MIN >> 2000) == -1);
static_assert((MAX & -256) + 255 == MAX && (MIN | 1) == MIN + 1 && (MAX ^ MIN) == -1);
static_assert(abs(MIN + 1) == MAX && abs(-5_big) == 5);
static_assert(gcd(pow(6_big, 300), pow(10_big, 200)) == pow(2_big, 200) && gcd(MIN, 6) == 2 &&
              gcd(MAX, MAX - 1) == 1 && bigint::gcd(0, 0) == 0 && gcd(-12, 18_big) == 6);
// r = isqrt(x) is the r with r^2 <= x < (r + 1)^2, that is 0 <= x - r^2 <= 2r.
constexpr BigInt ROOT = isqrt(MAX);
static_assert(MAX - ROOT * ROOT >= 0 && MAX - ROOT * ROOT <= 2 * ROOT);
static_assert(isqrt(pow(10_big, 300) - 1) == pow(10_big, 150) - 1 && isqrt(0_big) == 0);
static_assert(pow(3_big, 600) / pow(3_big, 599) == 3 && pow(-2_big, 1023) == MIN &&
              pow(-1_big, (1LL << 62) + 1) == -1 && pow(0_big, 0) == 1);
static_assert(-7_big / 2 == -3 && -7_big % 2 == -1 && floorDivide(-7_big, 2).quotient == -4 &&
              floorDivide(-7_big, 2).remainder == 1);
static_assert([] {
    BigInt x = 1;
    for (int i = 0; i < 100; ++i) {
        x *= 3;
    }
    x += 1;
    x -= 2;
    ++x;
    x <<= 5;
    x >>= 5;
    x %= 1_big << 100;
    return x == 515377520732011331036461129765621272702107522001_big % (1_big << 100);
}());

/// A value of exactly `bits` bits (0 for 0), negative when asked, from a little generator that
/// runs in constant expressions too.
constexpr BigInt operand(std::uint64_t& state, int bits, bool negative) {
    BigInt value;
    for (int filled = 0; filled < bits; filled += 64) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int take = bits - filled < 64 ? bits - filled : 64;
        value = (value << take) | BigInt(state >> (64 - take));
    }
    if (bits > 0) {
        value |= 1_big << (bits - 1);
    }
    return negative ? -value : value;
}

struct Sizes {
    int a;
    int b;
};

// Word factors, limb boundaries, Karatsuba-free schoolbook sizes, Knuth's division with long and
// short divisors, and results that reach the ends of the range.
constexpr Sizes SIZES[] = {{1, 1},       {31, 32},     {64, 63},   {65, 64},   {100, 33},
                           {511, 500},   {1000, 22},   {700, 300}, {1022, 1},  {990, 500},
                           {1022, 1000}, {1023, 1023}, {1023, 64}, {128, 127}, {0, 17}};
constexpr int OPS = 15;
constexpr int SIGNS = 4;

/// Every operation on one pair of sizes with every choice of signs.
constexpr std::array<BigInt, SIGNS * OPS> results(std::uint64_t seed, Sizes sizes) {
    std::array<BigInt, SIGNS * OPS> out{};
    std::uint64_t state = seed;
    for (int signs = 0; signs < SIGNS; ++signs) {
        const BigInt a = operand(state, sizes.a, (signs & 1) != 0);
        const BigInt b = operand(state, sizes.b, (signs & 2) != 0);
        BigInt* const row = &out[static_cast<std::size_t>(signs * OPS)];
        const bool sumFits = sizes.a < 1023 && sizes.b < 1023;
        row[0] = sumFits ? a + b : a;
        row[1] = sumFits ? a - b : b;
        row[2] = sizes.a + sizes.b < 1023 ? a * b : a;
        row[3] = b != 0 ? a / b : a;
        row[4] = b != 0 ? a % b : b;
        const auto [quotient, remainder] =
            b != 0 && (a != MIN || b != -1) ? floorDivide(a, b) : bigint::DivisionResult{a, b};
        row[5] = quotient;
        row[6] = remainder;
        row[7] = (a & b) ^ (a | ~b);
        row[8] = (sizes.a < 1023 ? a << (1022 - sizes.a) : a) >> (sizes.b % 70);
        row[9] = abs(sizes.a < 1023 ? a : b);
        row[10] = sizes.a < 1023 ? -a : ~a;
        row[11] = (a >> 3) * 7 / (sizes.b < 3 ? 1 : 5);
        row[12] = pow(b, sizes.b == 0 ? 5 : 1022 / sizes.b); // below 2^1022 in magnitude
        row[13] = gcd(a, b) ^ gcd(a % 1000000007, b);
        row[14] = isqrt(a < 0 ? ~a : a);
    }
    return out;
}

constexpr std::uint64_t SEED = 20270102;

/// The table of one pair of sizes, computed in a constant expression of its own (compilers
/// bound the steps of each).
template <std::size_t I> constexpr auto AT_COMPILE_TIME = results(SEED + I, SIZES[I]);

template <std::size_t I> void expectRunTimeAgrees() {
    volatile std::uint64_t seed = SEED + I; // keeps the run-time table from being folded
    const auto atRunTime = results(seed, SIZES[I]);
    for (std::size_t i = 0; i < atRunTime.size(); ++i) {
        EXPECT_EQ(AT_COMPILE_TIME<I>[i], atRunTime[i])
            << SIZES[I].a << " and " << SIZES[I].b << " bits, signs " << i / OPS << ", operation "
            << i % OPS;
        EXPECT_EQ(AT_COMPILE_TIME<I>[i].wordCount, atRunTime[i].wordCount);
    }
}

TEST(ConstantExpressions, AgreeWithTheRunTimeKernels) {
    []<std::size_t... I>(std::index_sequence<I...>) {
        (expectRunTimeAgrees<I>(), ...);
    }
    (std::make_index_sequence<std::size(SIZES)>{});
}

} // namespace
