// Floor division: the worked rows with the shapes of their results, every way of sharing the
// four arguments, the zero divisor through the fault layer, and the capacity boundaries.
#include <support/checks.h>

#include <bigint/detail/reciprocal.h>
#include <bigint/detail/word.h>
#include <bigint/detail/word_arrays.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

// --- Building values ------------------------------------------------------------------------
// Large values are built from words: text parsing stops short of the top of the range.

/// 2^n in the fewest words that hold it (n <= 1022).
BigInt powerOfTwo(std::uint32_t n) {
    std::vector<std::uint32_t> words((n + 1) / 32 + 1, 0);
    words[n / 32] = 1U << (n % 32);
    return BigInt(words.data(), static_cast<std::uint32_t>(words.size()));
}

/// The sum of 2^n over the given bit positions, in the fewest words (add cannot take an
/// operand of 992 bits or more, so the top of the range is built this way).
BigInt withBits(std::initializer_list<std::uint32_t> positions) {
    std::uint32_t highest = 0;
    for (const std::uint32_t n : positions) {
        highest = std::max(highest, n);
    }
    std::vector<std::uint32_t> words((highest + 1) / 32 + 1, 0);
    for (const std::uint32_t n : positions) {
        words[n / 32] |= 1U << (n % 32);
    }
    return BigInt(words.data(), static_cast<std::uint32_t>(words.size()));
}

/// 2^n - 1 in the fewest words that hold it (1 <= n <= 1023).
BigInt allOnes(std::uint32_t n) {
    std::vector<std::uint32_t> words(n / 32 + 1, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        words[i / 32] |= 1U << (i % 32);
    }
    return BigInt(words.data(), static_cast<std::uint32_t>(words.size()));
}

/// -2^1023, the most negative value: it has no magnitude within the capacity.
BigInt mostNegative() {
    std::vector<std::uint32_t> words(MAX_WORDS, 0);
    words[MAX_WORDS - 1] = 0x80000000U;
    return BigInt(words.data(), MAX_WORDS);
}

/// The same value in the fewest words.
BigInt minimal(BigInt value) {
    value.resize(value.wordsNeeded());
    return value;
}

/// The same value held in `count` words (sign fill above).
BigInt inWords(BigInt value, std::uint32_t count) {
    value.resize(count);
    return value;
}

BigInt sum(const BigInt& a, const BigInt& b) {
    BigInt result;
    add(a, b, result);
    return minimal(result);
}

BigInt negated(BigInt value) {
    value.negate();
    return minimal(value);
}

/// A 32-word value that no division result resembles, for objects whose old content must not
/// leak into a result.
BigInt garbage() {
    std::vector<std::uint32_t> words(MAX_WORDS, 0xDEADBEEFU);
    return BigInt(words.data(), MAX_WORDS);
}

std::string describe(const BigInt& value) {
    std::ostringstream out;
    out << "{wordCount " << value.wordCount << ", bitLength " << value.bitLength << ", words";
    for (std::uint32_t i = value.wordCount; i-- > 0;) {
        out << ' ' << std::hex << std::setw(8) << std::setfill('0') << value.words[i];
    }
    out << '}';
    return out.str();
}

/// The value of `expected` in exactly `wordCount` words, in normalised form.
::testing::AssertionResult hasValueAndShape(const BigInt& actual, const BigInt& expected,
                                            std::uint32_t wordCount) {
    if (compare(actual, expected) != 0) {
        return ::testing::AssertionFailure()
               << describe(actual) << ", expected the value of " << describe(expected);
    }
    if (actual.wordCount != wordCount) {
        return ::testing::AssertionFailure()
               << describe(actual) << ", expected wordCount " << wordCount;
    }
    return isNormalised(actual);
}

/// Restores the previous fault handler when a test ends, however it ends.
class HandlerGuard {
public:
    explicit HandlerGuard(FaultHandler handler) : previous_(setFaultHandler(handler)) {}
    ~HandlerGuard() { setFaultHandler(previous_); }
    HandlerGuard(const HandlerGuard&) = delete;
    HandlerGuard& operator=(const HandlerGuard&) = delete;

private:
    FaultHandler previous_;
};

