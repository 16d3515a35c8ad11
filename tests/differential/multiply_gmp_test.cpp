// Multiplication against two oracles: GMP for the value, and a second, literal reading of the
// algorithm for the shape and for the pairs that end in capacity overflow.
//
// The literal reading below is built only from the public operations, step by step in the
// documented order: the dispatch (zero, signs, aliasing, method), the one-word pass with its
// choice of multiplier, and the Karatsuba split with its choice of x and y and of `half`, whose
// low parts are made the textbook way, by zeroing a factor's word for the length of a copy and
// putting it back. The library must agree with it field by field on every pair, and must
// raise capacity overflow for exactly the same pairs. Independently of both, the capacity rule
// is checked as a formula on the factors' values.
#include <support/checks.h>
#include <support/gmp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

// --- The literal reading --------------------------------------------------------------------

namespace literal {

void multiply(BigInt& a, BigInt& b, BigInt& result);

void multiplyShort(BigInt& a, BigInt& b, BigInt& result) {
    const bool bMultiplies = a.bitLength >= 32 && b.bitLength <= 32;
    BigInt& multiplier = bMultiplies ? b : a;
    BigInt& multiplicand = bMultiplies ? a : b;
    const std::uint32_t k = multiplicand.wordsNeeded();
    result.resize(k + 1);
    std::uint64_t carry = 0;
    for (std::uint32_t i = 0; i < k; ++i) {
        const std::uint64_t step =
            std::uint64_t{multiplicand.words[i]} * multiplier.words[0] + carry;
        result.words[i] = static_cast<std::uint32_t>(step);
        carry = step >> 32;
    }
    result.words[k] = static_cast<std::uint32_t>(carry);
    result.normalize();
}

/// `part` = source's words 0 to half with word half read as 0: that word is set to 0 for the
/// copy and put back at once. A word at or above wordCount holds nothing of the value and is
/// not read, only written.
void lowPart(BigInt& source, std::uint32_t half, BigInt& part) {
    const bool inUse = half < source.wordCount;
    const std::uint32_t saved = inUse ? source.words[half] : 0;
    source.words[half] = 0;
    part.setWords(source.words, half + 1);
    if (inUse) {
        source.words[half] = saved;
    }
}

void multiplyKaratsuba(BigInt& a, BigInt& b, BigInt& result) {
    BigInt& x = a.wordsNeeded() > b.wordsNeeded() ? a : b;
    BigInt& y = &x == &a ? b : a;
    const std::uint32_t n = x.wordsNeeded();
    const std::uint32_t m = y.wordsNeeded();
    const std::uint32_t half = std::max(n / 2, 1U);

    BigInt xHigh(x.words + half, n - half);
    BigInt xLow;
    lowPart(x, half, xLow);
    BigInt yHigh;
    BigInt yLow;
    if (m < half) {
        yLow.setWords(y.words, m);
    } else {
        yHigh.setWords(y.words + half, m - half);
        lowPart(y, half, yLow);
    }

    BigInt hi;
    BigInt lo;
    BigInt mid;
    add(xHigh, xLow, hi);
    add(yHigh, yLow, lo);
    multiply(hi, lo, mid);
    multiply(xHigh, yHigh, hi);
    multiply(xLow, yLow, lo);
    subtract(mid, hi, mid);
    subtract(mid, lo, mid);
    mid.shiftLeftWords(half);
    hi.shiftLeftWords(2 * half);
    add(hi, mid, result);
    add(result, lo, result);
}

void multiply(BigInt& a, BigInt& b, BigInt& result) {
    if (a.bitLength == 0 || b.bitLength == 0) {
        result.setInt(0);
        return;
    }
    if (a.bitLength < 0) {
        BigInt ta(a);
        ta.negate();
        if (b.bitLength < 0) {
            BigInt tb(b);
            tb.negate();
            multiply(ta, tb, result);
            return;
        }
        multiply(ta, b, result);
        result.negate();
        return;
    }
    if (b.bitLength < 0) {
        BigInt tb(b);
        tb.negate();
        multiply(a, tb, result);
        result.negate();
        return;
    }
    if (&result == &a || &result == &b) {
        BigInt product;
        multiply(a, b, product);
        product.moveTo(result);
        return;
    }
    result.setInt(0);
    if (b.bitLength <= 32 || a.bitLength <= 32) {
        multiplyShort(a, b, result);
    } else {
        multiplyKaratsuba(a, b, result);
    }
}

} // namespace literal

// --- The capacity rule as a formula ---------------------------------------------------------

