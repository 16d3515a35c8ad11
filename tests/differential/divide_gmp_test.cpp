// Floor division against GMP's mpz_fdiv_qr for the values, and against a literal restoring
// division for the shapes and the capacity faults.
//
// The reference below is the slow division written out step by step from the public BigInt
// operations alone: short division by one 64-by-32-bit hardware division per word, and long
// division one dividend bit at a time through shiftLeftOne, isLess and subtract(r, d, r). The
// library may take any faster road, but it must arrive at the same words, the same wordCount
// and the same bitLength, and meet capacity overflow exactly where the reference does.
#include <support/checks.h>
#include <support/gmp.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

/// Counts of the paths the reference took, so that a test can show it reached them.
struct Paths {
    int larger = 0;
    int shortDivision = 0;
    int longDivision = 0;
    int fullWidthSubtractions = 0; // a subtraction from the full-width positive form
    int overflows = 0;
};

/// Restoring division of positive values into distinct results, step by step.
void referenceCore(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                   BigInt& remainder, Paths& paths) {
    if (divisor.isGreater(dividend)) {
        ++paths.larger;
        quotient.setInt(0);
        remainder.assign(dividend);
        return;
    }
    if (divisor.bitLength <= 32) {
        ++paths.shortDivision;
        const std::uint64_t w = divisor.words[0];
        quotient.clearToWords(dividend.wordCount);
        std::uint64_t carry = 0;
        for (std::uint32_t i = dividend.wordCount; i-- > 0;) {
            const std::uint64_t part = (carry << 32) | dividend.words[i];
            quotient.words[i] = static_cast<std::uint32_t>(part / w);
            carry = part % w;
        }
        remainder.words[0] = static_cast<std::uint32_t>(carry);
        remainder.wordCount = 1;
        if ((carry & 0x80000000U) != 0) {
            remainder.words[1] = 0;
            remainder.wordCount = 2;
        }
        remainder.normalize();
        quotient.normalize();
        return;
    }
    ++paths.longDivision;
    quotient.setInt(0);
    quotient.resize(dividend.wordsNeeded());
    remainder.setInt(0);
    remainder.resize(divisor.wordsNeeded());
    auto bringIn = [&](std::int32_t bit) {
        if (dividend.testBit(static_cast<std::uint32_t>(bit))) {
            remainder.words[0] |= 1;
            if (remainder.bitLength == 0) {
                remainder.bitLength = 1;
            }
        }
    };
    std::int32_t i = dividend.bitLength - 1;
    while (remainder.isLess(divisor)) {
        remainder.shiftLeftOne();
        bringIn(i);
        --i;
    }
    ++i;
    for (;;) {
        if (!remainder.isLess(divisor)) {
            if (remainder.bitLength == static_cast<std::int32_t>(32 * remainder.wordCount)) {
                ++paths.fullWidthSubtractions;
            }
            subtract(remainder, divisor, remainder);
            quotient.words[i / 32] |= 1U << (i % 32);
            continue;
        }
        if (i == 0) {
            break;
        }
        --i;
        remainder.shiftLeftOne();
        bringIn(i);
    }
    quotient.normalize();
}

/// q' + 1 for a non-negative q' whose successor fits: through add while add has room for it,
/// in place once q' needs all the words.
void incrementQuotient(BigInt& value) {
    if (value.wordsNeeded() < MAX_WORDS) {
        add(value, BigInt(1), value);
        return;
    }
    for (std::uint32_t i = 0; ++value.words[i] == 0; ++i) {
    }
    value.normalize();
}

/// The front layer for distinct objects and a non-zero divisor: zero dividend, then the
/// sign-reduction table over the magnitudes. Returns false where capacity overflow is met.
bool referenceDivide(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                     BigInt& remainder, Paths& paths) {
    if (dividend.isZero()) {
        quotient.setInt(0);
        remainder.setInt(0);
        return true;
    }
    try {
        if (dividend.bitLength > 0 && divisor.bitLength > 0) {
            referenceCore(dividend, divisor, quotient, remainder, paths);
            return true;
        }
        BigInt dividendMagnitude(dividend);
        if (dividend.bitLength < 0) {
            dividendMagnitude.negate();
        }
        BigInt divisorMagnitude(divisor);
        if (divisor.bitLength < 0) {
            divisorMagnitude.negate();
        }
        referenceCore(dividendMagnitude, divisorMagnitude, quotient, remainder, paths);
        if (dividend.bitLength < 0 && divisor.bitLength < 0) {
            remainder.negate();
            return true;
        }
        if (!remainder.isZero()) {
            if (dividend.bitLength < 0) {
                subtract(divisor, remainder, remainder);
            } else {
                add(remainder, divisor, remainder);
            }
            incrementQuotient(quotient);
        }
        quotient.negate();
        return true;
    } catch (const CapacityOverflow&) {
        ++paths.overflows;
        return false;
    }
}