int divisionByZeroCalls = 0;
int otherFaultCalls = 0;
void resumeAfterFault(Fault fault) {
    if (fault == Fault::DivisionByZero) {
        ++divisionByZeroCalls;
    } else {
        ++otherFaultCalls;
    }
}

// --- The worked rows --------------------------------------------------------------------------

struct Row {
    std::string name;
    BigInt dividend;
    BigInt divisor;
    BigInt quotient;
    std::uint32_t quotientWords;
    BigInt remainder;
    std::uint32_t remainderWords;
};

// Shapes: the divisor the larger leaves an exact copy of the dividend; short division gives the
// quotient the dividend's wordCount and a remainder of one word, two when its bit 31 is set;
// long division gives the quotient wordsNeeded(dividend) words and the remainder the width of
// its last subtraction. After the sign reduction: negate keeps the word count of r' and q';
// d - r' and r' + d take the width of the wider operand; q' + 1 goes through add (one word more
// than q' needs) where add has room.
std::vector<Row> workedRows() {
    const BigInt p64m3 = sum(powerOfTwo(64), BigInt(-3)); // 2^64 - 3, three words
    const BigInt p63m1 = allOnes(63);                     // 2^63 - 1, two words
    const BigInt p63m2 = sum(powerOfTwo(63), BigInt(-2));
    return {
        // Sign reduction over a short division (12 / 8 = 1 r 4 in one word each).
        {"12/8", 12, 8, 1, 1, 4, 1},
        {"-12/8", -12, 8, -2, 2, 4, 1},
        {"12/-8", 12, -8, -2, 2, -4, 1},
        {"-12/-8", -12, -8, 1, 1, -4, 1},
        {"-16/8 exact", -16, 8, -2, 1, 0, 1},
        {"16/-8 exact", 16, -8, -2, 1, 0, 1},
        {"-1/-1", -1, -1, 1, 1, 0, 1},
        {"-1/1", -1, 1, -1, 1, 0, 1},
        // Divisor the larger: q' = 0 grows to 0 + 1 in two words before its negation.
        {"7/9 divisor larger", 7, 9, 0, 1, 7, 1},
        {"-7/9", -7, 9, -1, 2, 2, 1},
        {"7/-9", 7, -9, -1, 2, -2, 1},
        {"-7/-9", -7, -9, 0, 1, -7, 1},
        {"7 in three words / 9: the copy keeps three", inWords(7, 3), 9, 0, 1, 7, 3},
        {"-7 in three words / 9", inWords(-7, 3), 9, -1, 2, 2, 1},
        // Zero dividend: both results zero in one word, whatever the shapes.
        {"0/5", 0, 5, 0, 1, 0, 1},
        {"0 in three words / -5", inWords(0, 3), -5, 0, 1, 0, 1},
        {"0/-2^1023: zero is decided before the sign", 0, mostNegative(), 0, 1, 0, 1},
        // Short division.
        {"100 in five words / 7: quotient keeps five", inWords(100, 5), 7, 14, 5, 2, 1},
        {"2^95+7 / 2^32-1: 32-bit divisor is short, remainder bit 31 set", sum(powerOfTwo(95), 7),
         allOnes(32), sum(powerOfTwo(63), powerOfTwo(31)), 4, sum(powerOfTwo(31), 7), 2},
        {"2^63 / 2^32-1: remainder exactly 2^31", powerOfTwo(63), allOnes(32), powerOfTwo(31), 3,
         powerOfTwo(31), 2},
        {"2^32+2^31-2 / 2^32-1: remainder 2^31-1 in one word", sum(powerOfTwo(32), 0x7FFFFFFE),
         allOnes(32), 1, 2, 0x7FFFFFFF, 1},
        {"2^100+3 / 1", sum(powerOfTwo(100), 3), 1, sum(powerOfTwo(100), 3), 4, 0, 1},
        {"-2^31 in one word as divisor: its magnitude takes two words", powerOfTwo(40),
         BigInt(INT32_MIN), negated(powerOfTwo(9)), 2, 0, 1},
        // Long division.
        {"2^64-3 / 2^63-1: full-width running remainder, three words", p64m3, p63m1, 1, 3, p63m2,
         3},
        {"-(2^64-3) / 2^63-1", negated(p64m3), p63m1, -2, 2, 1, 2},
        {"2^64-3 / -(2^63-1)", p64m3, negated(p63m1), -2, 2, -1, 2},
        {"-(2^64-3) / -(2^63-1)", negated(p64m3), negated(p63m1), 1, 3, negated(p63m2), 3},
        {"2^64 / 2^32: 33-bit divisor is long, zero remainder keeps two words", powerOfTwo(64),
         powerOfTwo(32), powerOfTwo(32), 3, 0, 2},
        {"2^64+5 / 2^63: a 64-bit divisor and the remainder take three words",
         sum(powerOfTwo(64), 5), powerOfTwo(63), 2, 3, 5, 3},
        {"a quotient word first estimated one too large (the add-back)",
         fromWords({0x80000000, 0xFFFFFFFF, 0, 0xFFFFFFFE, 0x80000000, 0}),
         fromWords({0x9B7A3939, 0xFFFFFFFE, 0x80000000, 0}), fromWords({0xFFFFFFFE, 0xFFFFFFFF, 0}),
         6, fromWords({0xB6F47272, 0xFFFFFFFC, 0x6485C6C9, 0}), 4},
        {"2^63-2 / 2^63-1: divisor larger, by one", p63m2, p63m1, 0, 1, p63m2, 2},
    };
}