std::uint32_t bitsOf(const mpz_class& magnitude) {
    return magnitude == 0 ? 0
                          : static_cast<std::uint32_t>(mpz_sizeinbase(magnitude.get_mpz_t(), 2));
}

enum class Method { Zero, Short, Karatsuba };

Method methodFor(const mpz_class& a, const mpz_class& b) {
    if (a == 0 || b == 0) {
        return Method::Zero;
    }
    return bitsOf(abs(a)) <= 32 || bitsOf(abs(b)) <= 32 ? Method::Short : Method::Karatsuba;
}

/// Whether a * b must end in capacity overflow: -2^1023 has no magnitude; a one-word pass
/// fails for a multiplicand of 992 bits or more; Karatsuba fails when the product less
/// lo = (x mod B) * (y mod B), B = 2^(32 * half), has 992 bits or more.
bool mustOverflow(const mpz_class& a, const mpz_class& b) {
    if (a == 0 || b == 0) {
        return false;
    }
    const mpz_class mostNegative = -(mpz_class(1) << 1023);
    if (a == mostNegative || b == mostNegative) {
        return true;
    }
    const mpz_class x = abs(a);
    const mpz_class y = abs(b);
    const std::uint32_t bitsX = bitsOf(x);
    const std::uint32_t bitsY = bitsOf(y);
    if (bitsX <= 32 || bitsY <= 32) {
        const std::uint32_t multiplicandBits = bitsX >= 32 && bitsY <= 32 ? bitsX : bitsY;
        return multiplicandBits >= 992;
    }
    const std::uint32_t n = std::max(bitsX, bitsY) / 32 + 1;
    const std::uint32_t half = std::max(n / 2, 1U);
    const mpz_class base = mpz_class(1) << (32 * half);
    const mpz_class lo = (x % base) * (y % base);
    return bitsOf(x * y - lo) >= 992;
}

// --- Running one pair -----------------------------------------------------------------------

/// Makes `target` a copy of `value` whose words above wordCount hold `pattern`, so that a
/// write anywhere in a factor shows. (A copy constructor would copy the words in use only.)
void setPatterned(BigInt& target, const BigInt& value, std::uint32_t pattern) {
    std::fill(target.words, target.words + MAX_WORDS, pattern);
    target.assign(value);
}

/// Every field and all MAX_WORDS words of an object.
struct Snapshot {
    explicit Snapshot(const BigInt& value)
        : wordCount(value.wordCount), bitLength(value.bitLength) {
        std::copy_n(value.words, MAX_WORDS, words.begin());
    }
    bool operator==(const Snapshot&) const = default;

    std::uint32_t wordCount;
    std::int32_t bitLength;
    std::array<std::uint32_t, MAX_WORDS> words;
};

::testing::AssertionResult wholeObjectUnchanged(const BigInt& actual, const Snapshot& before) {
    if (Snapshot(actual) == before) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "a factor was written";
}

BigInt stale() {
    BigInt value;
    std::fill(value.words, value.words + MAX_WORDS, 0xDEADBEEFU);
    value.wordCount = 7;
    value.normalize();
    return value;
}

struct Outcome {
    bool overflow = false;
    BigInt product;
};

template <typename Call> Outcome run(Call call) {
    Outcome outcome;
    try {
        call(outcome.product);
    } catch (const CapacityOverflow&) {
        outcome.overflow = true;
    }
    return outcome;
}

std::string describe(const BigInt& a, const BigInt& b) {
    return "a = " + toMpz(a).get_str(16) + " (" + std::to_string(a.wordCount) +
           " words), b = " + toMpz(b).get_str(16) + " (" + std::to_string(b.wordCount) + " words)";
}

