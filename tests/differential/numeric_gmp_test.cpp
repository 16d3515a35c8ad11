// abs, gcd, lcm, extendedGcd, pow, powMod, inverseMod and isqrt against GMP over the whole
// range: the boundary values of every size, each in its fewest words, with spare words and in
// the full-width positive form, paired with each other and with seeded random values, many
// of them built with a large common factor so that the gcd has some size. Every result is
// GMP's value in the fewest words, or capacity overflow exactly when GMP's value lies outside
// -2^1023 .. 2^1023 - 1; the operands are left as they were.
#include <support/checks.h>
#include <support/gmp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

/// A BigInt operand and its exact value.
struct Operand {
    BigInt value;
    mpz_class exact;
};

mpz_class power2(std::uint32_t k) {
    mpz_class value = 1;
    value <<= k;
    return value;
}

bool inRange(const mpz_class& value) {
    return value >= -power2(1023) && value < power2(1023);
}

std::string show(const mpz_class& value) {
    return value.get_str(16);
}

/// `value`, which has a set top bit in 32 k bits, in the full-width positive form of k words.
BigInt fullWidthPositive(const mpz_class& value) {
    const auto words = static_cast<std::uint32_t>(mpz_sizeinbase(value.get_mpz_t(), 2) / 32);
    BigInt result = fromMpz(value - power2(32 * words), words); // the same words, read signed
    result.bitLength = static_cast<std::int32_t>(32 * words);
    return result;
}

