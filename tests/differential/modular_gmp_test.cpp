// mulMod, mulDiv and bitWidth against GMP over the whole range, and the number theory with a
// built-in integer in any position. Operands are the edge values in every form they take and
// seeded random values; products reach 2046 bits, far past what a BigInt holds, so every
// result here would overflow if the product were formed as a BigInt first.
#include <support/integer_types.h>
#include <support/value_operands.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <type_traits>
#include <vector>

namespace bigint::testing {
namespace {

/// a b mod |m| in [0, |m|), as mpz_mod gives it.
mpz_class gmpMulMod(const mpz_class& a, const mpz_class& b, const mpz_class& m) {
    mpz_class product = a * b;
    mpz_class modulus = abs(m);
    mpz_class result;
    mpz_mod(result.get_mpz_t(), product.get_mpz_t(), modulus.get_mpz_t());
    return result;
}

/// a b / c rounded toward zero.
mpz_class gmpMulDiv(const mpz_class& a, const mpz_class& b, const mpz_class& c) {
    mpz_class product = a * b;
    mpz_class result;
    mpz_tdiv_q(result.get_mpz_t(), product.get_mpz_t(), c.get_mpz_t());
    return result;
}

/// Edge operands, and random ones of every size: the third operand of each triple.
std::vector<ValueOperand> operandPool() {
    std::vector<ValueOperand> pool = edgeOperands();
    RandomValues random(2027);
    for (int i = 0; i < 40; ++i) {
        pool.push_back(randomOperand(random));
    }
    return pool;
}

void checkTriple(const ValueOperand& a, const ValueOperand& b, const ValueOperand& c) {
    const std::string what = a.describe() + ", " + b.describe() + ", " + c.describe();
    const BigInt aBefore = a.big;
    if (c.value == 0) {
        EXPECT_THROW(static_cast<void>(mulMod(a.big, b.big, c.big)), DivisionByZero) << what;
        EXPECT_THROW(static_cast<void>(mulDiv(a.big, b.big, c.big)), DivisionByZero) << what;
        return;
    }
    expectExact([&] { return mulMod(a.big, b.big, c.big); }, gmpMulMod(a.value, b.value, c.value),
                "mulMod(" + what + ")");
    expectExact([&] { return mulDiv(a.big, b.big, c.big); }, gmpMulDiv(a.value, b.value, c.value),
                "mulDiv(" + what + ")");
    EXPECT_EQ(toMpz(a.big), toMpz(aBefore)) << "an operand changed: " << what;
}

TEST(MulModAndMulDivGmp, EveryTripleOfEdgeAndRandomOperands) {
    const std::vector<ValueOperand> pool = operandPool();
    const std::vector<ValueOperand> edges = edgeOperands();
    // Every edge pair as factors against every operand of the pool as the modulus or divisor,
    // then random triples.
    for (const ValueOperand& a : edges) {
        for (const ValueOperand& b : edges) {
            for (std::size_t k = 0; k < pool.size(); k += 7) {
                checkTriple(a, b, pool[k]);
            }
        }
    }
    RandomValues random(20270102);
    for (int i = 0; i < 20000; ++i) {
        checkTriple(pool[random.below(static_cast<std::uint32_t>(pool.size()))],
                    randomOperand(random), randomOperand(random));
    }
}

TEST(MulModAndMulDivGmp, EdgesOfTheRange) {
    const mpz_class top = twoTo(1023) - 1;
    const mpz_class bottom = -twoTo(1023);
    const BigInt maxValue = fromMpz(top);
    const BigInt minValue = fromMpz(bottom);
    // Quotients at the ends of the range, from products of 2046 bits.
    EXPECT_TRUE(isValue(mulDiv(maxValue, maxValue, maxValue), top));
    EXPECT_TRUE(isValue(mulDiv(minValue, minValue, minValue), bottom));
    EXPECT_TRUE(isValue(mulDiv(minValue, maxValue, maxValue), bottom));
    EXPECT_TRUE(isValue(mulDiv(minValue, 1, 1), bottom));
    EXPECT_THROW(static_cast<void>(mulDiv(minValue, 1, -1)), CapacityOverflow); // 2^1023
    EXPECT_THROW(static_cast<void>(mulDiv(minValue, minValue, maxValue)), CapacityOverflow);
    // -(2^1023 - 1)^2 / 2^1023 = -(2^1023 - 2) - (2^1023 - 1) / 2^1023: the fraction is dropped.
    EXPECT_TRUE(isValue(mulDiv(maxValue, maxValue, minValue), bottom + 2));
    // Residues: a negative product gives |m| - r, never a negative residue.
    EXPECT_TRUE(isValue(mulMod(-1, 1, maxValue), top - 1));
    EXPECT_TRUE(isValue(mulMod(minValue, minValue, -7), gmpMulMod(bottom, bottom, -7)));
    EXPECT_TRUE(isValue(mulMod(minValue, 3, minValue), 0));
    EXPECT_TRUE(isValue(mulMod(5, 7, 1), 0));
}

void resume(Fault) {}

TEST(MulModAndMulDivGmp, AZeroModulusOrDivisorResumedGivesZero) {
    const FaultHandler previous = setFaultHandler(resume);
    const BigInt big = BigInt(1) << 1000;
    EXPECT_TRUE(isValue(mulMod(big, big, 0), 0));
    EXPECT_TRUE(isValue(mulDiv(big, big, 0), 0));
    setFaultHandler(previous);
}

TEST(BitWidthGmp, MagnitudeBitsOfEveryForm) {
    std::vector<ValueOperand> operands = edgeOperands();
    RandomValues random(7);
    for (int i = 0; i < 2000; ++i) {
        operands.push_back(randomOperand(random));
    }
    for (const ValueOperand& x : operands) {
        const mpz_class magnitude = abs(x.value);
        const auto expected = static_cast<std::uint32_t>(
            magnitude == 0 ? 0 : mpz_sizeinbase(magnitude.get_mpz_t(), 2));
        EXPECT_EQ(bitWidth(x.big), expected) << x.describe();
    }
}

/// The number theory with a built-in integer of type T in each position, against the same
/// call on BigInt operands; the values are T's limits and random BigInt partners.
TEST(MixedArgumentsGmp, BuiltInIntegerInAnyPosition) {
    RandomValues random(11);
    forEachIntegerType([&](auto zero) {
        using T = decltype(zero);
        for (const T t : limitValues<T>()) {
            const BigInt tBig = t;
            const BigInt x = random.bigInt(500) | 1;     // not zero, a divisor below
            const BigInt m = random.bigInt(300) * 2 + 1; // odd, so that inverses often exist
            const std::string what = typeName<T>() + " " + integerText(t);
            EXPECT_EQ(gcd(x, t), gcd(x, tBig)) << what;
            EXPECT_EQ(gcd(t, x), gcd(tBig, x)) << what;
            EXPECT_EQ(lcm(x, t), lcm(x, tBig)) << what;
            EXPECT_EQ(lcm(t, x), lcm(tBig, x)) << what;
            EXPECT_EQ(mulMod(t, x, m), mulMod(tBig, x, m)) << what;
            EXPECT_EQ(mulMod(x, t, m), mulMod(x, tBig, m)) << what;
            EXPECT_EQ(mulDiv(t, t, x), mulDiv(tBig, tBig, x)) << what;
            if (t != 0) {
                EXPECT_EQ(mulMod(x, x, t), mulMod(x, x, tBig)) << what;
                EXPECT_EQ(mulDiv(x, x, t), mulDiv(x, x, tBig)) << what;
                EXPECT_EQ(powMod(x, 5, t), powMod(x, 5, tBig)) << what;
            }
            EXPECT_EQ(powMod(t, 3, m), powMod(tBig, 3, m)) << what;
            EXPECT_EQ(powMod(x, t < 0 ? T(0) : t, m), powMod(x, tBig < 0 ? 0 : tBig, m)) << what;
            if (gcd(tBig, m) == 1) {
                EXPECT_EQ(inverseMod(t, m), inverseMod(tBig, m)) << what;
            }
            EXPECT_EQ(toMpz(mulMod(t, t, m)), gmpMulMod(toMpz(tBig), toMpz(tBig), toMpz(m)))
                << what;
        }
    });
}

} // namespace
} // namespace bigint::testing