/// Runs a * b with a separate result, into a and into b, and through the literal reading, and
/// checks the value, the shape, the normalised form, overflow and untouched factors.
void checkPair(const BigInt& a0, const BigInt& b0) {
    SCOPED_TRACE(describe(a0, b0));
    const mpz_class exactA = toMpz(a0);
    const mpz_class exactB = toMpz(b0);
    mpz_class exact;
    mpz_mul(exact.get_mpz_t(), exactA.get_mpz_t(), exactB.get_mpz_t());
    const bool overflowExpected = mustOverflow(exactA, exactB);

    BigInt patternedA;
    BigInt patternedB;
    setPatterned(patternedA, a0, 0xA5A5A5A5);
    setPatterned(patternedB, b0, 0x5A5A5A5A);
    const BigInt& a = patternedA;
    const BigInt& b = patternedB;
    const Snapshot aBefore(a);
    const Snapshot bBefore(b);
    const Outcome separate = run([&](BigInt& result) {
        result = stale();
        multiply(a, b, result);
    });
    EXPECT_TRUE(wholeObjectUnchanged(a, aBefore));
    EXPECT_TRUE(wholeObjectUnchanged(b, bBefore));

    BigInt literalA = a0;
    BigInt literalB = b0;
    const Outcome reference =
        run([&](BigInt& result) { literal::multiply(literalA, literalB, result); });

    ASSERT_EQ(separate.overflow, reference.overflow) << "the literal reading disagrees on overflow";
    ASSERT_EQ(separate.overflow, overflowExpected) << "product " << exact.get_str(16);
    if (!separate.overflow) {
        EXPECT_EQ(toMpz(separate.product), exact);
        EXPECT_TRUE(isNormalised(separate.product));
        EXPECT_TRUE(sameRepresentation(separate.product, reference.product));
    }

    BigInt intoA = a0;
    const Outcome aliasA = run([&](BigInt&) { multiply(intoA, b, intoA); });
    EXPECT_EQ(aliasA.overflow, separate.overflow) << "result is a";
    EXPECT_TRUE(wholeObjectUnchanged(b, bBefore));
    if (!aliasA.overflow && !separate.overflow) {
        EXPECT_TRUE(sameRepresentation(intoA, separate.product)) << "result is a";
    }

    BigInt intoB = b0;
    const Outcome aliasB = run([&](BigInt&) { multiply(a, intoB, intoB); });
    EXPECT_EQ(aliasB.overflow, separate.overflow) << "result is b";
    EXPECT_TRUE(wholeObjectUnchanged(a, aBefore));
    if (!aliasB.overflow && !separate.overflow) {
        EXPECT_TRUE(sameRepresentation(intoB, separate.product)) << "result is b";
    }
}

/// Squares: a and b one object, with a separate result and in place, against a * copy of a and
/// against the literal reading with one object.
void checkSquare(const BigInt& a0) {
    SCOPED_TRACE("square of " + describe(a0, a0));
    const mpz_class exactA = toMpz(a0);
    const mpz_class exact = exactA * exactA;
    const bool overflowExpected = mustOverflow(exactA, exactA);

    BigInt patternedA;
    setPatterned(patternedA, a0, 0xA5A5A5A5);
    const BigInt& a = patternedA;
    const Snapshot aBefore(a);
    const Outcome oneObject = run([&](BigInt& result) { multiply(a, a, result); });
    EXPECT_TRUE(wholeObjectUnchanged(a, aBefore));
    const Outcome twoObjects = run([&](BigInt& result) { multiply(a, BigInt(a0), result); });
    BigInt literalA = a0;
    const Outcome reference =
        run([&](BigInt& result) { literal::multiply(literalA, literalA, result); });
    BigInt square = a0;
    const Outcome inPlace = run([&](BigInt&) { multiply(square, square, square); });

    ASSERT_EQ(oneObject.overflow, overflowExpected);
    ASSERT_EQ(twoObjects.overflow, overflowExpected);
    ASSERT_EQ(reference.overflow, overflowExpected);
    ASSERT_EQ(inPlace.overflow, overflowExpected);
    if (!overflowExpected) {
        EXPECT_EQ(toMpz(oneObject.product), exact);
        EXPECT_TRUE(isNormalised(oneObject.product));
        EXPECT_TRUE(sameRepresentation(oneObject.product, reference.product));
        EXPECT_TRUE(sameRepresentation(twoObjects.product, reference.product));
        EXPECT_TRUE(sameRepresentation(square, reference.product)) << "squaring in place";
    }
}

BigInt randomOfBits(RandomValues& random, std::uint32_t bits) {
    const mpz_class v = random.value(bits);
    return fromMpz(v, random.wordCount(minimalWords(v)));
}

/// 2^(bits - 1), 2^(bits - 1) + 1 and 2^bits - 1: the smallest, next to smallest and largest
/// values of `bits` bits.
std::array<mpz_class, 3> extremesOfBits(std::uint32_t bits) {
    const mpz_class power = mpz_class(1) << (bits - 1);
    return {power, power + 1, power * 2 - 1};
}

// --- The tests ------------------------------------------------------------------------------