/// Divides a row's operands into results that start as garbage: the results must have the
/// row's values and shapes, and the operands stay untouched.
void expectDivides(const Row& row) {
    SCOPED_TRACE(row.name);
    const BigInt dividend = row.dividend;
    const BigInt divisor = row.divisor;
    BigInt quotient = garbage();
    BigInt remainder = garbage();
    ASSERT_NO_THROW(divide(dividend, divisor, quotient, remainder));
    EXPECT_TRUE(hasValueAndShape(quotient, row.quotient, row.quotientWords));
    EXPECT_TRUE(hasValueAndShape(remainder, row.remainder, row.remainderWords));
    EXPECT_TRUE(sameRepresentation(dividend, row.dividend));
    EXPECT_TRUE(sameRepresentation(divisor, row.divisor));
}

TEST(Divide, WorkedRowsGiveValuesAndShapes) {
    for (const Row& row : workedRows()) {
        expectDivides(row);
    }
}

// --- One object for several arguments ---------------------------------------------------------

/// Every way of giving the four arguments (dividend, divisor, quotient, remainder) objects: the
/// 15 partitions of four places, as the object index of each place (first use numbers first).
std::vector<std::array<int, 4>> sharingPatterns() {
    std::vector<std::array<int, 4>> patterns;
    for (int b = 0; b <= 1; ++b) {
        for (int q = 0; q <= b + 1; ++q) {
            for (int r = 0; r <= std::max({b, q}) + 1; ++r) {
                patterns.push_back({0, b, q, r});
            }
        }
    }
    return patterns;
}

std::string patternName(const std::array<int, 4>& pattern) {
    static const char* const places[] = {"dividend", "divisor", "quotient", "remainder"};
    std::string name;
    for (int object = 0; object < 4; ++object) {
        std::string group;
        for (int place = 0; place < 4; ++place) {
            if (pattern[place] == object) {
                group += group.empty() ? "" : "=";
                group += places[place];
            }
        }
        if (!group.empty()) {
            name += name.empty() ? group : ", " + group;
        }
    }
    return name;
}

