// negate, shiftLeftOne, shiftLeftWords, add, subtract and compare against GMP on random and
// boundary values of every size and both signs, with spare words and the full-width positive
// form. The expected wordCount and the capacity overflows are computed here from the sizing
// rules of each operation, from the values alone, not from the library's own sizes.
#include <support/gmp.h>
#include <support/shapes.h>

#include <algorithm>
#include <optional>

namespace bigint::testing {
namespace {

/// Bits of a non-negative value (0 for 0).
std::uint32_t bitsOf(const mpz_class& magnitude) {
    return magnitude == 0 ? 0
                          : static_cast<std::uint32_t>(mpz_sizeinbase(magnitude.get_mpz_t(), 2));
}

/// The size code of a value: bits when positive, minus the two's-complement width otherwise.
std::int32_t codeOf(const mpz_class& value) {
    if (value >= 0) {
        return static_cast<std::int32_t>(bitsOf(value));
    }
    return -static_cast<std::int32_t>(bitsOf(-1 - value) + 1);
}

/// wordsNeeded of a value: 0 for zero, else the words that hold it with its sign bit. For a
/// full-width positive value this is one more than the words it is held in.
std::uint32_t neededWords(const mpz_class& value) {
    return value == 0 ? 0 : minimalWords(value);
}

mpz_class powerOfTwo(std::uint32_t k) {
    mpz_class power = 1;
    power <<= k;
    return power;
}

/// The words of `value` in two's complement over `count` words.
std::vector<std::uint32_t> wordsFor(const mpz_class& value, std::uint32_t count) {
    mpz_class bits = value;
    if (bits < 0) {
        bits += powerOfTwo(32 * count);
    }
    std::vector<std::uint32_t> words(count, 0);
    std::size_t written = 0;
    mpz_export(words.data(), &written, -1, sizeof(std::uint32_t), 0, 0, bits.get_mpz_t());
    return words;
}

/// `actual` holds `value` in exactly `count` words with the right code, in normalised form, or
/// in the full-width positive form when a positive value fills all its words.
::testing::AssertionResult holds(const BigInt& actual, const mpz_class& value,
                                 std::uint32_t count) {
    if (actual.wordCount != count || actual.bitLength != codeOf(value) ||
        wordsOf(actual) != wordsFor(value, count)) {
        return ::testing::AssertionFailure()
               << "expected " << value << " in " << count << " words (code " << codeOf(value)
               << "), got " << toMpzUnsigned(actual) << " unsigned in " << actual.wordCount
               << " words, code " << actual.bitLength;
    }
    if (value > 0 && bitsOf(value) == 32 * count) {
        return isFullWidthPositive(actual) ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "not full-width";
    }
    return isNormalised(actual);
}

/// A value and the BigInt that holds it, with junk above its words in use.
struct Operand {
    mpz_class value;
    BigInt big;
};

Operand normalised(const mpz_class& value, std::uint32_t count) {
    BigInt big = make(Shape{wordsFor(value, count), codeOf(value)});
    return {value, big};
}

/// The full-width positive form of a positive value of 32 * k bits, in k words.
Operand fullWidth(const mpz_class& value) {
    const std::uint32_t count = bitsOf(value) / 32;
    return {value, make(Shape{wordsFor(value, count), static_cast<std::int32_t>(32 * count)})};
}

/// Operands with the boundary values at the front: 0, ±1, ±2^k, ±(2^k - 1), ±(2^k + 1) for k
/// around every multiple of 32, -2^1023, each in its fewest words and with spare words; the
/// full-width positive form of the same magnitudes where they fill their words; then random
/// values of every size.
class Operands {
public:
    explicit Operands(RandomValues& random) : random_(random) {
        std::vector<std::uint32_t> ks = {0, 1, 2};
        for (std::uint32_t multiple = 32; multiple <= 1024; multiple += 32) {
            for (const std::uint32_t k : {multiple - 2, multiple - 1, multiple, multiple + 1}) {
                if (k <= 1023) {
                    ks.push_back(k);
                }
            }
        }
        for (const std::uint32_t k : ks) {
            const mpz_class power = powerOfTwo(k);
            for (const mpz_class& magnitude :
                 {mpz_class(power), mpz_class(power - 1), mpz_class(power + 1)}) {
                addBoundary(magnitude);
                addBoundary(-magnitude);
                if (bitsOf(magnitude) % 32 == 0 && bitsOf(magnitude) != 0) {
                    boundary_.push_back(fullWidth(magnitude));
                }
            }
        }
        addBoundary(-powerOfTwo(1023));
    }

