/*
 * Draws 2000 random integers with their GMP twins and checks that each is normalised and converts
 * back exactly.
 */
#include <support/checks.h>
#include <support/gmp.h>

namespace bigint::testing {
namespace {

TEST(GmpSupport, RoundTripsValuesWithSpareWords) {
    RandomValues random;
    for (int i = 0; i < 2000; ++i) {
        mpz_class exact;
        const BigInt value = random.bigInt(1023, &exact);
        ASSERT_TRUE(isNormalised(value));
        ASSERT_EQ(toMpz(value), exact);
    }
}

} // namespace
} // namespace bigint::testing