// Calls as a user's program makes them, outside namespace bigint, with both namespaces open:
// std::gcd and std::lcm, templates that take anything, match exactly as well.
namespace {

using namespace std;
using namespace bigint;

TEST(MixedArgumentsGmp, UnqualifiedCallsUnderUsingNamespaceStd) {
    const BigInt x = BigInt::parse("123456789012345678901234567890");
    EXPECT_EQ(gcd(x, 8), 2);
    EXPECT_EQ(gcd(12U, x), 6);
    EXPECT_EQ(gcd(x, static_cast<short>(-45)), 45);
    EXPECT_EQ(gcd(x, x), x);
    EXPECT_EQ(lcm(x, 8LL), x * 4);
    EXPECT_EQ(lcm(4UL, x), x * 2);
    EXPECT_EQ(mulMod(x, x, 1000), 100);
    EXPECT_EQ(mulDiv(x, 10, x), 10);
    EXPECT_EQ(powMod(x, 2, 1000), 100);
    EXPECT_EQ(inverseMod(17, x), inverseMod(BigInt(17), x));
    // Two built-in integers stay std's business; qualified, they are bigint's.
    static_assert(is_same_v<decltype(gcd(12, 8)), int>);
    static_assert(is_same_v<decltype(lcm(12L, 8)), long>);
    static_assert(is_same_v<decltype(bigint::gcd(12, 8)), BigInt>);
    EXPECT_EQ(bigint::lcm(1LL << 62, 3U), BigInt(3) << 62);
}

} // namespace