/// A 32-word value for results, so that nothing of a result's old content can pass for part of
/// a new one.
BigInt garbage(RandomValues& random) {
    std::array<std::uint32_t, MAX_WORDS> words{};
    for (auto& w : words) {
        w = static_cast<std::uint32_t>(random.engine()());
    }
    return BigInt(words.data(), MAX_WORDS);
}

std::string describe(const mpz_class& dividend, const mpz_class& divisor) {
    return dividend.get_str(16) + " / " + divisor.get_str(16);
}

/// One pair through divide into distinct objects and through one random way of sharing the
/// arguments: values against GMP, shapes against the reference, operands untouched, and
/// capacity overflow exactly where the reference meets it.
void checkPair(const BigInt& dividend, const BigInt& divisor, RandomValues& random, Paths& paths) {
    const mpz_class p = toMpz(dividend);
    const mpz_class d = toMpz(divisor);
    SCOPED_TRACE(describe(p, d) + " in " + std::to_string(dividend.wordCount) + " and " +
                 std::to_string(divisor.wordCount) + " words");
    BigInt expectedQuotient = garbage(random);
    BigInt expectedRemainder = garbage(random);
    const bool fits =
        referenceDivide(dividend, divisor, expectedQuotient, expectedRemainder, paths);

    const BigInt dividendBefore = dividend;
    const BigInt divisorBefore = divisor;
    BigInt quotient = garbage(random);
    BigInt remainder = garbage(random);
    if (!fits) {
        EXPECT_THROW(divide(dividend, divisor, quotient, remainder), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(dividend, dividendBefore));
        EXPECT_TRUE(sameRepresentation(divisor, divisorBefore));
        return;
    }
    ASSERT_NO_THROW(divide(dividend, divisor, quotient, remainder));
    mpz_class q;
    mpz_class r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), p.get_mpz_t(), d.get_mpz_t());
    EXPECT_EQ(toMpz(quotient), q);
    EXPECT_EQ(toMpz(remainder), r);
    EXPECT_TRUE(isNormalised(quotient));
    EXPECT_TRUE(isNormalised(remainder));
    EXPECT_TRUE(sameRepresentation(quotient, expectedQuotient)) << "quotient's shape";
    EXPECT_TRUE(sameRepresentation(remainder, expectedRemainder)) << "remainder's shape";
    EXPECT_TRUE(sameRepresentation(dividend, dividendBefore));
    EXPECT_TRUE(sameRepresentation(divisor, divisorBefore));

    // The same pair with the results over the operands, over each other or over one fresh
    // object: object 0 is the dividend, 1 the divisor, 2 a fresh one.
    static const std::array<std::array<int, 2>, 9> sharing = {
        {{0, 1}, {1, 0}, {0, 0}, {1, 1}, {0, 2}, {2, 0}, {1, 2}, {2, 1}, {2, 2}}};
    const auto& [quotientObject, remainderObject] = sharing[random.below(9)];
    std::array<BigInt, 3> objects = {dividend, divisor, garbage(random)};
    divide(objects[0], objects[1], objects[quotientObject], objects[remainderObject]);
    EXPECT_TRUE(sameRepresentation(objects[quotientObject], quotient))
        << "shared quotient " << quotientObject << ", remainder " << remainderObject;
    if (remainderObject != quotientObject) {
        EXPECT_TRUE(sameRepresentation(objects[remainderObject], remainder))
            << "shared quotient " << quotientObject << ", remainder " << remainderObject;
    }
    for (int operand = 0; operand < 2; ++operand) {
        if (operand != quotientObject && operand != remainderObject) {
            EXPECT_TRUE(sameRepresentation(objects[operand], operand == 0 ? dividend : divisor));
        }
    }
}

/// A value of exactly `bits` bits of either sign, sometimes with spare words.
BigInt valueOfBits(RandomValues& random, std::uint32_t bits) {
    const mpz_class v = random.value(bits);
    return fromMpz(v, random.wordCount(minimalWords(v)));
}

/// A dividend of at least `bits` bits (most of the time), so that the division has work to do.
BigInt dividendFor(RandomValues& random, std::uint32_t bits) {
    if (random.below(8) == 0) {
        return valueOfBits(random, random.bitCount(1023));
    }
    return valueOfBits(random, bits + random.below(1024 - bits));
}

