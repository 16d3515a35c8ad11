// The double conversions against exact arithmetic: toDouble must give the nearest double, ties to
// the even significand, which GMP's rationals decide exactly against the two neighbours; and
// BigInt(double) must give the truncated value GMP gives, or capacity overflow outside the range.
#include <support/value_operands.h>

#include <bit>
#include <cmath>
#include <limits>

namespace bigint::testing {
namespace {

/// `rounded` is the double nearest to `exact`, a tie going to the even significand.
::testing::AssertionResult isNearest(double rounded, const mpz_class& exact) {
    const std::string why = notNearest(rounded, exact);
    return why.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
}

TEST(DoubleConversions, ToDoubleIsTheNearestDouble) {
    std::vector<ValueOperand> operands = edgeOperands();
    RandomValues random(16);
    for (int i = 0; i < 3000; ++i) {
        operands.push_back(randomOperand(random));
    }
    // Values at and beside the midpoints between doubles: a significand of 53 bits and below
    // it half an ulp, plus or minus a little, at every scale.
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t scale = 1 + random.below(970);
        mpz_class significand = random.magnitude(53);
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
    for (const ValueOperand& a : operands) {
        EXPECT_TRUE(isNearest(a.big.toDouble(), a.value)) << a.describe();
    }
}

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