    const std::vector<Operand>& boundary() const { return boundary_; }

    /// A boundary value half the time, a random one otherwise; full-width ones only when
    /// the operation accepts them.
    Operand any(bool fullWidthAccepted) {
        while (true) {
            Operand operand = random_.below(2) == 0 ? boundary_[random_.below(size())] : fresh();
            if (fullWidthAccepted || !isFullWidthPositive(operand.big)) {
                return operand;
            }
        }
    }

    /// A second operand like `first`: of the same size and sign (equal codes, words decide),
    /// its negation nudged by -1, 0 or 1 (a sum near zero), or an independent one.
    Operand partner(const Operand& first, bool fullWidthAccepted) {
        switch (random_.below(4)) {
        case 0: {
            const mpz_class magnitude = random_.magnitude(bitsOf(abs(first.value)));
            const mpz_class value = first.value < 0 ? mpz_class(-magnitude) : magnitude;
            if (fits(value)) {
                return normalised(value, random_.wordCount(minimalWords(value)));
            }
            break;
        }
        case 1: {
            const mpz_class value = -first.value + static_cast<int>(random_.below(3)) - 1;
            if (fits(value)) {
                return normalised(value, random_.wordCount(minimalWords(value)));
            }
            break;
        }
        default:
            break;
        }
        return any(fullWidthAccepted);
    }

private:
    static bool fits(const mpz_class& value) {
        return value >= -powerOfTwo(1023) && value < powerOfTwo(1023);
    }

    std::uint32_t size() const { return static_cast<std::uint32_t>(boundary_.size()); }

    void addBoundary(const mpz_class& value) {
        if (!fits(value)) {
            return;
        }
        const std::uint32_t fewest = minimalWords(value);
        boundary_.push_back(normalised(value, fewest));
        if (fewest < MAX_WORDS) {
            boundary_.push_back(normalised(value, fewest + 1));
        }
    }

    Operand fresh() {
        if (random_.below(8) == 0) {
            const mpz_class magnitude = random_.magnitude(32 * (1 + random_.below(MAX_WORDS)));
            return fullWidth(magnitude);
        }
        const mpz_class value = random_.value(random_.bitCount(1023));
        return normalised(value, random_.wordCount(minimalWords(value)));
    }