/// Runs divide with the arguments placed in objects as `pattern` says and checks every object:
/// the one that is the quotient holds it (also when it is the remainder too), the one that is
/// only the remainder holds that, and an operand that is no result is untouched. Values and
/// shapes must be those of distinct objects.
void checkSharing(const std::array<int, 4>& pattern, const BigInt& dividend,
                  const BigInt& divisor) {
    SCOPED_TRACE(patternName(pattern));
    BigInt expectedQuotient = garbage();
    BigInt expectedRemainder = garbage();
    divide(dividend, divisor, expectedQuotient, expectedRemainder);

    std::array<BigInt, 4> objects = {garbage(), garbage(), garbage(), garbage()};
    objects[pattern[1]] = divisor;
    objects[pattern[0]] = dividend; // equal to the divisor when they are one object
    divide(objects[pattern[0]], objects[pattern[1]], objects[pattern[2]], objects[pattern[3]]);

    for (int object = 0; object < 4; ++object) {
        if (object == pattern[2]) {
            EXPECT_TRUE(sameRepresentation(objects[object], expectedQuotient)) << "quotient";
        } else if (object == pattern[3]) {
            EXPECT_TRUE(sameRepresentation(objects[object], expectedRemainder)) << "remainder";
        } else if (object == pattern[0]) {
            EXPECT_TRUE(sameRepresentation(objects[object], dividend)) << "dividend";
        } else if (object == pattern[1]) {
            EXPECT_TRUE(sameRepresentation(objects[object], divisor)) << "divisor";
        }
    }
}

TEST(Divide, SharingPatternsCoverEveryPartition) {
    EXPECT_EQ(sharingPatterns().size(), 15U);
}

TEST(Divide, SharedArgumentsGiveTheResultsOfDistinctObjects) {
    // Every sign combination over each method: short, long, the divisor the larger, exact.
    const BigInt p64m3 = sum(powerOfTwo(64), BigInt(-3));
    const BigInt wide = sum(powerOfTwo(200), 12345);
    const BigInt narrow = sum(powerOfTwo(100), 7);
    const std::vector<Row> rows = {
        {"100/7", 100, 7, 14, 1, 2, 1},
        {"-100/7", -100, 7, -15, 2, 5, 1},
        {"100/-7", 100, -7, -15, 2, -5, 1},
        {"-100/-7", -100, -7, 14, 1, -2, 1},
        {"7/9", 7, 9, 0, 1, 7, 1},
        {"-7/9", -7, 9, -1, 2, 2, 1},
        {"7/-9", 7, -9, -1, 2, -2, 1},
        {"-7/-9", -7, -9, 0, 1, -7, 1},
        {"16/-8", 16, -8, -2, 1, 0, 1},
        {"-16/-8", -16, -8, 2, 1, 0, 1},
        {"(2^64-3)/(2^63-1)", p64m3, allOnes(63), 1, 3, sum(powerOfTwo(63), -2), 3},
        {"-(2^64-3)/(2^63-1)", negated(p64m3), allOnes(63), -2, 2, 1, 2},
        {"(2^64-3)/-(2^63-1)", p64m3, negated(allOnes(63)), -2, 2, -1, 2},
        {"-(2^64-3)/-(2^63-1)", negated(p64m3), negated(allOnes(63)), 1, 3,
         negated(sum(powerOfTwo(63), -2)), 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            BigInt quotient = garbage();
            BigInt remainder = garbage();
            divide(row.dividend, row.divisor, quotient, remainder);
            ASSERT_TRUE(hasValueAndShape(quotient, row.quotient, row.quotientWords));
            ASSERT_TRUE(hasValueAndShape(remainder, row.remainder, row.remainderWords));
        }
        for (const auto& pattern : sharingPatterns()) {
            if (pattern[0] != pattern[1]) {
                checkSharing(pattern, row.dividend, row.divisor);
            }
        }
    }
    // Long rows with many words, to catch a result written over an operand word by word: a
    // word-at-a-time division and two of the bit-at-a-time one (divisors of 991 bits).
    const BigInt top = allOnes(1023);
    const std::vector<std::pair<BigInt, BigInt>> longPairs = {
        {wide, narrow},
        {negated(wide), narrow},
        {wide, negated(narrow)},
        {negated(wide), negated(narrow)},
        {top, powerOfTwo(990)},
        {negated(top), powerOfTwo(990)},
        {top, negated(allOnes(991))},
        {negated(top), negated(allOnes(991))},
    };
    for (const auto& [dividend, divisor] : longPairs) {
        for (const auto& pattern : sharingPatterns()) {
            if (pattern[0] != pattern[1]) {
                checkSharing(pattern, dividend, divisor);
            }
        }
    }
}

