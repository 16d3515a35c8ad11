// The representation: the size code and wordsNeeded, construction, copying, sizing, normalize,
// compare and testBit, including the full-width positive form where it is accepted.
#include <support/shapes.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>

namespace bigint::testing {
namespace {

// These assertions pin the layout that the tests below rely on when they write wordCount,
// bitLength and words directly. The tests then hold the stored form, and not just the number,
// against a Shape: the words in use together with the size code. One number can have several such
// forms, because spare words of sign fill may sit on top, so operations are checked for the words
// they keep, add or drop as well as for the value.
static_assert(MAX_WORDS == 32);
static_assert(std::is_standard_layout_v<BigInt>);
static_assert(std::is_trivially_destructible_v<BigInt>);
static_assert(!std::is_polymorphic_v<BigInt>);
static_assert(std::is_same_v<decltype(BigInt::wordCount), std::uint32_t>);
static_assert(std::is_same_v<decltype(BigInt::bitLength), std::int32_t>);
static_assert(std::is_same_v<decltype(BigInt::words), std::uint32_t[MAX_WORDS]>);
// offsetof is only sure to be supported for standard-layout types, which the assertion above
// establishes. The two four-byte fields are followed by the words at offset 8, without padding.
static_assert(offsetof(BigInt, wordCount) == 0);
static_assert(offsetof(BigInt, bitLength) == 4);
static_assert(offsetof(BigInt, words) == 8);

// The sign fill of a negative number: words of this value on top leave it unchanged, as words of
// zero do for a positive one.
constexpr std::uint32_t ONES = 0xFFFFFFFFU;

/// `words` with `count - words.size()` copies of `fill` appended.
std::vector<std::uint32_t> padded(std::vector<std::uint32_t> words, std::uint32_t count,
                                  std::uint32_t fill) {
    // resize would cut words off if count were below the current size; the callers here pass a
    // count at least as large.
    words.resize(count, fill);
    return words;
}

// For a positive value the size code bitLength is its bit width without a sign bit; for a negative
// one it is minus the shortest two's complement width, sign bit included. So 5 (101) has 3, -4
// (100) has -3 and -5 (1011) has -4. Zero has 0.
struct WorkedValue {
    const char* name;
    std::vector<std::uint32_t> words; // the shortest form
    std::int32_t bitLength;
    // A positive code n gives n / 32 + 1, because a clear sign bit must fit as well: 31 needs one
    // word, 32 needs two. A negative code -n gives n / 32 rounded up: -32 needs one word, -33 two.
    // Zero needs 0, although it is stored in one word.
    std::uint32_t wordsNeeded;
    std::optional<std::int32_t> machine; // the same value as a 32-bit integer, where it is one
};

// The rows sit on both sides of each place where the code or the word count steps, such as 2^31 -
// 1 and 2^31, or -2^31 and -2^31 - 1.
std::vector<WorkedValue> workedValues() {
    return {
        {"0", {0x0}, 0, 0, 0},
        {"1", {0x1}, 1, 1, 1},
        {"5", {0x5}, 3, 1, 5},
        {"2^30", {0x40000000}, 31, 1, 0x40000000},
        {"2^31 - 1", {0x7FFFFFFF}, 31, 1, 0x7FFFFFFF},
        {"2^31", {0x80000000, 0x0}, 32, 2, std::nullopt},
        {"2^32 - 1", {ONES, 0x0}, 32, 2, std::nullopt},
        {"2^32", {0x0, 0x1}, 33, 2, std::nullopt},
        {"2^63 - 1", {ONES, 0x7FFFFFFF}, 63, 2, std::nullopt},
        {"2^63", {0x0, 0x80000000, 0x0}, 64, 3, std::nullopt},
        {"2^1023 - 1", withTop(31, ONES, 0x7FFFFFFF), 1023, 32, std::nullopt},
        {"-1", {ONES}, -1, 1, -1},
        {"-2", {0xFFFFFFFE}, -2, 1, -2},
        {"-3", {0xFFFFFFFD}, -3, 1, -3},
        {"-4", {0xFFFFFFFC}, -3, 1, -4},
        {"-5", {0xFFFFFFFB}, -4, 1, -5},
        {"-2^31", {0x80000000}, -32, 1, INT32_MIN},
        {"-2^31 + 1", {0x80000001}, -32, 1, INT32_MIN + 1},
        {"-2^31 - 1", {0x7FFFFFFF, ONES}, -33, 2, std::nullopt},
        {"-2^32", {0x0, ONES}, -33, 2, std::nullopt},
        {"-2^32 - 1", {ONES, 0xFFFFFFFE}, -34, 2, std::nullopt},
        {"-2^63", {0x0, 0x80000000}, -64, 2, std::nullopt},
        {"-2^1023", withTop(31, 0x0, 0x80000000), -1024, 32, std::nullopt},
    };
}

TEST(Representation, WorkedValuesHaveTheirCodeAndWordsNeeded) {
    for (const WorkedValue& row : workedValues()) {
        SCOPED_TRACE(row.name);
        const auto count = static_cast<std::uint32_t>(row.words.size());
        const Shape shortest{row.words, row.bitLength};
        const BigInt value(row.words.data(), count);
        EXPECT_TRUE(hasShape(value, shortest));
        EXPECT_EQ(value.wordsNeeded(), row.wordsNeeded);
        EXPECT_EQ(value.isZero(), row.bitLength == 0);

        // Spare words of sign fill change neither the code nor wordsNeeded.
        const std::uint32_t fill = row.bitLength < 0 ? ONES : 0;
        for (const std::uint32_t wider : {count + 1, MAX_WORDS}) {
            // Rows that already fill the array have count + 1 = 33, which is not a valid size; for
            // them only the pass at MAX_WORDS runs, with nothing added.
            if (wider > MAX_WORDS) {
                continue;
            }
            const std::vector<std::uint32_t> words = padded(row.words, wider, fill);
            BigInt spare;
            // This comes before setWords, so whatever it leaves in the upper words has to be
            // overwritten by the words being set.
            scribbleAbove(spare);
            spare.setWords(words.data(), wider);
            EXPECT_TRUE(hasShape(spare, Shape{words, row.bitLength})) << wider << " words";
            EXPECT_EQ(spare.wordsNeeded(), row.wordsNeeded) << wider << " words";
        }

        if (row.machine) {
            EXPECT_TRUE(hasShape(BigInt(*row.machine), shortest));
            // Seven words of 0x12345678, which is 29 bits wide, give the code 6 * 32 + 29 = 221.
            // Starting from a longer value shows that setInt resets both the count and the code.
            BigInt reused(make(Shape{repeated(7, 0x12345678), 221}));
            EXPECT_EQ(&reused.setInt(*row.machine), &reused);
            EXPECT_TRUE(hasShape(reused, shortest));
        }
    }
}

TEST(Representation, DefaultIsZeroInOneWord) {
    const BigInt zero;
    EXPECT_TRUE(hasShape(zero, Shape{{0x0}, 0}));
    EXPECT_TRUE(zero.isZero());
}

TEST(Representation, ConstructionFromWords) {
    // The sign is read from the top bit of the last word given: 0x80000000 alone is -2^31, and the
    // same word with a zero above it is 2^31.
    const std::uint32_t top[] = {0x80000000};
    const std::uint32_t topThenZero[] = {0x80000000, 0x0};
    EXPECT_TRUE(hasShape(BigInt(top, 1), Shape{{0x80000000}, -32}));
    EXPECT_TRUE(hasShape(BigInt(topThenZero, 2), Shape{{0x80000000, 0x0}, 32}));
    // No words, or no source, is zero in one word whatever the other argument says.
    EXPECT_TRUE(hasShape(BigInt(static_cast<const std::uint32_t*>(nullptr), 3), Shape{{0x0}, 0}));
    EXPECT_TRUE(hasShape(BigInt(topThenZero, 0), Shape{{0x0}, 0}));

    BigInt reused = make(Shape{{0x5, 0x0, 0x0}, 3});
    reused.setWords(nullptr, 2);
    EXPECT_TRUE(hasShape(reused, Shape{{0x0}, 0}));
    // Built afresh, because the call before has left zero behind and the next check would then
    // pass without setWords doing anything.
    reused = make(Shape{{0x5, 0x0, 0x0}, 3});
    reused.setWords(top, 0);
    EXPECT_TRUE(hasShape(reused, Shape{{0x0}, 0}));
}

TEST(Representation, MoreWordsThanTheCapacityIsCapacityOverflow) {
    // A source longer than the array, so that copying it all would be visible as a write past
    // the end (under AddressSanitizer) rather than a read past the source.
    std::array<std::uint32_t, 2 * MAX_WORDS> source{};
    source.fill(0x1);
    // With this word at index 31 the first 32 words read as a positive number, so a count of
    // exactly MAX_WORDS is accepted.
    source[MAX_WORDS - 1] = 0x7FFFFFFF;
    EXPECT_NO_THROW(BigInt(source.data(), MAX_WORDS));

    // 0xFFFFFFFF is the count for which arithmetic done before the check would go wrong: adding
    // one to it wraps to 0 in 32 bits.
    for (const std::uint32_t count : {MAX_WORDS + 1, 2 * MAX_WORDS, 0xFFFFFFFFU}) {
        SCOPED_TRACE(count);
        EXPECT_THROW(BigInt(source.data(), count), CapacityOverflow);
        BigInt target = make(Shape{{0xFFFFFFFB, ONES, ONES}, -4});
        // The target is -5 with two spare words, so the comparison with this copy also notices a
        // change that would keep the number but drop the spare words. The capacity check must
        // therefore come before any write.
        const BigInt before = target;
        EXPECT_THROW(target.setWords(source.data(), count), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(target, before));
        EXPECT_TRUE(isNormalised(target));
    }
}

TEST(Representation, SetIntReturnsToOneWord) {
    // The old value takes 20 words. setInt must go back to one word and not spread the new value
    // over the old count.
    BigInt value = make(Shape{padded({0x1}, 20, 0x0), 1});
    value.setInt(0);
    EXPECT_TRUE(hasShape(value, Shape{{0x0}, 0}));
    value = make(Shape{repeated(20, ONES), -1});
    value.setInt(-5);
    EXPECT_TRUE(hasShape(value, Shape{{0xFFFFFFFB}, -4}));
}

TEST(Representation, CopyAndAssignTakeTheWordsInUse) {
    // The full-width positive form is a word with its top bit set but a positive code: 0xC0000000
    // with code 32 is 2^31 + 2^30. A copy has to carry the code over, because working it out again
    // from the words would give -31, a negative number.
    const std::vector<Shape> sources = {
        {{0x0}, 0},
        {{0xFFFFFFFB, ONES, ONES}, -4}, // spare words survive a copy
        {{0xC0000000}, 32},             // full-width positive
        {withTop(31, 0x0, 0x80000000), -1024},
    };
    for (const Shape& shape : sources) {
        SCOPED_TRACE(shape.bitLength);
        const BigInt source = make(shape);

        const BigInt copied(source);
        EXPECT_TRUE(hasShape(copied, shape));

        // Nine words of 0x11111111, 29 bits wide, give the code 8 * 32 + 29 = 285. The destination
        // is longer than the first three sources and shorter than the last, so assignment has to
        // both lower and raise the word count.
        BigInt assigned = make(Shape{repeated(9, 0x11111111), 285});
        EXPECT_EQ(&assigned.assign(source), &assigned);
        EXPECT_TRUE(hasShape(assigned, shape));

        BigInt viaOperator = make(Shape{repeated(9, 0x11111111), 285});
        EXPECT_EQ(&(viaOperator = source), &viaOperator);
        EXPECT_TRUE(hasShape(viaOperator, shape));

        // Source and destination are the same object here, so clearing the destination before
        // reading the source would lose the value.
        BigInt self = make(shape);
        const BigInt& alias = self;
        EXPECT_EQ(&self.assign(alias), &self);
        self = alias;
        EXPECT_TRUE(hasShape(self, shape));
        EXPECT_TRUE(hasShape(source, shape));
    }
}

// A copy moves words 0 to wordCount - 1 and no other, at every length: the words are copied in
// blocks whose last one ends at wordCount, so an error in its place would show at one length.
TEST(Representation, CopiesMoveExactlyTheirWordCountWords) {
    for (std::uint32_t count = 1; count <= MAX_WORDS; ++count) {
        SCOPED_TRACE(count);
        BigInt source;
        for (std::uint32_t i = 0; i < MAX_WORDS; ++i) {
            // The largest word is 0x01010101 * 32 = 0x20202020. The top bit is thus clear
            // whichever word comes last, and no word equals the 0xDDDDDDDD used below.
            source.words[i] = 0x01010101U * (i + 1); // positive words, each its own
        }
        // All 32 words of the source stay filled, including those above count, so copying one too
        // many brings a recognisable word along. normalize then derives the code from the first
        // count words.
        source.wordCount = count;
        source.normalize();
        BigInt destination;
        // The marker goes in after construction, which sets word 0, and before assign, so that
        // each word assign leaves alone still shows it.
        std::fill(std::begin(destination.words), std::end(destination.words), 0xDDDDDDDDU);
        destination.assign(source);
        // The loop below takes count as the limit, which holds only if normalize has left
        // wordCount as it was; hence an assertion that stops the test.
        ASSERT_EQ(source.wordCount, count);
        EXPECT_EQ(destination.wordCount, count);
        EXPECT_EQ(destination.bitLength, source.bitLength);
        for (std::uint32_t i = 0; i < MAX_WORDS; ++i) {
            EXPECT_EQ(destination.words[i], i < count ? source.words[i] : 0xDDDDDDDDU) << i;
        }
    }
}

TEST(Representation, MoveToHandsOverAndLeavesZero) {
    for (const Shape& shape :
         {Shape{{0xFFFFFFFB, ONES, ONES}, -4}, Shape{{0xC0000000}, 32}, Shape{{0x0, 0x0}, 0}}) {
        SCOPED_TRACE(shape.bitLength);
        BigInt source = make(shape);
        // Twelve words of 0x22222222, 30 bits wide, give the code 11 * 32 + 30 = 382. The
        // destination must take over the source's count and spare words, even for the zero in two
        // words, while the source always ends as zero in a single word.
        BigInt destination = make(Shape{repeated(12, 0x22222222), 382});
        source.moveTo(destination);
        EXPECT_TRUE(hasShape(destination, shape));
        EXPECT_TRUE(hasShape(source, Shape{{0x0}, 0}));
    }
}

TEST(Representation, ClearToWords) {
    BigInt value = make(Shape{{0xFFFFFFFB, ONES, ONES}, -4});
    value.clearToWords(MAX_WORDS);
    EXPECT_EQ(value.wordCount, MAX_WORDS);
    EXPECT_EQ(value.bitLength, 0);
    // At this size only word 0 is examined, so the test makes no demand on the words above it. The
    // one-word case below checks the complete shape.
    EXPECT_EQ(value.words[0], 0U);
    EXPECT_TRUE(value.isZero());

    value = make(Shape{{0xFFFFFFFB, ONES, ONES}, -4});
    value.clearToWords(1);
    EXPECT_TRUE(hasShape(value, Shape{{0x0}, 0}));

    // The fault comes before any change, so the value that met it is still its old self.
    for (const std::uint32_t count : {MAX_WORDS + 1, 0x80000000U, 0xFFFFFFFFU}) {
        SCOPED_TRACE(count);
        BigInt held = make(Shape{{0xFFFFFFFB, ONES, ONES}, -4});
        const BigInt before = held;
        EXPECT_THROW(held.clearToWords(count), CapacityOverflow);
        EXPECT_TRUE(sameRepresentation(held, before));
        EXPECT_TRUE(isNormalised(held));
    }
}

// The expected count is the length of after, which can differ from the count asked for: a request
// for 0 words gives one.
struct ResizeCase {
    const char* name;
    Shape before;
    std::uint32_t count;
    std::vector<std::uint32_t> after; // bitLength stays as it was
};

TEST(Representation, ResizeExtendsWithTheSignFillOrDropsTopWords) {
    // The fill follows the sign of the code, not the top bit of the last word. 0xFFFFFFFB with
    // code -4 grows with ones, while 0xC0000000 with code 32 grows with zeros, although both words
    // have their top bit set. The rows that shrink drop only sign fill, which is why the old code
    // still describes the result.
    const std::vector<ResizeCase> cases = {
        {"-5 grows to three words", {{0xFFFFFFFB}, -4}, 3, {0xFFFFFFFB, ONES, ONES}},
        {"5 grows to three words", {{0x5}, 3}, 3, {0x5, 0x0, 0x0}},
        {"zero grows", {{0x0}, 0}, 4, {0x0, 0x0, 0x0, 0x0}},
        {"-1 grows to the capacity", {{ONES}, -1}, MAX_WORDS, repeated(MAX_WORDS, ONES)},
        {"full-width grows with a zero", {{0xC0000000}, 32}, 2, {0xC0000000, 0x0}},
        {"full-width 2^31 grows with a zero", {{0x80000000}, 32}, 3, {0x80000000, 0x0, 0x0}},
        {"same count", {{0xFFFFFFFB, ONES, ONES}, -4}, 3, {0xFFFFFFFB, ONES, ONES}},
        {"shrinks to one word", {{0x5, 0x0, 0x0}, 3}, 1, {0x5}},
        {"zero count is one word", {{0x5, 0x0, 0x0}, 3}, 0, {0x5}},
        {"-2^31 shrinks to its word", {{0x80000000, ONES}, -32}, 1, {0x80000000}},
    };
    for (const ResizeCase& row : cases) {
        SCOPED_TRACE(row.name);
        BigInt value = make(row.before); // junk above the words in use must not leak in
        value.resize(row.count);
        EXPECT_TRUE(hasShape(value, Shape{row.after, row.before.bitLength}));
    }
}

TEST(Representation, ResizePastTheCapacityChangesNothing) {
    // The three shapes are a negative number, a full-width positive one and one that already fills
    // the array, so the refusal does not depend on the sign or on the room left.
    for (const Shape& shape : {Shape{{0xFFFFFFFB}, -4}, Shape{{0xC0000000}, 32},
                               Shape{withTop(31, 0x0, 0x80000000), -1024}}) {
        for (const std::uint32_t count : {MAX_WORDS + 1, 0xFFFFFFFFU}) {
            SCOPED_TRACE(count);
            BigInt value = make(shape);
            const BigInt before = value;
            EXPECT_THROW(value.resize(count), CapacityOverflow);
            EXPECT_TRUE(hasShape(value, shape));
            EXPECT_TRUE(sameRepresentation(value, before));
        }
    }
}

struct NormalizeCase {
    std::vector<std::uint32_t> words;
    std::int32_t bitLength;
};

TEST(Representation, NormalizeRecomputesTheCodeFromTheWords) {
    // normalize takes the sign from the top word and skips the sign fill, but keeps the word
    // count. In {0x12345678, 0xFFFF0000, ONES} the top word is fill, and the lowest bit of the run
    // of ones is bit 16 of word 1, that is bit 48, so the width is 49 and the code -49. Calling it
    // on a full-width positive changes the number: 2^31 + 2^30 turns into -2^30.
    const std::vector<NormalizeCase> cases = {
        {{ONES, ONES}, -1},
        {{0x80000000, 0x0}, 32},
        {{0x0, 0x80000000}, -64},
        {{0x7FFFFFFF, ONES}, -33},
        {{0x0, 0x0, 0x0}, 0},
        {{0xC0000000}, -31}, // the full-width positive 0xC0000000 is read as negative
        {{0x1, 0x0, 0x0}, 1},
        {{ONES, 0x7FFFFFFF}, 63},
        {{ONES, 0xFFFFFFFE}, -34},
        {{0x0, ONES, ONES}, -33},
        {{0x0, 0x0, 0x1, 0x0}, 65},
        {{0x12345678, 0xFFFF0000, ONES}, -49},
        {withTop(31, ONES, 0x7FFFFFFF), 1023},
        {withTop(31, 0x0, 0x80000000), -1024},
    };
    for (const NormalizeCase& row : cases) {
        SCOPED_TRACE(row.bitLength);
        BigInt value;
        // The fields are filled in by hand to get past the constructors, which would work out the
        // code themselves. wordCount has to be set before scribbleAbove, which needs to know where
        // the words in use end.
        value.wordCount = static_cast<std::uint32_t>(row.words.size());
        std::copy(row.words.begin(), row.words.end(), value.words);
        scribbleAbove(value);
        value.bitLength = 777; // a stale code that must not survive
        value.normalize();
        EXPECT_TRUE(hasShape(value, Shape{row.words, row.bitLength}));
    }
}

struct CompareCase {
    const char* name;
    Shape a;
    Shape b;
    std::int32_t expected;
};

// The result is more than a sign. Where the codes differ it is their difference, as in 1023 -
// (-1024) = 2047; where they agree, the highest differing word decides and gives 1 or -1. Those
// words compare as unsigned even for negative numbers: -4 and -3 share the code -3, and 0xFFFFFFFC
// is below 0xFFFFFFFD. Spare words must not count, so 5 in one word equals 5 in three.
TEST(Representation, CompareGivesItsExactValue) {
    const Shape fullWidth{{0xC0000000}, 32};
    const std::vector<CompareCase> cases = {
        {"8 vs 3: the codes 4 and 2", {{0x8}, 4}, {{0x3}, 2}, 2},
        {"-1 vs 1", {{ONES}, -1}, {{0x1}, 1}, -2},
        {"-4 vs -3: equal codes, words decide", {{0xFFFFFFFC}, -3}, {{0xFFFFFFFD}, -3}, -1},
        {"zeros of different wordCount", {{0x0}, 0}, {{0x0, 0x0, 0x0}, 0}, 0},
        {"-1s of different wordCount", {{ONES}, -1}, {repeated(4, ONES), -1}, 0},
        {"5 in one and three words", {{0x5}, 3}, {{0x5, 0x0, 0x0}, 3}, 0},
        {"-2^40 in two and five words",
         {{0x0, 0xFFFFFF00}, -41},
         {{0x0, 0xFFFFFF00, ONES, ONES, ONES}, -41},
         0},
        {"2^32 + 1 vs 2^32 + 2", {{0x1, 0x1}, 33}, {{0x2, 0x1}, 33}, -1},
        {"2^63 + 2^32 vs 2^63 + 1: decided in word 1",
         {{0x0, 0x80000001, 0x0}, 64},
         {{0x1, 0x80000000, 0x0}, 64},
         1},
        {"-2^32 - 1 vs -2^33: same width 34",
         {{ONES, 0xFFFFFFFE}, -34},
         {{0x0, 0xFFFFFFFE}, -34},
         1},
        {"-2^31 - 1 vs -2^32: same width 33", {{0x7FFFFFFF, ONES}, -33}, {{0x0, ONES}, -33}, 1},
        {"0 vs -2^1023", {{0x0}, 0}, {withTop(31, 0x0, 0x80000000), -1024}, 1024},
        {"2^1023 - 1 vs -2^1023",
         {withTop(31, ONES, 0x7FFFFFFF), 1023},
         {withTop(31, 0x0, 0x80000000), -1024},
         2047},
        {"full-width vs 2^31", fullWidth, {{0x80000000, 0x0}, 32}, 1},
        {"full-width vs the same value normalised", fullWidth, {{0xC0000000, 0x0}, 32}, 0},
        {"full-width vs 2^32", fullWidth, {{0x0, 0x1}, 33}, -1},
        {"full-width vs -1", fullWidth, {{ONES}, -1}, 33},
    };
    for (const CompareCase& row : cases) {
        SCOPED_TRACE(row.name);
        const BigInt a = make(row.a);
        const BigInt b = make(row.b);
        EXPECT_EQ(compare(a, b), row.expected);
        // Swapping the operands must negate the exact value, not just its sign.
        EXPECT_EQ(compare(b, a), -row.expected);
        EXPECT_EQ(compare(a, a), 0);
        EXPECT_EQ(a.isLess(b), row.expected < 0);
        EXPECT_EQ(a.isGreater(b), row.expected > 0);
        EXPECT_EQ(b.isLess(a), row.expected > 0);
        EXPECT_EQ(b.isGreater(a), row.expected < 0);
        EXPECT_FALSE(a.isLess(a));
        EXPECT_FALSE(a.isGreater(a));
    }
}

struct TestBitCase {
    const char* name;
    Shape value;
    // Listing only the exceptions keeps the rows short: -5 is ones everywhere but at bit 2, and 5
    // is zeros everywhere but at bits 0 and 2.
    bool fill; // the bit everywhere except at `others`
    std::vector<std::uint32_t> others;
};

TEST(Representation, TestBitReadsTheTwosComplementForm) {
    // The clear bits of -2^31: bits 0 to 30 are zero, and everything from bit 31 up is one.
    std::vector<std::uint32_t> low31(31);
    for (std::uint32_t i = 0; i < 31; ++i) {
        low31[i] = i;
    }
    const std::vector<TestBitCase> cases = {
        {"5 in three words", {{0x5, 0x0, 0x0}, 3}, false, {0, 2}},
        {"-5 in three words: ones above its width", {{0xFFFFFFFB, ONES, ONES}, -4}, true, {2}},
        {"2^32", {{0x0, 0x1}, 33}, false, {32}},
        {"-2^31 in two words", {{0x80000000, ONES}, -32}, true, low31},
        {"zero in two words", {{0x0, 0x0}, 0}, false, {}},
        {"-1 in every word", {repeated(MAX_WORDS, ONES), -1}, true, {}},
        {"full-width 0xC0000000", {{0xC0000000}, 32}, false, {30, 31}},
    };
    for (const TestBitCase& row : cases) {
        SCOPED_TRACE(row.name);
        const BigInt value = make(row.value);
        // The loop stops at the last bit of the words in use, because testBit requires an index
        // within them.
        for (std::uint32_t i = 0; i < 32 * value.wordCount; ++i) {
            const bool other =
                std::find(row.others.begin(), row.others.end(), i) != row.others.end();
            // The inequality acts as an exclusive or. For -5, bit 2 has fill true and is listed,
            // so false is expected; bit 3 is not listed, so true is.
            EXPECT_EQ(value.testBit(i), row.fill != other) << "bit " << i;
        }
    }
}

TEST(Representation, FullWidthPositiveIsReadAsPositive) {
    const BigInt oneWord = make(Shape{{0xC0000000}, 32});
    // The code 32 asks for 32 / 32 + 1 = 2 words, one more than the value occupies, since its sign
    // bit has no room in the first.
    EXPECT_EQ(oneWord.wordsNeeded(), 2U);
    EXPECT_FALSE(oneWord.isZero());
    EXPECT_TRUE(oneWord.isGreater(BigInt(0x7FFFFFFF)));
    EXPECT_TRUE(BigInt(-1).isLess(oneWord));

    // At the capacity the form needs one word more than there is.
    const BigInt fullArray = make(Shape{withTop(31, 0x0, 0x80000000), 1024});
    EXPECT_EQ(fullArray.wordsNeeded(), MAX_WORDS + 1);
    EXPECT_TRUE(fullArray.isGreater(make(Shape{withTop(31, ONES, 0x7FFFFFFF), 1023})));
    EXPECT_TRUE(fullArray.testBit(1023));
    EXPECT_FALSE(fullArray.testBit(1022));

    BigInt grown = oneWord;
    // Growing by one word supplies the missing zero sign word, which turns the full-width form
    // into the normalised form of the same number; the code 32 stays.
    grown.resize(2);
    EXPECT_TRUE(hasShape(grown, Shape{{0xC0000000, 0x0}, 32}));
    EXPECT_TRUE(isNormalised(grown));
}

// Broken preconditions are caller bugs: they assert in a debug build.
TEST(RepresentationDeathTest, BrokenPreconditionsAssert) {
    // In this style the test program is started again for the death check instead of going on in a
    // bare fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BigInt value = make(Shape{{0x5}, 3});
    // Bit 32 is the first one past a value of one word. In a build with NDEBUG the macro just runs
    // the statement and expects no death.
    EXPECT_DEBUG_DEATH((void)value.testBit(32), "testBit");
}

} // namespace
} // namespace bigint::testing
