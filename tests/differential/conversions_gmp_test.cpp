// The double conversions against exact arithmetic: toDouble must give the nearest double, ties to
// the even significand, which GMP's rationals decide exactly against the two neighbours; and
// BigInt(double) must give the truncated value GMP gives, or capacity overflow outside the range.
#include <support/value_operands.h>

#include <bit>
#include <cmath>
#include <limits>

namespace bigint::testing {
namespace {

/// `rounded` is the F nearest to `exact`, a tie going to the even significand.
template <class F>::testing::AssertionResult isNearest(F rounded, const mpz_class& exact) {
    const std::string why = notNearest(rounded, exact);
    return why.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
}

/// Values of the whole range, and values at and beside the midpoints between Fs: a significand of
/// DIGITS bits and below it half an ulp, plus or minus a little, at every scale.
template <class F> std::vector<ValueOperand> roundingOperands(std::uint64_t seed) {
    constexpr std::uint32_t DIGITS = std::numeric_limits<F>::digits;
    std::vector<ValueOperand> operands = edgeOperands();
    RandomValues random(seed);
    for (int i = 0; i < 3000; ++i) {
        operands.push_back(randomOperand(random));
    }
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t scale = 1 + random.below(1022 - DIGITS);
        mpz_class significand = random.magnitude(DIGITS);
        mpz_class value = significand << scale;
        const mpz_class half = twoTo(scale - 1);
        switch (random.below(4)) {
        case 0:
            value += half;
            break;
        case 1:
            value += half + 1;
            break;
        case 2:
            value += half - 1;
            break;
        default:
            value += half + random.magnitude(random.below(scale));
            break;
        }
        if (random.below(2) == 0) {
            value = -value;
        }
        if (inRange(value)) {
            operands.push_back(heldIn(value));
        }
    }
    return operands;
}

TEST(FloatingConversions, ToDoubleIsTheNearestDouble) {
    for (const ValueOperand& a : roundingOperands<double>(16)) {
        EXPECT_TRUE(isNearest(a.big.toDouble(), a.value)) << a.describe();
        EXPECT_EQ(static_cast<double>(a.big), a.big.toDouble());
    }
}

TEST(FloatingConversions, ToFloatIsTheNearestFloatOrInfinity) {
    for (const ValueOperand& a : roundingOperands<float>(18)) {
        EXPECT_TRUE(isNearest(a.big.toFloat(), a.value)) << a.describe();
        EXPECT_EQ(static_cast<float>(a.big), a.big.toFloat());
    }
}

TEST(FloatingConversions, ToLongDoubleIsTheNearestLongDouble) {
    for (const ValueOperand& a : roundingOperands<long double>(19)) {
        EXPECT_TRUE(isNearest(a.big.toLongDouble(), a.value)) << a.describe();
        EXPECT_EQ(static_cast<long double>(a.big), a.big.toLongDouble());
    }
}

/// F values of every finite bit pattern of their significand, at exponents across the range
/// and past it, truncated as an integer cast would.
template <class F> void checkTruncation(std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    constexpr int DIGITS = std::numeric_limits<F>::digits;
    for (int i = 0; i < 20000; ++i) {
        F significand = 0;
        for (int bits = 0; bits < DIGITS; bits += 32) {
            significand = std::ldexp(significand, 32) + static_cast<F>(engine() & 0xFFFFFFFF);
        }
        const int exponent = static_cast<int>(engine() % 1100) - 60;
        // significand is below 2^(32 ceil(DIGITS / 32)): the value is below 2^exponent.
        F value = std::ldexp(significand, exponent - 32 * ((DIGITS + 31) / 32));
        if (engine() % 2 == 0) {
            value = -value;
        }
        if (!std::isfinite(value)) {
            continue;
        }
        const mpq_class exact = exactOf(value);
        const mpz_class truncated(exact); // toward zero
        expectExact([&] { return BigInt(value); }, truncated,
                    "BigInt(" + std::to_string(static_cast<long double>(value)) + ")");
    }
}

TEST(FloatingConversions, FromFloatingTruncatesExactly) {
    checkTruncation<float>(20);
    checkTruncation<double>(21);
    checkTruncation<long double>(22);
    // 2^64 - 1 is exact in an x87 long double, and must not pass through a double.
    if constexpr (std::numeric_limits<long double>::digits >= 64) {
        EXPECT_EQ(BigInt(18446744073709551615.0L), BigInt(~std::uint64_t{0}));
    }
    for (const long double bad : {std::numeric_limits<long double>::quiet_NaN(),
                                  std::numeric_limits<long double>::infinity(),
                                  -std::numeric_limits<long double>::infinity()}) {
        EXPECT_THROW(BigInt{bad}, std::domain_error);
        EXPECT_THROW(BigInt{static_cast<float>(bad)}, std::domain_error);
    }
}

// bool and the character types are not numbers.
static_assert(!std::is_constructible_v<BigInt, bool>);
static_assert(!std::is_constructible_v<BigInt, char>);
static_assert(!std::is_constructible_v<BigInt, char8_t>);
static_assert(!std::is_constructible_v<BigInt, wchar_t>);
static_assert(!std::is_convertible_v<char32_t, BigInt>);
static_assert(std::is_constructible_v<BigInt, float> && !std::is_convertible_v<float, BigInt>);
static_assert(std::is_constructible_v<BigInt, long double>);
static_assert(std::is_convertible_v<signed char, BigInt>); // a small integer type, not a character

TEST(DoubleConversions, FromDoubleTruncatesAsGmpDoes) {
    std::mt19937_64 engine(17);
    for (int i = 0; i < 20000; ++i) {
        // Every finite bit pattern, with weight on the exponents of the range and above it.
        std::uint64_t bits = engine();
        if (i % 2 == 0) {
            const std::uint64_t exponent = 1023 + engine() % 1030; // 2^0 up to 2^1029
            bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | (exponent << 52);
        }
        const double value = std::bit_cast<double>(bits);
        if (!std::isfinite(value)) {
            continue;
        }
        const mpz_class exact(value); // mpz_set_d truncates toward zero
        expectExact([&] { return BigInt(value); }, exact, "BigInt(" + std::to_string(value) + ")");
    }
}

} // namespace
} // namespace bigint::testing