TEST(Divide, OneObjectAsDividendAndDivisorGivesOneAndZero) {
    const std::vector<BigInt> values = {
        7, -7, -1, sum(powerOfTwo(100), 3), negated(sum(powerOfTwo(100), 3)), inWords(-5, 4)};
    for (const BigInt& value : values) {
        SCOPED_TRACE(describe(value));
        BigInt shared = value;
        BigInt quotient = garbage();
        BigInt remainder = garbage();
        divide(shared, shared, quotient, remainder);
        EXPECT_EQ(compare(quotient, 1), 0);
        EXPECT_TRUE(remainder.isZero());
        EXPECT_TRUE(isNormalised(quotient));
        EXPECT_TRUE(isNormalised(remainder));
        EXPECT_TRUE(sameRepresentation(shared, value));
        for (const auto& pattern : sharingPatterns()) {
            if (pattern[0] == pattern[1]) {
                checkSharing(pattern, value, value);
            }
        }
    }
    // x / x by long division: the quotient has wordsNeeded(x) words and the remainder the width
    // of the one subtraction, for a negative x too (the magnitudes have the same shapes).
    const BigInt x = sum(powerOfTwo(100), 3);
    for (const BigInt& value : {x, negated(x)}) {
        BigInt quotient;
        BigInt remainder;
        divide(value, value, quotient, remainder);
        EXPECT_TRUE(hasValueAndShape(quotient, 1, 4));
        EXPECT_TRUE(hasValueAndShape(remainder, 0, 4));
    }
}

TEST(Divide, SharedResultsTakeTheQuotient) {
    // Quotient and remainder one object: it keeps the quotient (-15, from 15 through add).
    BigInt shared = garbage();
    divide(-100, 7, shared, shared);
    EXPECT_TRUE(hasValueAndShape(shared, -15, 2));

    // Text conversion's pattern: the quotient written back over the dividend.
    BigInt value = 100;
    BigInt digit;
    divide(value, 10, value, digit);
    EXPECT_TRUE(hasValueAndShape(value, 10, 1));
    EXPECT_TRUE(hasValueAndShape(digit, 0, 1));

    // Quotient over the dividend's object and remainder over the divisor's.
    BigInt dividend = 100;
    BigInt divisor = 7;
    divide(dividend, divisor, dividend, divisor);
    EXPECT_TRUE(hasValueAndShape(dividend, 14, 1));
    EXPECT_TRUE(hasValueAndShape(divisor, 2, 1));

    // And the other way round.
    dividend = 100;
    divisor = 7;
    divide(dividend, divisor, divisor, dividend);
    EXPECT_TRUE(hasValueAndShape(divisor, 14, 1));
    EXPECT_TRUE(hasValueAndShape(dividend, 2, 1));
}

// --- The zero divisor -------------------------------------------------------------------------

