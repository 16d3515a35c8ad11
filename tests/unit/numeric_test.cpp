// Number theory on worked values and at its faults. The values are checked against GMP at
// every size by the differential tests; the rows here are the cases a reader looks for (GMP's
// rule for the coefficients of extendedGcd, the conventions at zero and one), and they run
// where GMP is not at hand.
#include <support/checks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace bigint::testing {
namespace {

BigInt big(const char* decimal) {
    return BigInt(decimal, 10);
}

/// The sum of 2^k over `exponents` (each below 1024), negated when asked; 2^1023 itself only
/// negated.
BigInt powersOfTwo(std::initializer_list<std::uint32_t> exponents, bool negative = false) {
    std::uint32_t words[MAX_WORDS] = {};
    for (const std::uint32_t k : exponents) {
        words[k / 32] |= 1U << (k % 32);
    }
    BigInt value(words, MAX_WORDS); // read signed: 2^1023 comes out as -2^1023
    if (negative != (words[MAX_WORDS - 1] >> 31 != 0)) {
        value.negate();
    }
    return value;
}

BigInt powerOfTwo(std::uint32_t k, bool negative = false) {
    return powersOfTwo({k}, negative);
}

/// ±(2^k - 1), for k up to 1023.
BigInt allOnes(std::uint32_t k, bool negative = false) {
    std::uint32_t words[MAX_WORDS + 1] = {};
    for (std::uint32_t i = 0; i < k; ++i) {
        words[i / 32] |= 1U << (i % 32);
    }
    BigInt value(words, k / 32 + 1);
    if (negative) {
        value.negate();
    }
    return value;
}

void expectValue(const BigInt& actual, const BigInt& expected, const std::string& what) {
    EXPECT_EQ(compare(actual, expected), 0)
        << what << ": " << actual.toString() << ", expected " << expected.toString();
    EXPECT_TRUE(isNormalised(actual)) << what;
    EXPECT_EQ(actual.wordCount, std::max(1U, expected.wordsNeeded())) << what;
}

TEST(Numeric, ExtendedGcdFollowsGmpsRule) {
    struct Row {
        int a, b, gcd, x, y;
        const char* rule;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, "both zero"},
        {0, 5, 5, 0, 1, "a = 0: y = sgn(b)"},
        {0, -5, 5, 0, -1, "a = 0: y = sgn(b)"},
        {-5, 0, 5, -1, 0, "b = 0: x = sgn(a)"},
        {-5, 5, 5, 0, 1, "|a| = |b|: x = 0, y = sgn(b)"},
        {5, -5, 5, 0, -1, "|a| = |b|: x = 0, y = sgn(b)"},
        {3, 6, 3, 1, 0, "|b| = 2g: x = sgn(a)"},
        {-6, 3, 3, 0, 1, "|a| = 2g: y = sgn(b)"},
        {4, 6, 2, -1, 1, "|a| = 2g"},
        {10, 4, 2, 1, -2, "|b| = 2g"},
        {7, 3, 1, 1, -2, "|x| < 3/2, |y| < 7/2"},
        {3, 7, 1, -2, 1, "|x| < 7/2, |y| < 3/2"},
        {240, 46, 2, -9, 47, "|x| < 23/2, |y| < 60"},
        {-240, 46, 2, 9, 47, "the signs follow the operands"},
    };
    for (const Row& row : rows) {
        const std::string what =
            std::to_string(row.a) + ", " + std::to_string(row.b) + ": " + row.rule;
        const ExtendedGcd result = extendedGcd(BigInt(row.a), BigInt(row.b));
        expectValue(result.gcd, BigInt(row.gcd), what);
        expectValue(result.x, BigInt(row.x), what);
        expectValue(result.y, BigInt(row.y), what);
    }
}