/// 0, ±1, ±2, 3, ±2^k and ±(2^k ± 1) at the word and limb boundaries and at the top of the
/// range, -2^1023 and 2^1023 - 1; each in its fewest words and, some of them, with spare words
/// or in the full-width positive form.
std::vector<Operand> boundaryOperands() {
    std::vector<mpz_class> values = {0, 1, -1, 2, -2, 3, -power2(1023), power2(1023) - 1};
    for (const std::uint32_t k :
         {31U, 32U, 33U, 63U, 64U, 65U, 511U, 512U, 990U, 991U, 992U, 1022U}) {
        for (const mpz_class& v : std::vector<mpz_class>{power2(k), power2(k) - 1, power2(k) + 1}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    std::vector<Operand> operands;
    for (const mpz_class& v : values) {
        operands.push_back({fromMpz(v), v});
    }
    for (const mpz_class& v : std::vector<mpz_class>{0, -1, 7, -power2(64)}) {
        operands.push_back({fromMpz(v, MAX_WORDS), v}); // spare words
    }
    for (const mpz_class& v :
         std::vector<mpz_class>{power2(63) + 5, power2(1023), power2(1024) - 1}) {
        operands.push_back({fullWidthPositive(v), v});
    }
    return operands;
}

/// Pairs of random operands of every size; one pair in three shares a random factor.
std::vector<std::pair<Operand, Operand>> randomPairs(std::uint64_t seed, int count) {
    RandomValues random(seed);
    std::vector<std::pair<Operand, Operand>> pairs;
    for (int i = 0; i < count; ++i) {
        mpz_class a = random.value(random.bitCount(1023));
        mpz_class b = random.value(random.bitCount(1023));
        if (random.below(3) == 0) {
            const mpz_class factor = random.magnitude(1 + random.below(1000));
            const auto bits =
                static_cast<std::uint32_t>(1023 - mpz_sizeinbase(factor.get_mpz_t(), 2));
            a = factor * random.value(random.below(bits + 1));
            b = factor * random.value(random.below(bits + 1));
        }
        pairs.push_back({{fromMpz(a, random.wordCount(minimalWords(a))), a},
                         {fromMpz(b, random.wordCount(minimalWords(b))), b}});
    }
    return pairs;
}

/// Every pair of boundary operands, then the random pairs.
std::vector<std::pair<Operand, Operand>> testPairs(std::uint64_t seed) {
    const std::vector<Operand> boundary = boundaryOperands();
    std::vector<std::pair<Operand, Operand>> pairs;
    for (const Operand& a : boundary) {
        for (const Operand& b : boundary) {
            pairs.push_back({a, b});
        }
    }
    for (auto& pair : randomPairs(seed, 3000)) {
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

/// The result is `expected` in the fewest words.
void expectValue(const BigInt& actual, const mpz_class& expected, const std::string& what) {
    EXPECT_EQ(show(toMpz(actual)), show(expected)) << what;
    EXPECT_TRUE(isNormalised(actual)) << what;
    EXPECT_EQ(actual.wordCount, minimalWords(expected)) << what;
}

/// `compute()` gives `expected`, or raises capacity overflow where that lies outside the range.
template <class Compute>
void expectResult(Compute&& compute, const mpz_class& expected, const std::string& what) {
    if (inRange(expected)) {
        expectValue(compute(), expected, what);
    } else {
        EXPECT_THROW(static_cast<void>(compute()), CapacityOverflow) << what;
    }
}

/// Runs `check` and then checks that the operands are as they were.
template <class Check> void leavesOperands(const Operand& a, const Operand& b, Check&& check) {
    const BigInt aBefore = a.value;
    const BigInt bBefore = b.value;
    check();
    EXPECT_TRUE(sameRepresentation(a.value, aBefore));
    EXPECT_TRUE(sameRepresentation(b.value, bBefore));
}

std::string pairName(const Operand& a, const Operand& b) {
    return "a = " + show(a.exact) + ", b = " + show(b.exact);
}

TEST(NumericGmp, AbsGcdAndLcm) {
    for (const auto& [a, b] : testPairs(1)) {
        const std::string what = pairName(a, b);
        leavesOperands(a, b, [&] {
            expectResult([&] { return abs(a.value); }, abs(a.exact), "abs, " + what);
            mpz_class g;
            mpz_gcd(g.get_mpz_t(), a.exact.get_mpz_t(), b.exact.get_mpz_t());
            expectResult([&] { return gcd(a.value, b.value); }, g, "gcd, " + what);
            mpz_class l;
            mpz_lcm(l.get_mpz_t(), a.exact.get_mpz_t(), b.exact.get_mpz_t());
            expectResult([&] { return lcm(a.value, b.value); }, l, "lcm, " + what);
        });
    }
}

TEST(NumericGmp, ExtendedGcdGivesGmpsCoefficients) {
    std::vector<std::pair<Operand, Operand>> pairs = testPairs(2);
    // GMP's exceptional cases among random values: |b| = 2 gcd and |a| = 2 gcd, and equal
    // magnitudes of either sign.
    RandomValues random(3);
    for (int i = 0; i < 300; ++i) {
        const mpz_class g = random.magnitude(1 + random.below(1000));
        const auto room = static_cast<std::uint32_t>(1022 - mpz_sizeinbase(g.get_mpz_t(), 2));
        const mpz_class other = g * (2 * random.magnitude(random.below(room)) + 1);
        const mpz_class doubled = (random.below(2) == 0 ? 2 : -2) * g;
        const mpz_class a = random.below(2) == 0 ? other : mpz_class(-other);
        pairs.push_back({{fromMpz(a), a}, {fromMpz(doubled), doubled}});
        pairs.push_back({{fromMpz(doubled), doubled}, {fromMpz(a), a}});
        const mpz_class same = random.below(2) == 0 ? a : mpz_class(-a);
        pairs.push_back({{fromMpz(a), a}, {fromMpz(same), same}});
    }
    for (const auto& [a, b] : pairs) {
        const std::string what = pairName(a, b);
        mpz_class g, s, t;
        mpz_gcdext(g.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), a.exact.get_mpz_t(),
                   b.exact.get_mpz_t());
        leavesOperands(a, b, [&] {
            if (!inRange(g)) {
                EXPECT_THROW(static_cast<void>(extendedGcd(a.value, b.value)), CapacityOverflow)
                    << what;
                return;
            }
            const ExtendedGcd result = extendedGcd(a.value, b.value);
            expectValue(result.gcd, g, "gcd, " + what);
            expectValue(result.x, s, "x, " + what);
            expectValue(result.y, t, "y, " + what);
            EXPECT_EQ(a.exact * toMpz(result.x) + b.exact * toMpz(result.y), g) << what;
        });
    }
}

TEST(NumericGmp, InverseModAgainstMpzInvert) {
    for (const auto& [a, m] : testPairs(4)) {
        if (m.exact == 0) {
            continue; // division by zero: the unit tests
        }
        const std::string what = pairName(a, m);
        mpz_class inverse;
        const bool exists =
            mpz_invert(inverse.get_mpz_t(), a.exact.get_mpz_t(), m.exact.get_mpz_t()) != 0;
        leavesOperands(a, m, [&] {
            if (exists) {
                expectResult([&] { return inverseMod(a.value, m.value); }, inverse, what);
            } else {
                EXPECT_THROW(static_cast<void>(inverseMod(a.value, m.value)), std::domain_error)
                    << what;
            }
        });
    }
}

TEST(NumericGmp, PowAgainstMpzPowUi) {
    // Bases of every size; exponents small and large, and for each base the three around the
    // last one whose power stays below 2^1023.
    std::vector<Operand> bases = boundaryOperands();
    RandomValues random(5);
    for (int i = 0; i < 200; ++i) {
        const mpz_class v = random.value(random.bitCount(i < 150 ? 40 : 1023));
        bases.push_back({fromMpz(v, random.wordCount(minimalWords(v))), v});
    }
    for (const Operand& base : bases) {
        std::vector<std::uint32_t> exponents = {0, 1, 2, 3, 5, 32, 1023, 1024, 0xFFFFFFFF};
        const mpz_class magnitude = abs(base.exact);
        if (magnitude >= 2) {
            std::uint32_t last = 0;
            mpz_class power = 1;
            while (power * magnitude < power2(1023)) {
                power *= magnitude;
                ++last;
            }
            exponents.insert(exponents.end(), {last, last + 1, last + 2});
        }
        const auto bits = mpz_sizeinbase(magnitude.get_mpz_t(), 2);
        for (const std::uint32_t e : exponents) {
            const std::string what = "base " + show(base.exact) + ", exponent " + std::to_string(e);
            const BigInt before = base.value;
            if (magnitude >= 2 && (bits - 1) * std::uint64_t{e} > 1100) {
                EXPECT_THROW(static_cast<void>(pow(base.value, e)), CapacityOverflow) << what;
            } else {
                mpz_class expected;
                mpz_pow_ui(expected.get_mpz_t(), base.exact.get_mpz_t(), e);
                expectResult([&] { return pow(base.value, e); }, expected, what);
            }
            EXPECT_TRUE(sameRepresentation(base.value, before)) << what;
        }
    }
}

TEST(NumericGmp, PowModAgainstMpzPowm) {
    // Moduli odd and even of every size, ±1 and the ends of the range; bases and exponents
    // (negative ones too) from the boundary values and at random.
    RandomValues random(6);
    std::vector<Operand> moduli;
    std::vector<Operand> values = boundaryOperands();
    for (const Operand& v : values) {
        if (v.exact != 0) {
            moduli.push_back(v);
        }
    }
    for (int i = 0; i < 60; ++i) {
        mpz_class m = random.value(1 + random.below(1023));
        if (m % 2 == 0 && i % 2 == 0) {
            m += 1; // half of them odd for certain: Montgomery's residues
        }
        if (m != 0) {
            moduli.push_back({fromMpz(m, random.wordCount(minimalWords(m))), m});
        }
        const mpz_class v = random.value(random.bitCount(1023));
        values.push_back({fromMpz(v), v});
    }
    for (const Operand& m : moduli) {
        for (int i = 0; i < 12; ++i) {
            const Operand& base = values[random.below(static_cast<std::uint32_t>(values.size()))];
            const Operand& exponent =
                values[random.below(static_cast<std::uint32_t>(values.size()))];
            const std::string what = "base " + show(base.exact) + ", exponent " +
                                     show(exponent.exact) + ", modulus " + show(m.exact);
            const BigInt before = exponent.value;
            mpz_class inverse;
            const bool invertible =
                mpz_invert(inverse.get_mpz_t(), base.exact.get_mpz_t(), m.exact.get_mpz_t()) != 0;
            leavesOperands(base, m, [&] {
                if (exponent.exact < 0 && !invertible) {
                    EXPECT_THROW(static_cast<void>(powMod(base.value, exponent.value, m.value)),
                                 std::domain_error)
                        << what;
                    return;
                }
                mpz_class expected;
                mpz_powm(expected.get_mpz_t(), base.exact.get_mpz_t(), exponent.exact.get_mpz_t(),
                         m.exact.get_mpz_t());
                expectResult([&] { return powMod(base.value, exponent.value, m.value); }, expected,
                             what);
            });
            EXPECT_TRUE(sameRepresentation(exponent.value, before)) << what;
        }
    }
}

TEST(NumericGmp, PowModEvenModuliOfEveryShape) {
    // m = o 2^k, whose two parts are powered apart and joined: a power of two alone (o = 1), the
    // smallest odd parts, odd parts of every size, and k at and beside the limb boundaries
    // (31, 32, 33 for 32-bit limbs, 63, 64, 65 for 64-bit ones), where the mask of the top
    // limb and the limbs of zeros below it change; bases even and odd, negative exponents too.
    RandomValues random(8);
    for (const std::uint32_t k :
         {1U, 2U, 31U, 32U, 33U, 63U, 64U, 65U, 127U, 128U, 129U, 500U, 1000U, 1022U}) {
        std::vector<mpz_class> odds = {1, 3, 5};
        for (int i = 0; i < 8; ++i) {
            odds.push_back(random.magnitude(1 + random.below(1022 - k + 1)) | 1);
        }
        for (const mpz_class& o : odds) {
            mpz_class m = o;
            m <<= k;
            if (!inRange(m)) {
                continue;
            }
            for (int i = 0; i < 6; ++i) {
                mpz_class base = random.value(random.bitCount(1023));
                mpz_class exponent = random.value(1 + random.below(1023));
                mpz_class inverse;
                if (exponent < 0 &&
                    mpz_invert(inverse.get_mpz_t(), base.get_mpz_t(), m.get_mpz_t()) == 0) {
                    exponent = -exponent;
                }
                mpz_class expected;
                mpz_powm(expected.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(),
                         m.get_mpz_t());
                expectValue(powMod(fromMpz(base), fromMpz(exponent), fromMpz(m)), expected,
                            "base " + show(base) + ", exponent " + show(exponent) + ", modulus " +
                                show(m));
            }
        }
    }
}

TEST(NumericGmp, IsqrtAgainstMpzSqrt) {
    // The boundary values, random values of every size, and squares k^2 - 1, k^2, k^2 + 1,
    // where a root that is one too large or too small shows.
    std::vector<Operand> values = boundaryOperands();
    RandomValues random(7);
    for (int i = 0; i < 1000; ++i) {
        const mpz_class v = random.value(random.bitCount(1023));
        values.push_back({fromMpz(v, random.wordCount(minimalWords(v))), v});
        const mpz_class root = random.magnitude(random.below(512));
        for (const mpz_class& near :
             {mpz_class(root * root - 1), mpz_class(root * root), mpz_class(root * root + 1)}) {
            if (near >= 0 && inRange(near)) {
                values.push_back({fromMpz(near), near});
            }
        }
    }
    for (const Operand& value : values) {
        const std::string what = show(value.exact);
        const BigInt before = value.value;
        if (value.exact < 0) {
            EXPECT_THROW(static_cast<void>(isqrt(value.value)), std::domain_error) << what;
        } else {
            mpz_class root;
            mpz_sqrt(root.get_mpz_t(), value.exact.get_mpz_t());
            expectValue(isqrt(value.value), root, what);
        }
        EXPECT_TRUE(sameRepresentation(value.value, before)) << what;
    }
}

} // namespace
} // namespace bigint::testing