TEST(DivideGmp, RandomPairsOfEverySizeAndSign) {
    RandomValues random(1);
    Paths paths;
    for (int i = 0; i < 3000; ++i) {
        const BigInt dividend = random.bigInt(1023);
        // Mostly divisors no larger than the dividend, so that most pairs do divide.
        const std::uint32_t size = static_cast<std::uint32_t>(std::abs(dividend.bitLength));
        BigInt divisor = random.below(4) == 0 ? random.bigInt(1023)
                                              : valueOfBits(random, random.bitCount(size + 1));
        if (divisor.isZero()) {
            divisor = BigInt(random.below(2) == 0 ? 1 : -1);
        }
        checkPair(dividend, divisor, random, paths);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(paths.larger, 0);
    EXPECT_GT(paths.shortDivision, 0);
    EXPECT_GT(paths.longDivision, 0);
}

TEST(DivideGmp, DivisorsAtTheWordBoundaries) {
    RandomValues random(2);
    Paths paths;
    for (const std::uint32_t bits : {1U, 2U, 31U, 32U, 33U, 63U, 64U, 65U, 96U, 97U}) {
        SCOPED_TRACE(bits);
        for (int i = 0; i < 150; ++i) {
            checkPair(dividendFor(random, bits), valueOfBits(random, bits), random, paths);
        }
    }
    // Every shift of the short division's normalised divisor: 2^k - 1, 2^k and 2^k + 1.
    for (std::uint32_t k = 1; k <= 32; ++k) {
        const mpz_class power = mpz_class(1) << (k - 1);
        for (const mpz_class& magnitude : std::vector<mpz_class>{power, power * 2 - 1, power + 1}) {
            for (int i = 0; i < 4; ++i) {
                const mpz_class d = random.below(2) == 0 ? magnitude : mpz_class(-magnitude);
                checkPair(dividendFor(random, k), fromMpz(d, random.wordCount(minimalWords(d))),
                          random, paths);
            }
        }
    }
    EXPECT_EQ(paths.overflows, 0);
}

TEST(DivideGmp, DivisorsOf31BitsAboveAMultipleOf32ReachTheFullWidthRemainder) {
    RandomValues random(3);
    Paths paths;
    for (std::uint32_t bits = 63; bits <= 991; bits += 32) {
        SCOPED_TRACE(bits);
        const int before = paths.fullWidthSubtractions;
        for (int i = 0; i < 40; ++i) {
            // Divisors near 2^bits - 1 keep the running remainder close to its top word's bit 31.
            BigInt divisor = valueOfBits(random, bits);
            if (random.below(2) == 0) {
                mpz_class d = (mpz_class(1) << bits) - 1 - random.below(1000);
                if (random.below(2) == 0) {
                    d = -d;
                }
                divisor = fromMpz(d, random.wordCount(minimalWords(d)));
            }
            checkPair(dividendFor(random, bits), divisor, random, paths);
        }
        if (bits < 991) {
            EXPECT_GT(paths.fullWidthSubtractions, before) << "no full-width running remainder";
        }
    }
}

TEST(DivideGmp, CapacityOverflowWhereTheReferenceMeetsIt) {
    RandomValues random(4);
    Paths paths;
    // 1023-bit dividends against divisors of 989 to 1023 bits: 991 bits fails only where a
    // running remainder reaches 992 bits, from 992 bits on every division fails unless the
    // divisor is the larger.
    static constexpr std::uint32_t divisorSizes[] = {989, 990, 991, 991, 991, 991, 992, 993};
    int dividing991 = 0;
    int failing991 = 0;
    for (int i = 0; i < 400; ++i) {
        const std::uint32_t divisorBits =
            random.below(4) == 0 ? 989 + random.below(35) : divisorSizes[random.below(8)];
        const std::uint32_t dividendBits = random.below(4) == 0 ? 989 + random.below(35) : 1023;
        const int overflowsBefore = paths.overflows;
        checkPair(valueOfBits(random, dividendBits), valueOfBits(random, divisorBits), random,
                  paths);
        if (divisorBits == 991 && dividendBits == 1023) {
            ++(paths.overflows > overflowsBefore ? failing991 : dividing991);
        }
    }
    EXPECT_GT(dividing991, 0);
    EXPECT_GT(failing991, 0);
    // -2^1023 as dividend or divisor, and 2^1023 - 1 beside it.
    mpz_class most = mpz_class(1) << 1023;
    for (const mpz_class& other :
         std::vector<mpz_class>{1, -1, 3, -7, mpz_class(1) << 40, most - 1, 1 - most}) {
        checkPair(fromMpz(-most), fromMpz(other), random, paths);
        checkPair(fromMpz(other), fromMpz(-most), random, paths);
    }
}

/// A magnitude of `count` words drawn mostly from the words at which estimates and carries turn:
/// 0, 1, 2, 2^31 - 1, 2^31, 2^31 + 1, 2^32 - 2 and 2^32 - 1. Kept below 2^1023.
mpz_class boundaryWords(RandomValues& random, std::uint32_t count) {
    static constexpr std::uint32_t pool[] = {0,           1,           2,           0x7FFFFFFF,
                                             0x80000000U, 0x80000001U, 0xFFFFFFFEU, 0xFFFFFFFFU};
    mpz_class value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto word = random.below(5) == 0 ? static_cast<std::uint32_t>(random.engine()())
                                               : pool[random.below(8)];
        value += mpz_class(word) << (32 * i);
    }
    return value & ((mpz_class(1) << 1023) - 1);
}