TEST(Numeric, CofactorsAfterExactStepsWithLargeEntries) {
    // Once the numbers fit the top bits, Lehmer's steps are exact and their matrix may hold
    // entries up to a limb's width. Applied to cofactors that fill their limbs, the two
    // products then carry into one limb more: with limbs of 32 bits (32-bit targets), here.
    struct Row {
        const char* a;
        const char* b;
        const char* gcd;
        const char* x;
        const char* y;
    };
    const Row rows[] = {
        {"33115773762779345539014786788402283966", "1014171218859075262897270591", "1",
         "54026427882274135148720586", "-1764127131287792379563397905385802325"},
        {"70993969429605235853983121580795135273", "4054552647583244631685455540", "3",
         "624423761283790428768099911", "-10933467948954628200855732981356943955"},
    };
    for (const Row& row : rows) {
        const std::string what = std::string("extendedGcd(") + row.a + ", " + row.b + ")";
        const ExtendedGcd result = extendedGcd(big(row.a), big(row.b));
        expectValue(result.gcd, big(row.gcd), what);
        expectValue(result.x, big(row.x), what);
        expectValue(result.y, big(row.y), what);
    }
    // The inverse comes from the same cofactor.
    const BigInt modulus = big("33115773762779345539014786788402283966");
    const BigInt value = big("1014171218859075262897270591");
    const BigInt inverse = big("31351646631491553159451388883016481641");
    expectValue(inverseMod(value, modulus), inverse, "inverseMod");
    expectValue(powMod(value, BigInt(-1), modulus), inverse, "powMod, exponent -1");
}

TEST(Numeric, WorkedValues) {
    // 2^521 - 1 is a Mersenne prime.
    const BigInt mersenne = allOnes(521);
    const BigInt mersenneLessOne =
        big("68647976601306097149819007990813932172694353001433054093944634"
            "59185543183397656052122559640661454554977296311391480858037121"
            "987999716643812574028291115057150");
    struct Row {
        const char* name;
        BigInt actual;
        BigInt expected;
    };
    const Row rows[] = {
        {"abs(-7)", abs(BigInt(-7)), BigInt(7)},
        {"abs(-2^1023 + 1)", abs(allOnes(1023, true)), allOnes(1023)},
        {"gcd(-12, 18)", gcd(BigInt(-12), BigInt(18)), BigInt(6)},
        {"gcd(0, -9)", gcd(BigInt(0), BigInt(-9)), BigInt(9)},
        {"gcd(2^1000, 6^300)", gcd(powerOfTwo(1000), pow(BigInt(6), 300)), powerOfTwo(300)},
        {"lcm(-4, 6)", lcm(BigInt(-4), BigInt(6)), BigInt(12)},
        {"lcm(0, 5)", lcm(BigInt(0), BigInt(5)), BigInt(0)},
        {"pow(0, 0)", pow(BigInt(0), 0), BigInt(1)},
        {"pow(-1, 2^32 - 1)", pow(BigInt(-1), 0xFFFFFFFF), BigInt(-1)},
        {"pow(-2, 1023)", pow(BigInt(-2), 1023), powerOfTwo(1023, true)},
        {"pow(10, 30)", pow(BigInt(10), 30), big("1000000000000000000000000000000")},
        {"powMod(3, 0, 7)", powMod(BigInt(3), BigInt(0), BigInt(7)), BigInt(1)},
        {"powMod(5, 3, 1)", powMod(BigInt(5), BigInt(3), BigInt(1)), BigInt(0)},
        {"powMod(-3, 3, -7)", powMod(BigInt(-3), BigInt(3), BigInt(-7)), BigInt(1)},
        {"powMod(-3, -1, 7)", powMod(BigInt(-3), BigInt(-1), BigInt(7)), BigInt(2)},
        {"powMod(3, 10, 2^10)", powMod(BigInt(3), BigInt(10), powerOfTwo(10)), BigInt(681)},
        // Fermat: a^(p - 1) = 1 modulo a prime p.
        {"powMod(3, 2^521 - 2, 2^521 - 1)", powMod(BigInt(3), mersenneLessOne, mersenne),
         BigInt(1)},
        {"inverseMod(-3, 7)", inverseMod(BigInt(-3), BigInt(7)), BigInt(2)},
        {"inverseMod(5, -1)", inverseMod(BigInt(5), BigInt(-1)), BigInt(0)},
        {"inverseMod(2, 2^521 - 1)", inverseMod(BigInt(2), mersenne), powerOfTwo(520)},
        {"isqrt(0)", isqrt(BigInt(0)), BigInt(0)},
        {"isqrt(99)", isqrt(BigInt(99)), BigInt(9)},
        {"isqrt(2^1023 - 1)", isqrt(allOnes(1023)),
         big("948075190810917672683252645565215926008454174403132986379244333505065230347814082"
             "4795455728407420733006933090614179782624068317238241310650437075740534632")},
    };
    for (const Row& row : rows) {
        expectValue(row.actual, row.expected, row.name);
    }
}