TEST(MultiplyAgainstGmp, RandomPairsOfEverySizeAndSign) {
    RandomValues random(31001);
    int methods[3] = {};
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t bitsA = random.bitCount(1023);
        // Mostly pairs whose product fits, some that may not.
        const std::uint32_t room = bitsA < 1000 ? 1000 - bitsA : 1;
        const std::uint32_t bitsB = random.bitCount(random.below(5) == 0 ? 1023 : room);
        BigInt a = randomOfBits(random, bitsA);
        BigInt b = randomOfBits(random, bitsB);
        if (random.below(2) == 0) {
            std::swap(a, b);
        }
        ++methods[static_cast<int>(methodFor(toMpz(a), toMpz(b)))];
        checkPair(a, b);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    // The draw must reach every path, or the run proves little.
    EXPECT_GT(methods[static_cast<int>(Method::Zero)], 30);
    EXPECT_GT(methods[static_cast<int>(Method::Short)], 500);
    EXPECT_GT(methods[static_cast<int>(Method::Karatsuba)], 1000);
}

TEST(MultiplyAgainstGmp, SquaresOfEverySizeAndSign) {
    RandomValues random(31002);
    for (int i = 0; i < 1000; ++i) {
        checkSquare(randomOfBits(random, random.bitCount(520)));
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(MultiplyAgainstGmp, FactorsAtTheBoundaryBetweenTheMethods) {
    // 32 bits is the widest multiplier; 33 bits on both sides means Karatsuba.
    RandomValues random(31003);
    for (const std::uint32_t edge : {31U, 32U, 33U}) {
        for (const std::uint32_t other : {1U, 31U, 32U, 33U, 34U}) {
            for (int i = 0; i < 20; ++i) {
                checkPair(randomOfBits(random, edge), randomOfBits(random, other));
                checkPair(randomOfBits(random, other), randomOfBits(random, edge));
            }
        }
        for (int i = 0; i < 300; ++i) {
            const std::uint32_t other = random.bitCount(990);
            checkPair(randomOfBits(random, edge), randomOfBits(random, other));
            checkPair(randomOfBits(random, other), randomOfBits(random, edge));
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST(MultiplyAgainstGmp, ProductsNearTheCapacity) {
    // Products of about 985 to 1030 bits: where the low partial product decides.
    RandomValues random(31004);
    int outcomes[2] = {};
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t total = 985 + random.below(46);
        const std::uint32_t bitsA =
            random.below(4) == 0 ? 1 + random.below(33) : 33 + random.below(total - 65);
        BigInt a = randomOfBits(random, bitsA);
        BigInt b = randomOfBits(random, total - bitsA);
        if (random.below(2) == 0) {
            std::swap(a, b);
        }
        if (random.below(50) == 0) {
            a = fromMpz(-(mpz_class(1) << 1023));
        }
        ++outcomes[mustOverflow(toMpz(a), toMpz(b)) ? 1 : 0];
        checkPair(a, b);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(outcomes[0], 100);
    EXPECT_GT(outcomes[1], 100);
}

TEST(MultiplyAgainstGmp, ProductsAbove991BitsSucceedWhenTheLowPartCarriesThem) {
    // y below the split (m < half), so the product less lo is xHigh * y * B. With
    // xHigh = floor((2^(991 - 32 half) - 1) / y) that stays below 2^991, and a large enough
    // xLow lifts the whole product to 2^991 or more: a 992-bit product that fits.
    RandomValues random(31005);
    int found = 0;
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t half = 11 + random.below(5);
        const mpz_class base = mpz_class(1) << (32 * half);
        const mpz_class limit = mpz_class(1) << (991 - 32 * half);
        // x has about 992 - bitsY bits, which must need 2 half or 2 half + 1 words.
        const std::uint32_t lowest = std::max(33U, 961 - 64 * half);
        const std::uint32_t highest = std::min(32 * half - 33, 1024 - 64 * half);
        const std::uint32_t bitsY = lowest + random.below(highest - lowest + 1);
        const mpz_class y = random.magnitude(bitsY) | 1; // odd, so it never divides the limit
        const mpz_class xHigh = (limit - 1) / y;
        // xLow * y must make up limit * base - xHigh * y * base.
        const mpz_class shortfall = (limit - xHigh * y) * base;
        const mpz_class xLowMin = (shortfall + y - 1) / y;
        ASSERT_LT(xLowMin, base); // the shortfall is below y * base
        const mpz_class span = base - xLowMin;
        const mpz_class offset = random.magnitude(bitsOf(span) + 8) % span;
        const mpz_class x = xHigh * base + xLowMin + offset;
        if ((bitsOf(x) / 32 + 1) / 2 != half) {
            continue; // x's width picks another split
        }
        ASSERT_GE(bitsOf(x * y), 992U);
        ASSERT_FALSE(mustOverflow(x, y));
        const mpz_class sign = random.below(2) == 0 ? 1 : -1;
        checkPair(fromMpz(sign * x), fromMpz(y));
        checkPair(fromMpz(y), fromMpz(-sign * x));
        ++found;
    }
    EXPECT_GT(found, 250);
}

TEST(MultiplyAgainstGmp, ProductsJustAboveAWordBoundary) {
    // A product of 32k bits has its top bit at 2^(32k - 1), where one word more is needed, and
    // the product less lo may lie on either side of it: then the low partial product alone
    // decides the word count (and, at 992 bits, capacity). x = ceil(2^(32k - 1) / y) + a little
    // puts P just above that power, closer to it than lo usually is.
    RandomValues random(31006);
    int sides[2] = {};
    for (std::uint32_t bits = 96; bits <= 1024; bits += 32) { // two factors of 33 bits or more
        const mpz_class power = mpz_class(1) << (bits - 1);
        for (int i = 0; i < 60; ++i) {
            const std::uint32_t bitsY = 33 + random.below(bits - 65);
            const mpz_class y = random.magnitude(bitsY);
            const mpz_class x = (power + y - 1) / y + random.below(3);
            const mpz_class product = x * y;
            if (bitsOf(x) <= 32 || bitsOf(product) != bits) {
                continue;
            }
            // Which side R = P - lo lies on, by the formula's own split.
            const std::uint32_t n = std::max(bitsOf(x), bitsY) / 32 + 1;
            const mpz_class base = mpz_class(1) << (32 * std::max(n / 2, 1U));
            ++sides[product - (x % base) * (y % base) < power ? 1 : 0];
            const mpz_class sign = random.below(2) == 0 ? 1 : -1;
            checkPair(fromMpz(sign * x), fromMpz(y));
            checkPair(fromMpz(y), fromMpz(-sign * x));
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
    EXPECT_GT(sides[0], 200); // R keeps P's word count
    EXPECT_GT(sides[1], 200); // R needs one word fewer
}

TEST(MultiplyAgainstGmp, PowersOfTwoAndAllOnesAcrossEveryWordBoundary) {
    // The extremes of the low partial product: a power of two above the split has lo = 0, all
    // ones has lo at its largest, and a power plus one sits just above the boundary. Products of
    // 32k - 1, 32k and 32k + 1 bits, split between the factors in many ways.
    int checked = 0;
    for (std::uint32_t boundary = 96; boundary <= 1024; boundary += 32) {
        for (const std::uint32_t total : {boundary - 1, boundary, boundary + 1}) {
            for (std::uint32_t bitsX = 33; bitsX + 33 <= total + 1; bitsX += 61) {
                const std::uint32_t bitsY = total + 1 - bitsX; // bits(x * y) is total or total - 1
                for (const mpz_class& x : extremesOfBits(bitsX)) {
                    for (const mpz_class& y : extremesOfBits(bitsY)) {
                        checkPair(fromMpz(x), fromMpz(y));
                        ++checked;
                    }
                }
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
        }
    }
    EXPECT_GT(checked, 3000);
}

TEST(MultiplyAgainstGmp, EqualHalvesAtEveryLengthAndWordCount) {
    // Factors of two equal halves of 64-bit limbs, 2S limbs of 128S bits for S = 1 to 4, and of
    // words where the split falls inside a limb, 2h words of 64h bits for h = 1, 3, 5 (and 7,
    // past the longest): from the shortest, whose top limb or word holds a bit more than the
    // half below it, to the longest, whose top bit needs a sign word above it, against every
    // other such length. All ones makes both sums of halves carry, a power of two neither;
    // random values mix them. Products of up to 1024 bits: the capacity decision comes in.
    RandomValues random(31007);
    for (const std::uint32_t top : {64U, 128U, 192U, 256U, 320U, 384U, 448U, 512U}) {
        const std::uint32_t lengths[] = {top - 63, top - 33, top - 32, top - 31, top - 1, top};
        for (const std::uint32_t bitsX : lengths) {
            for (const std::uint32_t bitsY : lengths) {
                const auto xEdges = extremesOfBits(bitsX);
                const auto yEdges = extremesOfBits(bitsY);
                std::vector<mpz_class> xs(xEdges.begin(), xEdges.end());
                std::vector<mpz_class> ys(yEdges.begin(), yEdges.end());
                for (int i = 0; i < 4; ++i) {
                    xs.push_back(toMpz(randomOfBits(random, bitsX)));
                    ys.push_back(toMpz(randomOfBits(random, bitsY)));
                }
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    for (std::size_t j = 0; j < ys.size(); ++j) {
                        const int sign = (i + j) % 3 == 0 ? -1 : 1;
                        checkPair(fromMpz(sign * xs[i]), fromMpz(ys[j]));
                    }
                }
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

} // namespace
} // namespace bigint::testing
