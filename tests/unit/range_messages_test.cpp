// The message of each capacity overflow names what overflowed: the value API the operation and
// the range, the specified layer the capacity in words, as it always has.
#include <bigint/bigint.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace bigint::testing {
namespace {

// Each call is built to overflow, and the text of the exception it throws is compared whole, so a
// changed wording fails as surely as a missing throw. MAX and MIN are the ends of the range,
// 2^1023 - 1 and -2^1023, so one step such as MAX + 1, MIN - 1 or -MIN is enough. The first test
// appends RANGE to every expected text; the second expects one fixed text that names no operation.
const BigInt MAX = std::numeric_limits<BigInt>::max();
const BigInt MIN = std::numeric_limits<BigInt>::min();
const std::string RANGE = " lies outside the range -2^1023 .. 2^1023 - 1";

// Returns a copy of what(), since the exception is gone once the handler ends. If nothing is
// thrown, the sentence returned matches no expected message and so shows up in the failure; an
// exception of another type passes through to the test framework.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CapacityOverflow& overflow) {
        return overflow.what();
    }
    return "(no capacity overflow)";
}

TEST(RangeMessages, NameTheOperationAndTheRange) {
    // The decimal rows use 10^308, which just exceeds 2^1023, about 8.99 * 10^307.
    const struct {
        const char* expected;
        std::function<void()> call;
    } cases[] = {
        {"bigint: operator+: the sum", [] { (void)(MAX + 1); }},
        {"bigint: operator+: the sum",
         [] {
             BigInt x = MAX;
             // Increment must report under the name of operator+, and the compound subtraction
             // below under that of operator-.
             ++x;
         }},
        {"bigint: operator-: the difference", [] { (void)(MIN - 1); }},
        {"bigint: operator-: the difference",
         [] {
             BigInt x = MIN;
             x -= 1;
         }},
        {"bigint: unary operator-: -(-2^1023)", [] { (void)(-MIN); }},
        {"bigint: operator*: the product", [] { (void)(MAX * 2); }},
        {"bigint: operator*: the product", [] { (void)((BigInt(1) << 600) * (BigInt(1) << 600)); }},
        {"bigint: operator/: -2^1023 / -1", [] { (void)(MIN / -1); }},
        {"bigint: floorDivide: the quotient of -2^1023 / -1", [] { (void)floorDivide(MIN, -1); }},
        {"bigint: operator<<: the shifted value", [] { (void)(BigInt(1) << 1023); }},
        {"bigint: abs: |-2^1023| = 2^1023", [] { (void)abs(MIN); }},
        {"bigint: gcd: 2^1023", [] { (void)gcd(MIN, 0); }},
        {"bigint: lcm: the least common multiple", [] { (void)lcm(MAX, MAX - 1); }},
        {"bigint: extendedGcd: 2^1023", [] { (void)extendedGcd(MIN, 0); }},
        {"bigint: pow: the power", [] { (void)pow(2, 1023); }},
        {"bigint: BigInt(floating-point): the value", [] { (void)BigInt(1e308); }},
        {"bigint: BigInt::parse: the value",
         [] { (void)BigInt::parse("1" + std::string(308, '0')); }},
        {"bigint: _big: the literal",
         [] { (void)detail::readLiteral(("1" + std::string(308, '0')).c_str()); }},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(messageOf(row.call), row.expected + RANGE);
    }
}

TEST(RangeMessages, TheSpecifiedLayerKeepsItsOwn) {
    const std::string capacity =
        "bigint: capacity overflow: the value needs more than 32 words (1024 bits)";
    BigInt result;
    // 2^991 is 992 bits wide and needs 992 / 32 + 1 = 32 words, already the capacity. The overflow
    // is expected although 2^991 + 1 and 2^991 * 1 would both fit.
    EXPECT_EQ(messageOf([&] { add(BigInt(1) << 991, BigInt(1), result); }), capacity);
    EXPECT_EQ(messageOf([&] { multiply(BigInt(1) << 991, BigInt(1), result); }), capacity);
    // 10^300 is below 2^997 and would fit in 32 words too, yet the text is expected to be refused.
    EXPECT_EQ(messageOf([&] { result.setText(("1" + std::string(300, '0')).c_str(), 10); }),
              capacity);
}

} // namespace
} // namespace bigint::testing
