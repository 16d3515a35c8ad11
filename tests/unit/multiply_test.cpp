// Multiplication: worked values with their exact shapes, the capacity boundaries, zero factors,
// aliasing of the result with either or both factors, and factors that must stay untouched.
#include <support/checks.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__)
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace bigint::testing {
namespace {

using Words = std::vector<std::uint32_t>;

BigInt fromVector(const Words& words) {
    return BigInt(words.data(), static_cast<std::uint32_t>(words.size()));
}

/// Words built from runs: {{0x1, 1}, {0xFFFFFFFF, 29}} is one word 1 and then 29 words of ones.
Words runs(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> parts) {
    Words words;
    for (const auto& [word, count] : parts) {
        words.insert(words.end(), count, word);
    }
    return words;
}

/// The words of 2^exponent + low in `count` words (0: the fewest that hold it with its sign).
/// low must stay below the power's word, which every caller keeps by choosing exponent >= 32.
Words powerWords(std::uint32_t exponent, std::uint32_t low = 0, std::uint32_t count = 0) {
    Words words(std::max(count, (exponent + 1) / 32 + 1), 0);
    words[exponent / 32] |= 1U << (exponent % 32);
    words[0] += low;
    return words;
}

/// 2^exponent + low, shortest form.
BigInt power(std::uint32_t exponent, std::uint32_t low = 0) {
    return fromVector(powerWords(exponent, low));
}

/// 2^exponent - 1, shortest form.
BigInt onesBelow(std::uint32_t exponent) {
    Words words(exponent / 32 + 1, 0);
    std::fill(words.begin(), words.begin() + exponent / 32, 0xFFFFFFFFU);
    words[exponent / 32] = (1U << (exponent % 32)) - 1;
    return fromVector(words);
}

BigInt negated(BigInt value) {
    value.negate();
    return value;
}

/// A value that a result object may hold before the call, so that a product that forgets to
/// clear its result shows.
BigInt stale() {
    return fromVector(runs({{0xDEADBEEF, 20}, {0x1234, 1}}));
}

/// -2^1023, the one value whose magnitude does not fit.
BigInt mostNegative() {
    return fromVector(runs({{0, 31}, {0x80000000, 1}}));
}

// --- Worked values and edge cases, with their shapes ------------------------------------------

struct ShapeCase {
    const char* name;
    BigInt a;
    BigInt b;
    Words words; // the expected words in use; their number is the expected wordCount
    std::int32_t bitLength;
};

std::vector<ShapeCase> shapeCases() {
    return {
        // One-word multiplier. The multiplicand's wordsNeeded k gives wordCount k + 1.
        {"3 x 5", 3, 5, {0xF, 0x0}, 4},
        {"0xFFFFFFFF squared: b multiplies, k = 2",
         fromWords({0xFFFFFFFF, 0}),
         fromWords({0xFFFFFFFF, 0}),
         {0x00000001, 0xFFFFFFFE, 0x0},
         64},
        {"0xFFFFFFFF x (2^40 + 5): the 32-bit factor multiplies",
         fromWords({0xFFFFFFFF, 0}),
         power(40, 5),
         {0xFFFFFFFB, 0xFFFFFF04, 0x000000FF},
         72},
        {"0x80000000 x (2^32 + 1)",
         fromWords({0x80000000, 0}),
         power(32, 1),
         {0x80000000, 0x80000000, 0x0},
         64},
        {"0x80000001 x (3 * 2^64 + 7)",
         fromWords({0x80000001, 0}),
         fromWords({7, 0, 3}),
         {0x80000007, 0x3, 0x80000003, 0x1},
         97},
        {"32-bit a x 5: a is the multiplicand, k = 2",
         fromWords({0xFFFFFFFF, 0}),
         5,
         {0xFFFFFFFB, 0x4, 0x0},
         35},
        {"5 x 32-bit b: a multiplies, k = 2",
         5,
         fromWords({0xFFFFFFFF, 0}),
         {0xFFFFFFFB, 0x4, 0x0},
         35},
        {"2^31 x 1 keeps the two words of 2^31",
         fromWords({0x80000000, 0}),
         1,
         {0x80000000, 0, 0},
         32},
        {"spare words do not count: 3 in four words x 5 in three",
         fromWords({3, 0, 0, 0}),
         fromWords({5, 0, 0}),
         {0xF, 0x0},
         4},
        // Signs: the product of the magnitudes, negated in place without growing.
        {"12345 x -7", 12345, -7, {0xFFFEAE71, 0xFFFFFFFF}, -18},
        {"-3 x 5", -3, 5, {0xFFFFFFF1, 0xFFFFFFFF}, -5},
        {"3 x -5", 3, -5, {0xFFFFFFF1, 0xFFFFFFFF}, -5},
        {"-3 x -5", -3, -5, {0xF, 0x0}, 4},
        {"-2^31 x -2^31: both magnitudes grow to two words",
         static_cast<std::int32_t>(0x80000000),
         static_cast<std::int32_t>(0x80000000),
         {0x0, 0x40000000, 0x0},
         63},
        {"-2^31 x 3",
         static_cast<std::int32_t>(0x80000000),
         3,
         {0x80000000, 0xFFFFFFFE, 0xFFFFFFFF},
         -34},
        // Karatsuba: both factors above 32 bits.
        {"worked example: x = b, y = a, half = 1",
         fromWords({0x2, 0x1}),
         fromWords({0x4, 0x3}),
         {0x8, 0xA, 0x3, 0x0},
         66},
        {"(2^64 - 1) squared",
         onesBelow(64),
         onesBelow(64),
         {0x1, 0x0, 0xFFFFFFFE, 0xFFFFFFFF, 0, 0},
         128},
        {"(2^64 - 1) squared, factors with spare words",
         fromWords({0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0}),
         fromWords({0xFFFFFFFF, 0xFFFFFFFF, 0, 0}),
         {0x1, 0x0, 0xFFFFFFFE, 0xFFFFFFFF, 0, 0},
         128},
        {"-(2^64 - 1) x (2^64 - 1)",
         negated(onesBelow(64)),
         onesBelow(64),
         {0xFFFFFFFF, 0xFFFFFFFF, 0x1, 0x0, 0xFFFFFFFF, 0xFFFFFFFF},
         -129},
        // The widest products that fit.
        {"(2^990 + 3) x 1: a 991-bit multiplicand, k = 31", power(990, 3), 1,
         powerWords(990, 3, 32), 991},
        {"(2^991 - 1) x 0xFFFFFFFF: 1023 bits in 32 words", onesBelow(991),
         fromWords({0xFFFFFFFF, 0}), runs({{0x1, 1}, {0xFFFFFFFF, 29}, {0x7FFFFFFF, 2}}), 1023},
        {"(2^496 - 1) x (2^495 - 1): a 991-bit Karatsuba product", onesBelow(496), onesBelow(495),
         runs({{0x1, 1}, {0x0, 14}, {0xFFFE8000, 1}, {0xFFFFFFFF, 14}, {0x7FFFFFFF, 1}, {0x0, 1}}),
         991},
    };
}

TEST(MultiplyValues, GiveTheirValueAndShapeWhereverTheResultLives) {
    for (const ShapeCase& row : shapeCases()) {
        SCOPED_TRACE(row.name);
        const BigInt a = row.a;
        const BigInt b = row.b;

        BigInt separate = stale();
        multiply(a, b, separate);
        EXPECT_EQ(wordsOf(separate), row.words);
        EXPECT_EQ(separate.bitLength, row.bitLength);
        EXPECT_TRUE(isNormalised(separate));
        EXPECT_TRUE(sameRepresentation(a, row.a));
        EXPECT_TRUE(sameRepresentation(b, row.b));

        BigInt intoA = a;
        multiply(intoA, b, intoA);
        EXPECT_TRUE(sameRepresentation(intoA, separate)) << "result is a";
        EXPECT_TRUE(sameRepresentation(b, row.b));

        BigInt intoB = b;
        multiply(a, intoB, intoB);
        EXPECT_TRUE(sameRepresentation(intoB, separate)) << "result is b";
        EXPECT_TRUE(sameRepresentation(a, row.a));

        if (sameRepresentation(a, b)) {
            BigInt square = a;
            multiply(square, square, square);
            EXPECT_TRUE(sameRepresentation(square, separate)) << "squaring in place";
        }
    }
}

// --- Zero factors ---------------------------------------------------------------------------

TEST(MultiplyZero, GivesZeroInOneWordAlsoWhenTheResultIsAFactor) {
    const BigInt zeros[] = {BigInt(), fromWords({0, 0, 0})};
    // -2^1023 cannot be negated: a zero factor must end the call before signs are looked at.
    const BigInt others[] = {5, -7, onesBelow(64), mostNegative(), fromWords({0, 0})};
    const Words zeroWords = {0};
    for (const BigInt& zero : zeros) {
        for (const BigInt& other : others) {
            SCOPED_TRACE("zero in " + std::to_string(zero.wordCount) + " words, other " +
                         std::to_string(other.bitLength));
            for (const bool zeroFirst : {true, false}) {
                BigInt separate = stale();
                zeroFirst ? multiply(zero, other, separate) : multiply(other, zero, separate);
                EXPECT_EQ(wordsOf(separate), zeroWords);
                EXPECT_EQ(separate.bitLength, 0);

                BigInt z = zero;
                BigInt o = other;
                zeroFirst ? multiply(z, o, z) : multiply(o, z, z);
                EXPECT_EQ(wordsOf(z), zeroWords) << "result is the zero factor";
                EXPECT_EQ(z.bitLength, 0);
                EXPECT_TRUE(sameRepresentation(o, other));

                z = zero;
                zeroFirst ? multiply(z, o, o) : multiply(o, z, o);
                EXPECT_EQ(wordsOf(o), zeroWords) << "result is the other factor";
                EXPECT_EQ(o.bitLength, 0);
                EXPECT_TRUE(sameRepresentation(z, zero));
            }
        }
        BigInt square = zero;
        multiply(square, square, square);
        EXPECT_EQ(wordsOf(square), zeroWords);
        EXPECT_EQ(square.bitLength, 0);
    }
}

// --- Capacity -------------------------------------------------------------------------------

struct OverflowCase {
    const char* name;
    BigInt a;
    BigInt b;
};

TEST(MultiplyCapacity, OverflowsAtTheBoundariesAndLeavesTheFactorsAlone) {
    const OverflowCase rows[] = {
        {"2^991 x 1: a 992-bit multiplicand even for the multiplier 1", power(991), 1},
        {"1 x (2^991 + 5)", 1, power(991, 5)},
        {"-2^1023 x 3: no magnitude for -2^1023", mostNegative(), 3},
        {"3 x -2^1023", 3, mostNegative()},
        {"(2^500 - 1) x (2^492 - 1): a 992-bit product that lo cannot carry", onesBelow(500),
         onesBelow(492)},
        {"(2^512 - 1) x (2^511 - 1)", onesBelow(512), onesBelow(511)},
        {"2^512 x (2^511 + 1): 1024 bits", power(512), power(511, 1)},
    };
    for (const OverflowCase& row : rows) {
        SCOPED_TRACE(row.name);
        const BigInt a = row.a;
        const BigInt b = row.b;
        BigInt result;
        EXPECT_THROW(multiply(a, b, result), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(a, row.a));
        EXPECT_TRUE(sameRepresentation(b, row.b));

        // With the result in the place of one factor, the other is still untouched.
        BigInt intoA = row.a;
        EXPECT_THROW(multiply(intoA, b, intoA), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(b, row.b));
        BigInt intoB = row.b;
        EXPECT_THROW(multiply(a, intoB, intoB), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(a, row.a));
    }
}

TEST(MultiplyCapacity, SquaresOverflowInPlaceLikeSeparateResults) {
    // 2^511 squared is 2^1022, 1023 bits, but its split leaves no low part to absorb the top.
    for (const BigInt& value : {power(511), onesBelow(512), mostNegative()}) {
        BigInt separate;
        EXPECT_THROW(multiply(value, value, separate), CapacityOverflow);
        BigInt square = value;
        EXPECT_THROW(multiply(square, square, square), CapacityOverflow);
    }
}

// --- Aliasing for every sign combination and both methods -----------------------------------

TEST(MultiplyAliasing, EveryPatternMatchesASeparateResult) {
    const std::pair<const char*, std::pair<BigInt, BigInt>> magnitudes[] = {
        {"one word x one word", {12345, 7}},
        {"32 bits x 41 bits", {fromWords({0xFFFFFFFF, 0}), power(40, 5)}},
        {"200 bits x one word, spare words", {fromWords({12345, 0, 0, 0, 0, 0, 0x80, 0, 0}), 7}},
        {"Karatsuba, equal sizes", {onesBelow(64), fromWords({7, 0, 3})}},
        {"Karatsuba, unequal sizes", {power(300, 0x9876), power(40, 5)}},
        {"Karatsuba, 495 x 496 bits", {onesBelow(495), onesBelow(496)}},
    };
    for (const auto& [name, pair] : magnitudes) {
        for (const int signs : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(name) + ", signs " + std::to_string(signs));
            const BigInt a = (signs & 1) != 0 ? negated(pair.first) : pair.first;
            const BigInt b = (signs & 2) != 0 ? negated(pair.second) : pair.second;

            BigInt separate = stale();
            multiply(a, b, separate);
            ASSERT_TRUE(isNormalised(separate));

            BigInt intoA = a;
            multiply(intoA, b, intoA);
            EXPECT_TRUE(sameRepresentation(intoA, separate)) << "result is a";

            BigInt intoB = b;
            multiply(a, intoB, intoB);
            EXPECT_TRUE(sameRepresentation(intoB, separate)) << "result is b";

            // Squares: a and b one object, with a separate result and in place.
            BigInt squareSeparate = stale();
            multiply(a, BigInt(a), squareSeparate);
            BigInt squareOneObject = stale();
            multiply(a, a, squareOneObject);
            EXPECT_TRUE(sameRepresentation(squareOneObject, squareSeparate)) << "a x a";
            BigInt square = a;
            multiply(square, square, square);
            EXPECT_TRUE(sameRepresentation(square, squareSeparate)) << "squaring in place";
            ASSERT_TRUE(isNormalised(square));
        }
    }
}

// --- Factors that must not be written ---------------------------------------------------------

TEST(MultiplyConstFactors, AcceptsConstObjects) {
    const BigInt a = fromWords({0x2, 0x1});
    const BigInt b = fromWords({0x4, 0x3});
    BigInt result;
    multiply(a, b, result);
    EXPECT_EQ(wordsOf(result), (Words{0x8, 0xA, 0x3, 0x0}));
}

#if defined(__unix__)
/// Two BigInts on a page of their own that can be made read-only, so that any write into a
/// factor during the call, even one undone before it returns, ends the test with a fault.
class ReadOnlyPair {
public:
    ReadOnlyPair(const BigInt& a, const BigInt& b) {
        size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        page_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page_ == MAP_FAILED) {
            page_ = nullptr;
            return;
        }
        auto* slots = static_cast<BigInt*>(page_);
        BigInt* first = new (&slots[0]) BigInt(a);
        BigInt* second = new (&slots[1]) BigInt(b);
        // Words above wordCount are part of the object too: give them a pattern.
        std::fill(first->words + first->wordCount, first->words + MAX_WORDS, 0xA5A5A5A5U);
        std::fill(second->words + second->wordCount, second->words + MAX_WORDS, 0x5A5A5A5AU);
        a_ = first;
        b_ = second;
        mprotect(page_, size_, PROT_READ);
    }
    ~ReadOnlyPair() {
        if (page_ != nullptr) {
            munmap(page_, size_);
        }
    }
    ReadOnlyPair(const ReadOnlyPair&) = delete;
    ReadOnlyPair& operator=(const ReadOnlyPair&) = delete;

    bool ok() const { return page_ != nullptr; }
    const BigInt& a() const { return *a_; }
    const BigInt& b() const { return *b_; }

private:
    void* page_ = nullptr;
    std::size_t size_ = 0;
    const BigInt* a_ = nullptr;
    const BigInt* b_ = nullptr;
};