TEST(Divide, ZeroDivisorThrowsBeforeWritingAnything) {
    HandlerGuard guard(nullptr);
    const std::vector<std::pair<BigInt, BigInt>> cases = {
        {5, 0}, {0, 0}, {mostNegative(), 0}, {sum(powerOfTwo(300), 1), inWords(0, 3)}};
    for (const auto& [dividendValue, divisorValue] : cases) {
        SCOPED_TRACE(describe(dividendValue));
        BigInt dividend = dividendValue;
        BigInt divisor = divisorValue;
        BigInt quotient = garbage();
        BigInt remainder = 1234;
        EXPECT_THROW(divide(dividend, divisor, quotient, remainder), DivisionByZero);
        EXPECT_TRUE(sameRepresentation(quotient, garbage()));
        EXPECT_TRUE(sameRepresentation(remainder, BigInt(1234)));
        EXPECT_TRUE(sameRepresentation(dividend, dividendValue));
        EXPECT_TRUE(sameRepresentation(divisor, divisorValue));

        // Results that are operands are not written either.
        EXPECT_THROW(divide(dividend, divisor, divisor, dividend), DivisionByZero);
        EXPECT_TRUE(sameRepresentation(dividend, dividendValue));
        EXPECT_TRUE(sameRepresentation(divisor, divisorValue));
    }
}

TEST(Divide, ZeroDivisorResumedByAHandlerGivesZeroResults) {
    HandlerGuard guard(resumeAfterFault);
    divisionByZeroCalls = 0;
    otherFaultCalls = 0;
    const std::vector<std::pair<BigInt, BigInt>> cases = {
        {5, 0}, {0, 0}, {-12, inWords(0, 3)}, {mostNegative(), 0}, {garbage(), 0}};
    for (const auto& [dividendValue, divisorValue] : cases) {
        SCOPED_TRACE(describe(dividendValue));
        BigInt quotient = garbage();
        BigInt remainder = garbage();
        divide(dividendValue, divisorValue, quotient, remainder);
        EXPECT_TRUE(hasValueAndShape(quotient, 0, 1));
        EXPECT_TRUE(hasValueAndShape(remainder, 0, 1));
    }
    EXPECT_EQ(divisionByZeroCalls, 5);

    // One object for both results, and results that are the operands.
    BigInt shared = garbage();
    divide(7, 0, shared, shared);
    EXPECT_TRUE(hasValueAndShape(shared, 0, 1));
    BigInt dividend = 7;
    BigInt divisor = inWords(0, 4);
    divide(dividend, divisor, divisor, dividend);
    EXPECT_TRUE(hasValueAndShape(dividend, 0, 1));
    EXPECT_TRUE(hasValueAndShape(divisor, 0, 1));
    EXPECT_EQ(divisionByZeroCalls, 7);
    EXPECT_EQ(otherFaultCalls, 0);

    // The same handler does not make capacity overflow continuable.
    BigInt quotient;
    BigInt remainder;
    EXPECT_THROW(divide(mostNegative(), 3, quotient, remainder), CapacityOverflow);
    EXPECT_EQ(otherFaultCalls, 1);
}

// --- Capacity ---------------------------------------------------------------------------------

