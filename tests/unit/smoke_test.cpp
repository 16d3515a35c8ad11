/*
 * Parses two decimal texts, divides them and checks the results as text; the quotient is rounded
 * down, so the remainder takes the divisor's sign.
 */
#include <support/checks.h>

namespace bigint::testing {
namespace {

TEST(Smoke, ParsesFormatsAndDivides) {
    BigInt a("123456789012345678901234567890", 10);
    BigInt b("-987654321", 10);
    BigInt q;
    BigInt r;
    divide(a, b, q, r);
    EXPECT_EQ(q.toString(), "-124999998873437499902");
    EXPECT_EQ(r.toString(), "-412808652");
    EXPECT_TRUE(isNormalised(q));
}

} // namespace
} // namespace bigint::testing