TEST(DivideGmp, BoundaryWordsReachTheRareCorrections) {
    // Pairs on which a quotient word estimated from the top words is two too large before its
    // correction by the divisor's second word, or still one too large after it (the add-back).
    // Found by running the word-at-a-time division by hand; the random part below meets such
    // pairs as well, these keep them whatever the generator does.
    static const char* const rows[][2] = {
        {"80000000fffffffe00000000ffffffff80000000", "80000000fffffffe9b7a3939"},
        {"2fffffffe800000010000000100000001800000017fffffff", "8000000080000000ffffffff219b7cdb"},
        {"ffffffff00000000fffffffe800000018000000000000000", "800000000000000180000000ffffffff"},
        {"8000000000000000000000020000000000000002", "80000001fffffffe"},
        {"ffffffff7ffffffffffffffe00000002", "80000000ffffffff"},
    };
    RandomValues random(6);
    Paths paths;
    for (const auto& [dividendHex, divisorHex] : rows) {
        const mpz_class p(dividendHex, 16);
        const mpz_class d(divisorHex, 16);
        for (const int signs : {0, 1, 2, 3}) {
            const mpz_class sp = (signs & 1) != 0 ? mpz_class(-p) : p;
            const mpz_class sd = (signs & 2) != 0 ? mpz_class(-d) : d;
            checkPair(fromMpz(sp), fromMpz(sd), random, paths);
        }
    }
    for (int i = 0; i < 2500; ++i) {
        const std::uint32_t divisorWords = 1 + random.below(random.below(4) == 0 ? 31 : 4);
        const std::uint32_t dividendWords = divisorWords + random.below(33 - divisorWords);
        mpz_class d = boundaryWords(random, divisorWords);
        const mpz_class p = boundaryWords(random, dividendWords);
        if (d == 0) {
            d = 1;
        }
        const mpz_class sp = random.below(2) == 0 ? p : mpz_class(-p);
        const mpz_class sd = random.below(2) == 0 ? d : mpz_class(-d);
        checkPair(fromMpz(sp, random.wordCount(minimalWords(sp))),
                  fromMpz(sd, random.wordCount(minimalWords(sd))), random, paths);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

TEST(DivideGmp, ConstructedQuotientsAndRemaindersAreRecovered) {
    // p = q * d + r with the remainder chosen at its edges (0, 1, |d| - 1) and both signs: the
    // add-back and the sign corrections meet their rare cases here.
    RandomValues random(5);
    Paths paths;
    for (int i = 0; i < 1500; ++i) {
        const std::uint32_t divisorBits = 1 + random.below(990);
        mpz_class d = random.value(divisorBits);
        mpz_class q = random.value(random.below(1023 - divisorBits));
        const mpz_class magnitude = abs(d);
        mpz_class r;
        switch (random.below(4)) {
        case 0:
            r = 0;
            break;
        case 1:
            r = 1;
            break;
        case 2:
            r = magnitude - 1;
            break;
        default:
            r = random.magnitude(random.below(divisorBits + 1)) % magnitude;
        }
        if (d < 0) {
            r = -r;
        }
        const mpz_class p = q * d + r;
        if (abs(p) >= (mpz_class(1) << 1023)) {
            continue;
        }
        checkPair(fromMpz(p, random.wordCount(minimalWords(p))),
                  fromMpz(d, random.wordCount(minimalWords(d))), random, paths);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

} // namespace
} // namespace bigint::testing