TEST(Divide, CapacityBoundariesAgainstA1023BitDividend) {
    const BigInt top = allOnes(1023); // 2^1023 - 1
    const BigInt upper = powerOfTwo(1022);
    const BigInt upperTwo = withBits({1022, 1021});
    // Divisors of 990 bits or fewer, and 991-bit divisors whose running remainder stays below
    // 992 bits (2^990 always; 2^991 - 1 takes in its 32 remaining bits from a zero remainder).
    const std::vector<Row> dividing = {
        {"(2^1023-1) / (2^990-1), 990 bits", top, allOnes(990), powerOfTwo(33), 32, allOnes(33),
         31},
        {"(2^1023-1) / 2^990, 991 bits", top, powerOfTwo(990), allOnes(33), 32, allOnes(990), 31},
        {"2^1022 / 2^990", upper, powerOfTwo(990), powerOfTwo(32), 32, 0, 31},
        {"(2^1022+2^1021) / 2^990", upperTwo, powerOfTwo(990), sum(powerOfTwo(32), powerOfTwo(31)),
         32, 0, 31},
        {"(2^1023-1) / (2^991-1), 991 bits", top, allOnes(991), powerOfTwo(32), 32, allOnes(32),
         31},
        {"(2^991-1) in 32 words / 2^990: the quotient takes wordsNeeded words",
         inWords(allOnes(991), 32), powerOfTwo(990), 1, 31, allOnes(990), 31},
        {"2^1022 / (2^1023-1): 1023-bit divisor, but the larger", upper, top, 0, 1, upper, 32},
        {"-5 / 2^990: d - r' fits", -5, powerOfTwo(990), -1, 2, sum(powerOfTwo(990), -5), 31},
        {"5 / -2^990: r' + d fits", 5, negated(powerOfTwo(990)), -1, 2,
         negated(sum(powerOfTwo(990), -5)), 31},
        {"5 / -2^991: a width of 992 still takes 31 words", 5, negated(powerOfTwo(991)), -1, 2,
         sum(negated(powerOfTwo(991)), 5), 31},
        {"-5 / -2^991: only a negation after the core", -5, negated(powerOfTwo(991)), 0, 1, -5, 1},
    };
    for (const Row& row : dividing) {
        expectDivides(row);
    }

    struct Failing {
        const char* name;
        BigInt dividend;
        BigInt divisor;
    };
    const std::vector<Failing> failing = {
        {"992-bit divisor", top, powerOfTwo(991)},
        {"992-bit divisor, the smallest quotient", powerOfTwo(991), powerOfTwo(991)},
        {"1023-bit divisor equal to the dividend", top, top},
        {"1023-bit divisor", top, upper},
        {"991 bits: gathering reaches 992 bits", upper, sum(powerOfTwo(990), 1)},
        {"991 bits: a later doubling reaches 992 bits", upperTwo,
         sum(powerOfTwo(990), powerOfTwo(988))},
        {"992-bit magnitude under a negative dividend", negated(top), powerOfTwo(991)},
        {"-5 / 2^991: d - r' needs 33 words", -5, powerOfTwo(991)},
        {"5 / -(2^991+1): r' + d needs 33 words", 5, negated(withBits({991, 0}))},
        {"-2^1023 / 1", mostNegative(), 1},
        {"-2^1023 / 3", mostNegative(), 3},
        {"-2^1023 / -1", mostNegative(), -1},
        {"-2^1023 / 2^40", mostNegative(), powerOfTwo(40)},
        {"5 / -2^1023", 5, mostNegative()},
        {"-5 / -2^1023", -5, mostNegative()},
        {"-2^1023 / -2^1023", mostNegative(), mostNegative()},
    };
    for (const Failing& row : failing) {
        SCOPED_TRACE(row.name);
        const BigInt dividend = row.dividend;
        const BigInt divisor = row.divisor;
        BigInt quotient;
        BigInt remainder;
        EXPECT_THROW(divide(dividend, divisor, quotient, remainder), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(dividend, row.dividend));
        EXPECT_TRUE(sameRepresentation(divisor, row.divisor));
    }

    // One object for dividend and divisor, and results over the operands.
    BigInt shared = mostNegative();
    BigInt quotient;
    BigInt remainder;
    EXPECT_THROW(divide(shared, shared, quotient, remainder), CapacityOverflow);
    EXPECT_TRUE(sameRepresentation(shared, mostNegative()));
    BigInt dividend = top;
    BigInt divisor = powerOfTwo(991);
    EXPECT_THROW(divide(dividend, divisor, dividend, divisor), CapacityOverflow);
    EXPECT_TRUE(sameRepresentation(dividend, top));
    EXPECT_TRUE(sameRepresentation(divisor, powerOfTwo(991)));
}

TEST(Divide, QuotientPlusOneNeverFailsWhereTheQuotientFits) {
    // q' = 2^1022 - 1 needs all 32 words, so add could not form q' + 1 = 2^1022; the quotient
    // keeps its 32 words through the increment and the negation.
    const BigInt top = allOnes(1023);
    const BigInt half = powerOfTwo(1022);
    const std::vector<Row> rows = {
        {"-(2^1023-1) / 2", negated(top), 2, negated(half), 32, 1, 1},
        {"(2^1023-1) / -2", top, -2, negated(half), 32, -1, 1},
        {"-(2^1023-1) / -2: no increment", negated(top), -2, allOnes(1022), 32, -1, 1},
        {"-(2^1023-1) / 2^32: q' + 1 = 2^991 needs add's 32nd word", negated(top), powerOfTwo(32),
         negated(powerOfTwo(991)), 32, 1, 2},
        {"-(2^992-1) / 2: q' of 991 bits, the largest that add takes", negated(allOnes(992)), 2,
         negated(powerOfTwo(991)), 32, 1, 1},
        {"-(2^993-1) / 2: q' of 992 bits, the smallest that add cannot take", negated(allOnes(993)),
         2, negated(powerOfTwo(992)), 32, 1, 1},
    };
    for (const Row& row : rows) {
        expectDivides(row);
    }
}