    RandomValues& random_;
    std::vector<Operand> boundary_;
};

/// What a result should be: a value and its wordCount, or nullopt for capacity overflow.
struct Expected {
    mpz_class value;
    std::optional<std::uint32_t> count;
    bool twoNegativesWiden = false; // the sum of two negatives took the whole working width
};

/// a + b by the rules of add: over the working width m + 1, with m the larger wordsNeeded;
/// m + 1 words when neither operand is negative, m when one is, and for two negatives m, or
/// m + 1 when the sum does not fit m words.
Expected addRule(const mpz_class& a, const mpz_class& b) {
    const mpz_class sum = a + b;
    const std::uint32_t m = std::max(neededWords(a), neededWords(b));
    if (m + 1 > MAX_WORDS) {
        return {sum, std::nullopt};
    }
    if (a >= 0 && b >= 0) {
        return {sum, m + 1};
    }
    if (a < 0 && b < 0) {
        const bool widen = neededWords(sum) > m;
        return {sum, widen ? m + 1 : m, widen};
    }
    return {sum, m};
}

/// a - b as add(a, -b, ...), after the negation of b, which overflows only for -2^1023.
Expected subtractRule(const mpz_class& a, const mpz_class& b) {
    if (b == -powerOfTwo(1023)) {
        return {a - b, std::nullopt};
    }
    return addRule(a, -b);
}

using BinaryOperation = void (*)(const BigInt&, const BigInt&, BigInt&);

/// Runs `operation` on a and b in every aliasing pattern: a separate result that held another
/// value, the result being a, being b, and, with b as a itself, a and b one object with and
/// without the result. Each must give `expected` or throw CapacityOverflow and leave the result
/// as it was; an operand that is not the result must be untouched.
void checkEveryAliasing(BinaryOperation operation, const Operand& a, const Operand& b,
                        const Expected& expected, bool sameObject) {
    const BigInt junk = normalised(mpz_class("-123456789123456789123456789"), 9).big;
    auto run = [&](const char* pattern, const BigInt& x, const BigInt& y, BigInt& result) {
        SCOPED_TRACE(pattern);
        const BigInt before = result;
        if (expected.count) {
            operation(x, y, result);
            EXPECT_TRUE(holds(result, expected.value, *expected.count));
        } else {
            EXPECT_THROW(operation(x, y, result), CapacityOverflow);
            EXPECT_TRUE(sameRepresentation(result, before));
        }
    };
    if (sameObject) {
        BigInt separate = junk;
        run("a is b", a.big, a.big, separate);
        BigInt all = a.big;
        scribbleAbove(all);
        run("a, b and result are one object", all, all, all);
    } else {
        BigInt separate = junk;
        run("separate result", a.big, b.big, separate);
        BigInt resultIsA = a.big;
        scribbleAbove(resultIsA);
        run("result is a", resultIsA, b.big, resultIsA);
        BigInt resultIsB = b.big;
        scribbleAbove(resultIsB);
        run("result is b", a.big, resultIsB, resultIsB);
    }
}

/// Tallies of the paths the rules distinguish, so that a run that never reached one fails.
struct Paths {
    int overflow = 0;
    int twoNegativesWiden = 0;
    int fitted = 0;
};

void checkBinary(BinaryOperation operation, Expected (*rule)(const mpz_class&, const mpz_class&),
                 const Operand& a, const Operand& b, bool aMayBeSecond, Paths& paths) {
    SCOPED_TRACE(::testing::Message()
                 << "a = " << a.value << " in " << a.big.wordCount << " words (code "
                 << a.big.bitLength << "), b = " << b.value << " in " << b.big.wordCount
                 << " words (code " << b.big.bitLength << ")");
    const BigInt copyA = a.big;
    const BigInt copyB = b.big;
    const Expected expected = rule(a.value, b.value);
    checkEveryAliasing(operation, a, b, expected, false);
    if (aMayBeSecond) {
        checkEveryAliasing(operation, a, a, rule(a.value, a.value), true);
    }
    EXPECT_TRUE(sameRepresentation(a.big, copyA));
    EXPECT_TRUE(sameRepresentation(b.big, copyB));

    ++(expected.count ? paths.fitted : paths.overflow);
    paths.twoNegativesWiden += expected.twoNegativesWiden ? 1 : 0;
}

constexpr int RANDOM_PAIRS = 4000;

TEST(AdditiveAgainstGmp, Add) {
    RandomValues random(1);
    Operands operands(random);
    Paths paths;
    for (int i = 0; i < RANDOM_PAIRS; ++i) {
        const Operand a = operands.any(true);
        const Operand b = operands.partner(a, true);
        checkBinary(add, addRule, a, b, true, paths);
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(paths.overflow, 50);
    EXPECT_GT(paths.fitted, 1000);
    EXPECT_GT(paths.twoNegativesWiden, 20);
}

TEST(AdditiveAgainstGmp, Subtract) {
    RandomValues random(2);
    Operands operands(random);
    Paths paths;
    for (int i = 0; i < RANDOM_PAIRS; ++i) {
        const Operand a = operands.any(true);
        // The subtrahend is negated, so it must be normalised.
        const Operand b = operands.partner(a, false);
        checkBinary(subtract, subtractRule, a, b, !isFullWidthPositive(a.big), paths);
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(paths.overflow, 50);
    EXPECT_GT(paths.fitted, 1000);
    EXPECT_GT(paths.twoNegativesWiden, 20);
}

/// Checks an in-place operation: the value becomes `expected`, or the operation throws
/// CapacityOverflow and the value is as it was.
template <typename Change>
void checkInPlace(const Operand& operand, const Expected& expected, Change change) {
    SCOPED_TRACE(::testing::Message() << operand.value << " in " << operand.big.wordCount
                                      << " words (code " << operand.big.bitLength << ")");
    BigInt value = operand.big;
    scribbleAbove(value);
    if (expected.count) {
        change(value);
        EXPECT_TRUE(holds(value, expected.value, *expected.count));
    } else {
        EXPECT_THROW(change(value), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(value, operand.big));
    }
}

/// The operands of an in-place test: every boundary value, then random ones.
template <typename Check> void forOperands(bool fullWidthAccepted, Check check) {
    RandomValues random(3);
    Operands operands(random);
    for (const Operand& operand : operands.boundary()) {
        if (fullWidthAccepted || !isFullWidthPositive(operand.big)) {
            check(operand, random);
        }
    }
    for (int i = 0; i < 5000 && !::testing::Test::HasFailure(); ++i) {
        check(operands.any(fullWidthAccepted), random);
    }
}

TEST(AdditiveAgainstGmp, Negate) {
    // One word more only for the most negative value of its wordCount, -2^(32 * wordCount - 1).
    forOperands(false, [](const Operand& x, RandomValues&) {
        const std::uint32_t count = x.big.wordCount;
        const bool grows = x.value == -powerOfTwo(32 * count - 1);
        const Expected expected{-x.value, grows && count == MAX_WORDS
                                              ? std::nullopt
                                              : std::optional<std::uint32_t>(count + grows)};
        checkInPlace(x, expected, [](BigInt& v) { v.negate(); });
    });
}

TEST(AdditiveAgainstGmp, ShiftLeftOne) {
    // A word is added when a one bit leaves the top word: always for a negative value, and for
    // a positive one only in the full-width positive form.
    forOperands(true, [](const Operand& x, RandomValues&) {
        const std::uint32_t count = x.big.wordCount;
        const bool grows = x.value < 0 || x.value >= powerOfTwo(32 * count - 1);
        const Expected expected{2 * x.value, grows && count == MAX_WORDS
                                                 ? std::nullopt
                                                 : std::optional<std::uint32_t>(count + grows)};
        checkInPlace(x, expected, [](BigInt& v) { v.shiftLeftOne(); });
    });
}

TEST(AdditiveAgainstGmp, ShiftLeftWords) {
    // wordCount becomes the larger of itself and wordsNeeded + n; past the capacity, or with
    // an n that would wrap that sum around, it is capacity overflow.
    forOperands(true, [](const Operand& x, RandomValues& random) {
        const std::uint32_t needed = neededWords(x.value);
        std::uint32_t count = random.below(MAX_WORDS + 2);
        switch (random.below(8)) {
        case 0:
            count = MAX_WORDS - std::min(needed, MAX_WORDS); // exactly fills the capacity
            break;
        case 1:
            count = MAX_WORDS + 1 - needed; // one word too many
            break;
        case 2:
            count = 0xFFFFFFFFU - random.below(needed + 2); // wraps wordsNeeded + n
            break;
        default:
            break;
        }
        Expected expected{count <= MAX_WORDS ? mpz_class(x.value * powerOfTwo(32 * count)) : 0,
                          std::nullopt};
        if (count == 0) {
            expected.count = x.big.wordCount;
        } else if (std::uint64_t{needed} + count <= MAX_WORDS) {
            expected.count = std::max(x.big.wordCount, needed + count);
        }
        SCOPED_TRACE(count);
        checkInPlace(x, expected, [&](BigInt& v) { v.shiftLeftWords(count); });
    });
}

/// compare by its algorithm: the difference of the codes when they differ, else 0, -1 or 1.
std::int32_t compareRule(const mpz_class& a, const mpz_class& b) {
    const std::int32_t codeA = codeOf(a);
    const std::int32_t codeB = codeOf(b);
    if (codeA != codeB) {
        return codeA - codeB;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

TEST(AdditiveAgainstGmp, Compare) {
    RandomValues random(4);
    Operands operands(random);
    for (int i = 0; i < 6000 && !::testing::Test::HasFailure(); ++i) {
        const Operand a = operands.any(true);
        Operand b = operands.partner(a, true);
        if (random.below(8) == 0 && !isFullWidthPositive(a.big)) {
            b = normalised(a.value, random.wordCount(minimalWords(a.value))); // equal value
        }
        SCOPED_TRACE(::testing::Message() << a.value << " vs " << b.value);
        const std::int32_t expected = compareRule(a.value, b.value);
        const BigInt copyA = a.big;
        const BigInt copyB = b.big;
        EXPECT_EQ(compare(a.big, b.big), expected);
        EXPECT_EQ(a.big.isLess(b.big), expected < 0);
        EXPECT_EQ(a.big.isGreater(b.big), expected > 0);
        EXPECT_TRUE(sameRepresentation(a.big, copyA));
        EXPECT_TRUE(sameRepresentation(b.big, copyB));
    }
}

} // namespace
} // namespace bigint::testing