TEST(Numeric, CapacityOverflowExactlyOutsideTheRange) {
    EXPECT_THROW(static_cast<void>(abs(powerOfTwo(1023, true))), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(gcd(powerOfTwo(1023, true), BigInt(0))), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(extendedGcd(BigInt(0), powerOfTwo(1023, true))),
                 CapacityOverflow);
    EXPECT_THROW(static_cast<void>(lcm(powerOfTwo(1022), BigInt(3))), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(lcm(powerOfTwo(1023, true), BigInt(1))), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(pow(BigInt(2), 1023)), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(pow(BigInt(-2), 1024)), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(pow(BigInt(3), 0xFFFFFFFF)), CapacityOverflow);
    // Just inside: the results that need all 1024 bits.
    expectValue(lcm(powerOfTwo(1021), BigInt(3)), powersOfTwo({1022, 1021}), "lcm");
    expectValue(gcd(powerOfTwo(1023, true), powerOfTwo(1022)), powerOfTwo(1022), "gcd");
    expectValue(pow(BigInt(2), 1022), powerOfTwo(1022), "pow");
}

TEST(Numeric, DomainErrors) {
    EXPECT_THROW(static_cast<void>(inverseMod(BigInt(6), BigInt(9))), std::domain_error);
    EXPECT_THROW(static_cast<void>(inverseMod(BigInt(0), BigInt(5))), std::domain_error);
    EXPECT_THROW(static_cast<void>(powMod(BigInt(6), BigInt(-1), BigInt(9))), std::domain_error);
    EXPECT_THROW(static_cast<void>(isqrt(BigInt(-1))), std::domain_error);
    // A negative exponent is an error, not a huge unsigned one.
    EXPECT_THROW(static_cast<void>(pow(BigInt(2), -1)), std::domain_error);
    EXPECT_THROW(static_cast<void>(pow(BigInt(1), -1)), std::domain_error);
    EXPECT_THROW(static_cast<void>(pow(BigInt(0), INT64_MIN)), std::domain_error);
    expectValue(pow(BigInt(-1), INT64_MAX), BigInt(-1), "pow(-1, 2^63 - 1)");
    // Modulo 1 every value has the inverse 0.
    expectValue(powMod(BigInt(0), BigInt(-1), BigInt(1)), BigInt(0), "powMod(0, -1, 1)");
}

void resume(Fault) {}

TEST(Numeric, ZeroModulusIsDivisionByZero) {
    EXPECT_THROW(static_cast<void>(powMod(BigInt(2), BigInt(3), BigInt(0))), DivisionByZero);
    EXPECT_THROW(static_cast<void>(inverseMod(BigInt(2), BigInt(0))), DivisionByZero);
    // Resumed, the result is zero; the zero modulus is met before a negative exponent's
    // missing inverse.
    const FaultHandler previous = setFaultHandler(resume);
    expectValue(powMod(BigInt(2), BigInt(3), BigInt(0)), BigInt(0), "powMod, resumed");
    expectValue(powMod(BigInt(2), BigInt(-3), BigInt(0)), BigInt(0), "powMod, resumed");
    expectValue(inverseMod(BigInt(2), BigInt(0)), BigInt(0), "inverseMod, resumed");
    setFaultHandler(previous);
}

} // namespace
} // namespace bigint::testing