// --- The word divisor of the short division --------------------------------------------------

TEST(Divide, WordDivisorStepMatchesTheHardwareDivision) {
    std::mt19937_64 engine(4711);
    std::vector<std::uint32_t> divisors = {1,          2,          3,          7,         10,
                                           0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF};
    for (std::uint32_t k = 1; k < 32; ++k) {
        divisors.push_back((1U << k) - 1);
        divisors.push_back(1U << k);
        divisors.push_back((1U << k) + 1);
    }
    for (int i = 0; i < 64; ++i) {
        divisors.push_back(static_cast<std::uint32_t>(engine() >> (engine() % 32)) | 1U);
    }
    for (const std::uint32_t d : divisors) {
        SCOPED_TRACE(d);
        const word::Divisor<word::Word> by(d);
        ASSERT_EQ(by.divisor(), d);
        // A chain of steps from the top word down, with the boundary words mixed in.
        std::uint32_t carry = 0;
        std::uint32_t scaled = by.scale(0);
        for (int step = 0; step < 200; ++step) {
            std::uint32_t next = static_cast<std::uint32_t>(engine());
            if (step % 7 == 0) {
                next = step % 14 == 0 ? 0xFFFFFFFFU : 0;
            }
            const std::uint64_t dividendWords = (std::uint64_t{carry} << 32) | next;
            const std::uint32_t quotientWord = by.divideStep(scaled, next);
            carry = static_cast<std::uint32_t>(dividendWords % d);
            ASSERT_EQ(quotientWord, dividendWords / d);
            ASSERT_EQ(by.unscale(scaled), carry);
        }
        // The largest double word that a step meets: (d - 1) * 2^32 + 2^32 - 1.
        std::uint32_t top = by.scale(d - 1);
        ASSERT_EQ(by.divideStep(top, 0xFFFFFFFFU), 0xFFFFFFFFU);
        ASSERT_EQ(by.unscale(top), d - 1);
    }
}

#if defined(__SIZEOF_INT128__)
TEST(Divide, LongWordDivisorStepMatchesTheWideDivision) {
    // The short division's two-words-at-a-time step: a divisor of one word held in a 64-bit
    // long word, and 64-bit divisors as well.
    __extension__ using Wide = unsigned __int128;
    std::mt19937_64 engine(4712);
    std::vector<std::uint64_t> divisors = {
        1, 3, 10, 0xFFFFFFFFULL, 0x100000000ULL, 0x8000000000000000ULL, ~0ULL};
    for (int i = 0; i < 64; ++i) {
        divisors.push_back((engine() >> (engine() % 64)) | 1U);
    }
    for (const std::uint64_t d : divisors) {
        SCOPED_TRACE(d);
        const word::Divisor<word::LongWord> by(d);
        std::uint64_t carry = 0;
        std::uint64_t scaled = by.scale(0);
        for (int step = 0; step < 100; ++step) {
            const std::uint64_t next = step % 5 == 0 ? ~0ULL : engine();
            const Wide dividendWords = (Wide{carry} << 64) | next;
            ASSERT_EQ(by.divideStep(scaled, next), static_cast<std::uint64_t>(dividendWords / d));
            carry = static_cast<std::uint64_t>(dividendWords % d);
            ASSERT_EQ(by.unscale(scaled), carry);
        }
    }
}
#endif

} // namespace
} // namespace bigint::testing