TEST(MultiplyConstFactors, NeverWritesIntoAFactorEvenForAMoment) {
    const std::pair<BigInt, BigInt> pairs[] = {
        {fromWords({0x2, 0x1}), fromWords({0x4, 0x3})}, // x = b, y = a
        {onesBelow(200), power(40, 5)},                 // y below half
        {fromWords({5, 6, 7, 8}), fromWords({1, 2})},   // y's word half lies just above it
        {onesBelow(495), onesBelow(496)},
        {negated(onesBelow(300)), negated(power(100, 3))},
    };
    for (const auto& [a, b] : pairs) {
        ReadOnlyPair factors(a, b);
        ASSERT_TRUE(factors.ok());
        BigInt expected;
        multiply(a, b, expected);
        BigInt result;
        multiply(factors.a(), factors.b(), result);
        EXPECT_TRUE(sameRepresentation(result, expected));
        multiply(a, a, expected);
        multiply(factors.a(), factors.a(), result);
        EXPECT_TRUE(sameRepresentation(result, expected)) << "squaring";
    }
    // Unwinding from capacity overflow must not leave a write behind either.
    const std::pair<BigInt, BigInt> overflowing[] = {
        {onesBelow(500), onesBelow(492)}, {power(512), power(511, 1)}, {mostNegative(), 3}};
    for (const auto& [a, b] : overflowing) {
        ReadOnlyPair factors(a, b);
        ASSERT_TRUE(factors.ok());
        BigInt result;
        EXPECT_THROW(multiply(factors.a(), factors.b(), result), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(factors.a(), a));
        EXPECT_TRUE(sameRepresentation(factors.b(), b));
    }
}
#endif

} // namespace
} // namespace bigint::testing
