// negate, shiftLeftOne, shiftLeftWords, add and subtract: their tables, every aliasing of the
// free functions, and every capacity boundary, after which the value must still be its old self.
#include <support/shapes.h>

#include <optional>

namespace bigint::testing {
namespace {

// The word alone does not give the value; the sign of bitLength does. One word of ONES is -1 under
// code -1 and 2^32 - 1 under code 32. As the upper words of a negative number it is sign extension
// and adds nothing to the value.
constexpr std::uint32_t ONES = 0xFFFFFFFFU;

/// What a separate result object held before the call; it must be discarded.
const Shape JUNK{repeated(7, 0x12345678), 221};

// A row fixes the representation, not just the number: spare words count as well as bitLength. A
// positive code is the number of bits without a sign bit, a negative one is minus the two's
// complement width with the sign bit, so 5 has code 3, -5 has -4 and -1 has -1.
struct UnaryCase {
    const char* name;
    Shape before;
    Shape after;
};

/// Applies `change` to `before` and expects CapacityOverflow with the value left as it was.
template <typename Change> void expectOverflowKeepsValue(const Shape& before, Change change) {
    BigInt value = make(before);
    // EXPECT_THROW records a failure and goes on, so the comparison below runs on the same object
    // whatever the call did. A change that throws only after it has altered a word is caught
    // there.
    EXPECT_THROW(change(value), CapacityOverflow);
    EXPECT_TRUE(hasShape(value, before));
}

TEST(Negate, Table) {
    // -(2^1023 - 1) is -2^1023 + 1: the top bit of word 31 contributes -2^1023 and word 0 the 1.
    // It takes the full 1024 bits, sign included, hence the code -1024 in the rows that use it.
    std::vector<std::uint32_t> minusMaxPositive = repeated(MAX_WORDS, 0x0);
    minusMaxPositive.front() = 0x1;
    minusMaxPositive.back() = 0x80000000;
    // Negation adds a word only when the result's sign bit has no room and never drops one. -2^31
    // in one word becomes 2^31, whose bit 31 is already set, so a zero word must follow; in two
    // words that room exists. The way back, 2^31 in two words, stays in two although -2^31 would
    // fit one.
    const std::vector<UnaryCase> cases = {
        {"1", {{0x1}, 1}, {{ONES}, -1}},
        {"2^31 - 1", {{0x7FFFFFFF}, 31}, {{0x80000001}, -32}},
        {"-2^31 in one word grows", {{0x80000000}, -32}, {{0x80000000, 0x0}, 32}},
        {"2^31 keeps two words", {{0x80000000, 0x0}, 32}, {{0x80000000, ONES}, -32}},
        {"-2^31 in two words", {{0x80000000, ONES}, -32}, {{0x80000000, 0x0}, 32}},
        {"-2^63 grows", {{0x0, 0x80000000}, -64}, {{0x0, 0x80000000, 0x0}, 64}},
        {"-2^63 in three words", {{0x0, 0x80000000, ONES}, -64}, {{0x0, 0x80000000, 0x0}, 64}},
        {"5 keeps its spare words", {{0x5, 0x0, 0x0}, 3}, {{0xFFFFFFFB, ONES, ONES}, -4}},
        {"zero in two words", {{0x0, 0x0}, 0}, {{0x0, 0x0}, 0}},
        {"2^64: the +1 carries through zero words", {{0x0, 0x0, 0x1}, 65}, {{0x0, 0x0, ONES}, -65}},
        {"-2^64", {{0x0, 0x0, ONES}, -65}, {{0x0, 0x0, 0x1}, 65}},
        {"2^32 - 1", {{ONES, 0x0}, 32}, {{0x1, ONES}, -33}},
        {"2^1023 - 1", {withTop(31, ONES, 0x7FFFFFFF), 1023}, {minusMaxPositive, -1024}},
        {"-(2^1023 - 1)", {minusMaxPositive, -1024}, {withTop(31, ONES, 0x7FFFFFFF), 1023}},
        {"-2^991 in 31 words grows to 32", negativePowerOfTwo(991, 31), powerOfTwo(991, 32)},
    };
    for (const UnaryCase& row : cases) {
        // One test covers the whole table, so the trace is what tells which row a failed
        // expectation belongs to.
        SCOPED_TRACE(row.name);
        BigInt value = make(row.before);
        value.negate();
        EXPECT_TRUE(hasShape(value, row.after));
    }
}

TEST(Negate, MostNegativeValueAtTheCapacityOverflows) {
    // 2^1023 has 1024 bits and would need a 33rd word for its zero sign bit. Inverting the 32
    // words of -2^1023 and adding 1 gives the same words again, so without the overflow the value
    // would come back still negative.
    expectOverflowKeepsValue(negativePowerOfTwo(1023, MAX_WORDS), [](BigInt& v) { v.negate(); });
}

TEST(ShiftLeftOne, Table) {
    // -2 in 32 words, the largest size: only bit 0 of the lowest word is clear.
    std::vector<std::uint32_t> minusTwoAtTheCapacity = repeated(MAX_WORDS, ONES);
    minusTwoAtTheCapacity[0] = 0xFFFFFFFE;
    // Growth depends on the bit that leaves the top word, not on whether the result would fit.
    // 2^30 moves its bit to position 31 and stays in one word as full-width 2^31, with no zero
    // word added. 0xC0000000 pushes out a 1 and gets the word 0x1. A negative value whose top bit
    // is set pushes out a 1 too and gets a sign word, so -1 takes two words although -2 fits one.
    const std::vector<UnaryCase> cases = {
        {"3", {{0x3}, 2}, {{0x6}, 3}},
        {"2^30 becomes full-width", {{0x40000000}, 31}, {{0x80000000}, 32}},
        {"2^31 - 1 becomes full-width", {{0x7FFFFFFF}, 31}, {{0xFFFFFFFE}, 32}},
        {"full-width 0xC0000000 grows", {{0xC0000000}, 32}, {{0x80000000, 0x1}, 33}},
        {"full-width 2^31 grows", {{0x80000000}, 32}, {{0x0, 0x1}, 33}},
        {"-1 grows", {{ONES}, -1}, {{0xFFFFFFFE, ONES}, -2}},
        {"-2^31 grows", {{0x80000000}, -32}, {{0x0, ONES}, -33}},
        {"-5 grows past its spare word", {{0xFFFFFFFB, ONES}, -4}, {{0xFFFFFFF6, ONES, ONES}, -5}},
        {"zero in two words", {{0x0, 0x0}, 0}, {{0x0, 0x0}, 0}},
        {"2^31: a bit crosses words", {{0x80000000, 0x0}, 32}, {{0x0, 0x1}, 33}},
        {"2^63 - 1 becomes full-width", {{ONES, 0x7FFFFFFF}, 63}, {{0xFFFFFFFE, ONES}, 64}},
        {"2^1022 becomes full-width at the capacity",
         powerOfTwo(1022, MAX_WORDS),
         {withTop(31, 0x0, 0x80000000), 1024}},
        {"-1 in 31 words reaches the capacity",
         {repeated(31, ONES), -1},
         {minusTwoAtTheCapacity, -2}},
    };
    for (const UnaryCase& row : cases) {
        SCOPED_TRACE(row.name);
        BigInt value = make(row.before);
        value.shiftLeftOne();
        EXPECT_TRUE(hasShape(value, row.after));
    }
}

TEST(ShiftLeftOne, CarryOutOfTheCapacityOverflows) {
    std::vector<std::uint32_t> minusFive = repeated(MAX_WORDS, ONES);
    minusFive[0] = 0xFFFFFFFB;
    // Each value here fills all 32 words and has bit 1023 set, so the shift pushes a 1 into a 33rd
    // word. -10 would fit just as -2 would, but the rule looks at the carry. 2^1022 in the table
    // above has bit 1023 clear and therefore still succeeds at the same size.
    for (const Shape& before : {
             Shape{repeated(MAX_WORDS, ONES), -1}, // -2 would fit, but the carry has no room
             Shape{minusFive, -4}, negativePowerOfTwo(1023, MAX_WORDS),
             Shape{withTop(31, 0x0, 0x80000000), 1024}, // full-width 2^1023
             Shape{repeated(MAX_WORDS, ONES), 1024},    // full-width 2^1024 - 1
         }) {
        SCOPED_TRACE(before.bitLength);
        expectOverflowKeepsValue(before, [](BigInt& v) { v.shiftLeftOne(); });
    }
}

// `count` is in whole 32-bit words, so the value is multiplied by 2^(32 * count). The code moves
// away from zero by 32 * count: 3 becomes 35 for one word, -4 becomes -68 for two. Zero keeps code
// 0.
struct ShiftWordsCase {
    const char* name;
    Shape before;
    std::uint32_t count;
    Shape after;
};

TEST(ShiftLeftWords, Table) {
    // Serves as both input and expected output of a shift by zero words, which must leave the
    // spare words in place.
    const Shape fiveInThree{{0x5, 0x0, 0x0}, 3};
    const Shape fullWidth{{0xC0000000}, 32};
    // For a count above zero the result has the larger of the old word count and wordsNeeded +
    // count. -5 in four words needs 1 + 2 = 3, so it keeps four; 2^31 needs 2 + 1 = 3 and grows
    // from two. A full-width word needs two, since its sign bit must be given room first. Zero
    // needs no words, which is why it can be shifted by 32 and still fit.
    const std::vector<ShiftWordsCase> cases = {
        {"1 by one word", {{0x1}, 1}, 1, {{0x0, 0x1}, 33}},
        {"-1 by one word", {{ONES}, -1}, 1, {{0x0, ONES}, -33}},
        {"-5 in four words keeps four",
         {{0xFFFFFFFB, ONES, ONES, ONES}, -4},
         2,
         {{0x0, 0x0, 0xFFFFFFFB, ONES}, -68}},
        {"zero by two words", {{0x0}, 0}, 2, {{0x0, 0x0}, 0}},
        {"zero in five words keeps five", {repeated(5, 0x0), 0}, 2, {repeated(5, 0x0), 0}},
        {"zero words change nothing", fiveInThree, 0, fiveInThree},
        {"7 in three words keeps three", {{0x7, 0x0, 0x0}, 3}, 1, {{0x0, 0x7, 0x0}, 35}},
        {"2^31 needs two words before the shift",
         {{0x80000000, 0x0}, 32},
         1,
         {{0x0, 0x80000000, 0x0}, 64}},
        {"-2^31", {{0x80000000}, -32}, 1, {{0x0, 0x80000000}, -64}},
        {"full-width gains its zero word", fullWidth, 1, {{0x0, 0xC0000000, 0x0}, 64}},
        {"full-width by zero words stays full-width", fullWidth, 0, fullWidth},
        {"1 by 31 words reaches the capacity", {{0x1}, 1}, 31, powerOfTwo(992, MAX_WORDS)},
        {"2^990 by one word", powerOfTwo(990, 31), 1, powerOfTwo(1022, MAX_WORDS)},
        {"zero by 32 words", {{0x0}, 0}, MAX_WORDS, {repeated(MAX_WORDS, 0x0), 0}},
        {"-2^1023 by zero words", negativePowerOfTwo(1023, MAX_WORDS), 0,
         negativePowerOfTwo(1023, MAX_WORDS)},
    };
    for (const ShiftWordsCase& row : cases) {
        SCOPED_TRACE(row.name);
        BigInt value = make(row.before);
        value.shiftLeftWords(row.count);
        EXPECT_TRUE(hasShape(value, row.after));
    }
}

TEST(ShiftLeftWords, PastTheCapacityOverflowsForAnyCount) {
    struct Case {
        Shape before;
        std::uint32_t count;
    };
    // The first five rows miss by exactly one word, wordsNeeded + count being 33: 1 + 32 for 1 and
    // -1, 0 + 33 for zero, 2 + 31 for the full-width word and 31 + 2 for 2^990. Zero is not
    // exempt, although its value would not change.
    const std::vector<Case> atTheBoundary = {
        {{{0x1}, 1}, MAX_WORDS},
        {{{ONES}, -1}, MAX_WORDS},
        {{{0x0}, 0}, MAX_WORDS + 1},
        {{{0xC0000000}, 32}, 31}, // the full-width form needs two words before the shift
        {powerOfTwo(990, 31), 2},
        {{withTop(31, 0x0, 0x80000000), 1024}, 1}, // full-width at the capacity: no shift fits
    };
    for (const Case& row : atTheBoundary) {
        SCOPED_TRACE(row.count);
        expectOverflowKeepsValue(row.before, [&](BigInt& v) { v.shiftLeftWords(row.count); });
    }
    // Counts for which wordsNeeded + count, or 32 * count, wraps around.
    for (const Shape& before :
         {Shape{{0x0}, 0}, Shape{{0x1}, 1}, Shape{{ONES}, -1}, powerOfTwo(1022, MAX_WORDS)}) {
        // With 32-bit arithmetic 0xFFFFFFFF + 1 is 0 and 0xFFFFFFFE + 32 is 30, both of which look
        // as if they fit; 32 * 0x08000000 is 0 as well. A capacity check made on such a wrapped
        // number would let the shift through.
        for (const std::uint32_t count :
             {0x08000000U, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFEU, 0xFFFFFFFFU}) {
            SCOPED_TRACE(count);
            expectOverflowKeepsValue(before, [&](BigInt& v) { v.shiftLeftWords(count); });
        }
    }
}

using BinaryOperation = void (*)(const BigInt&, const BigInt&, BigInt&);

/// Runs `operation` on a and b into a separate result, into a, into b, and, when a and b are
/// the same value, with a and b one object and with all three one object. Every way must give
/// `expected` (nullopt: capacity overflow, after which every object is as it was), and an
/// operand that is not the result must be untouched.
void expectInEveryAliasing(BinaryOperation operation, const Shape& a, const Shape& b,
                           const std::optional<Shape>& expected) {
    // These two are operands in the patterns whose result is another object. The patterns that
    // overwrite an operand build their own copy, so that each starts from the row's value.
    const BigInt left = make(a);
    const BigInt right = make(b);
    // `x` and `y` are const references, yet `result` may name the same object, so they can change
    // during the call. That is the situation under test: an operation that writes a result word
    // before it has read the operand's word gives a wrong value here.
    auto run = [&](const char* pattern, const BigInt& x, const BigInt& y, BigInt& result) {
        SCOPED_TRACE(pattern);
        // Taken before the call because, with a shared object, the call may destroy the only other
        // copy. For a separate result it holds JUNK, which must vanish on success but survive an
        // overflow.
        const BigInt before = result;
        if (expected) {
            operation(x, y, result);
            EXPECT_TRUE(hasShape(result, *expected));
        } else {
            EXPECT_THROW(operation(x, y, result), CapacityOverflow);
            EXPECT_TRUE(sameRepresentation(result, before));
        }
    };
    BigInt separate = make(JUNK);
    run("separate result", left, right, separate);
    BigInt resultIsA = make(a);
    run("result is a", resultIsA, right, resultIsA);
    BigInt resultIsB = make(b);
    run("result is b", left, resultIsB, resultIsB);
    // One object can stand for both operands only when their shapes agree. The operation then
    // computes a + a or a - a, and in the last pattern also overwrites both of its inputs at once.
    if (a == b) {
        BigInt fromOneOperand = make(JUNK);
        run("a is b", left, left, fromOneOperand);
        BigInt allOne = make(a);
        run("a, b and result are one object", allOne, allOne, allOne);
    }
    // Checked once, after all patterns, since a write to either operand in an earlier run would
    // still be visible here.
    EXPECT_TRUE(hasShape(left, a));
    EXPECT_TRUE(hasShape(right, b));
}

// One row stands for three calls, or five when a and b are equal. An overflow row goes through the
// same patterns, so it also proves that an operand doubling as the result survives the throw.
struct BinaryCase {
    const char* name;
    Shape a;
    Shape b;
    std::optional<Shape> result; // nullopt: capacity overflow
};

TEST(Add, TableInBothOrdersAndEveryAliasing) {
    const Shape zero{{0x0}, 0};
    const Shape minusOne{{ONES}, -1};
    const Shape minusTwoTo31{{0x80000000}, -32};
    const Shape minusTwoTo63{{0x0, 0x80000000}, -64};
    // The result's word count follows from the words each operand needs, not from those it has.
    // Two operands that are not negative give one word more than the wider needs: 7 + 0 takes two,
    // 2^32 - 1 + 1 takes three. Mixed signs give just the wider one's words. Spare words are
    // therefore shed, and zero, which needs none, gives 0 + 0 in one word.
    const std::vector<BinaryCase> cases = {
        {"7 + 0", {{0x7}, 3}, zero, Shape{{0x7, 0x0}, 3}},
        {"-7 + 0", {{0xFFFFFFF9}, -4}, zero, Shape{{0xFFFFFFF9}, -4}},
        {"5 + -5", {{0x5}, 3}, {{0xFFFFFFFB}, -4}, Shape{{0x0}, 0}},
        {"2^31 - 1 + 1", {{0x7FFFFFFF}, 31}, {{0x1}, 1}, Shape{{0x80000000, 0x0}, 32}},
        {"2^32 - 1 + 1", {{ONES, 0x0}, 32}, {{0x1}, 1}, Shape{{0x0, 0x1, 0x0}, 33}},
        {"-2^31 + 2^31 - 1", minusTwoTo31, {{0x7FFFFFFF}, 31}, minusOne},
        {"-3 + -5", {{0xFFFFFFFD}, -3}, {{0xFFFFFFFB}, -4}, Shape{{0xFFFFFFF8}, -4}},
        {"2^62 + 2^62",
         {{0x0, 0x40000000}, 63},
         {{0x0, 0x40000000}, 63},
         Shape{{0x0, 0x80000000, 0x0}, 64}},
        {"0 + 0", zero, zero, zero},
        {"zero in three words + 0", {repeated(3, 0x0), 0}, zero, zero},
        {"7 in three words + 1 sheds its spare words",
         {{0x7, 0x0, 0x0}, 3},
         {{0x1}, 1},
         Shape{{0x8, 0x0}, 4}},
        {"5 in three words + -5", {{0x5, 0x0, 0x0}, 3}, {{0xFFFFFFFB}, -4}, zero},
        {"1 + -2", {{0x1}, 1}, {{0xFFFFFFFE}, -2}, minusOne},
        {"2^32 + -1: the borrow crosses words", {{0x0, 0x1}, 33}, minusOne, Shape{{ONES, 0x0}, 32}},
        {"-2^32 + 1", {{0x0, ONES}, -33}, {{0x1}, 1}, Shape{{0x1, ONES}, -33}},
        // Two negatives: one word more only when the sum does not fit the wider one's words.
        {"-1 + -1", minusOne, minusOne, Shape{{0xFFFFFFFE}, -2}},
        {"-2^30 + -2^30 just fits", {{0xC0000000}, -31}, {{0xC0000000}, -31}, minusTwoTo31},
        {"-2^31 + -2^31", minusTwoTo31, minusTwoTo31, Shape{{0x0, ONES}, -33}},
        {"-2^31 + -1", minusTwoTo31, minusOne, Shape{{0x7FFFFFFF, ONES}, -33}},
        {"-2^31 in two words + -1",
         {{0x80000000, ONES}, -32},
         minusOne,
         Shape{{0x7FFFFFFF, ONES}, -33}},
        {"-2^63 + -2^63", minusTwoTo63, minusTwoTo63, Shape{{0x0, 0x0, ONES}, -65}},
        {"-2^63 + -1", minusTwoTo63, minusOne, Shape{{ONES, 0x7FFFFFFF, ONES}, -65}},
        // A full-width positive operand is read as positive.
        {"full-width 0xF0000000 + -2^28",
         {{0xF0000000}, 32},
         {{0xF0000000}, -29},
         Shape{{0xE0000000, 0x0}, 32}},
        {"full-width 2^31 + itself",
         {{0x80000000}, 32},
         {{0x80000000}, 32},
         Shape{{0x0, 0x1, 0x0}, 33}},
        {"full-width 2^32 - 1 + 1", {{ONES}, 32}, {{0x1}, 1}, Shape{{0x0, 0x1, 0x0}, 33}},
        {"full-width 2^32 - 1 + -1", {{ONES}, 32}, minusOne, Shape{{0xFFFFFFFE, 0x0}, 32}},
    };
    for (const BinaryCase& row : cases) {
        SCOPED_TRACE(row.name);
        expectInEveryAliasing(add, row.a, row.b, row.result);
        // Addition must not depend on the order of its operands, and the swap also puts the wider
        // or the negative operand second.
        expectInEveryAliasing(add, row.b, row.a, row.result);
    }
}

TEST(Add, CapacityBoundary) {
    const Shape zero{{0x0}, 0};
    const Shape twoTo990 = powerOfTwo(990, 31);
    const Shape twoTo991 = powerOfTwo(991, MAX_WORDS);       // 992 bits: needs all 32 words
    const Shape minusTwoTo991 = negativePowerOfTwo(991, 31); // width 992: fits 31 words
    // Subtracting 1 from -2^991 borrows through words 0 to 29 and clears bit 991, the top bit of
    // word 30. Word 31 must then carry the sign, so this value needs 32 words where -2^991 needs
    // 31.
    Shape minusTwoTo991MinusOne{repeated(MAX_WORDS, ONES), -993};
    minusTwoTo991MinusOne.words[30] = 0x7FFFFFFF;
    // The sum is worked out in one word more than the wider operand needs, whatever the signs, and
    // that width must not exceed 32. So an operand that needs all 32 words overflows even with a
    // small result: 2^991 + -2^991 is zero but asks for 33. -2^991 needs 31 words and can be added
    // to itself, to -1 or to 0.
    const std::vector<BinaryCase> cases = {
        {"2^990 + 2^990 fits", twoTo990, twoTo990, powerOfTwo(991, MAX_WORDS)},
        {"-2^991 + -2^991 fits", minusTwoTo991, minusTwoTo991, negativePowerOfTwo(992, MAX_WORDS)},
        {"2^990 + -2^991", twoTo990, minusTwoTo991, negativePowerOfTwo(990, 31)},
        {"-2^991 + 0", minusTwoTo991, zero, minusTwoTo991},
        {"-2^991 + -1 fits in the working width",
         minusTwoTo991,
         {{ONES}, -1},
         minusTwoTo991MinusOne},
        {"2^991 + 0", twoTo991, zero, std::nullopt},
        {"2^991 + 1", twoTo991, {{0x1}, 1}, std::nullopt},
        {"2^991 + -1", twoTo991, {{ONES}, -1}, std::nullopt},
        {"2^991 + 2^991", twoTo991, twoTo991, std::nullopt},
        {"2^991 + -2^991", twoTo991, minusTwoTo991, std::nullopt},
        {"2^991 + 2^990", twoTo991, twoTo990, std::nullopt},
        {"-2^991 - 1 + 0", minusTwoTo991MinusOne, zero, std::nullopt},
        {"-2^1023 + 2^990", negativePowerOfTwo(1023, MAX_WORDS), twoTo990, std::nullopt},
        {"full-width 2^991 in 31 words + 0",
         {withTop(30, 0x0, 0x80000000), 992},
         zero,
         std::nullopt},
    };
    for (const BinaryCase& row : cases) {
        SCOPED_TRACE(row.name);
        expectInEveryAliasing(add, row.a, row.b, row.result);
        expectInEveryAliasing(add, row.b, row.a, row.result);
    }
}

TEST(Subtract, TableInEveryAliasing) {
    const Shape zero{{0x0}, 0};
    const Shape minusTwoTo31{{0x80000000}, -32};
    const Shape twoTo31{{0x80000000, 0x0}, 32};
    const Shape twoTo63{{0x0, 0x80000000, 0x0}, 64};
    const Shape minusTwoTo63{{0x0, 0x80000000}, -64};
    const Shape minusTwoTo991 = negativePowerOfTwo(991, 31);
    // Just past what subtract can negate within 31 words: -2^991 has width 992 and fits, -(2^991 +
    // 1) has width 993 and does not.
    Shape twoTo991PlusOne = powerOfTwo(991, MAX_WORDS);
    twoTo991PlusOne.words[0] = 0x1;
    // The shapes are those add gives for a and the negated b, so what counts is the size of -b.
    // -2^31 needs one word, but 2^31 needs two, hence three words for 0 - -2^31 and two words of
    // zero for -2^31 - -2^31. The other way round, 0 - 2^31 fits one word. At the capacity the
    // same difference lets 0 - 2^991 through and makes 0 - -2^991 overflow.
    const std::vector<BinaryCase> cases = {
        {"0 - -2^31 needs three words", zero, minusTwoTo31, Shape{{0x80000000, 0x0, 0x0}, 32}},
        {"3 - 10", {{0x3}, 2}, {{0xA}, 4}, Shape{{0xFFFFFFF9}, -4}},
        {"10 - 3", {{0xA}, 4}, {{0x3}, 2}, Shape{{0x7}, 3}},
        {"77 - 77 is zero in one word", {{0x4D}, 7}, {{0x4D}, 7}, zero},
        {"2^40 - 2^40 is zero in two words",
         {{0x0, 0x100}, 41},
         {{0x0, 0x100}, 41},
         Shape{{0x0, 0x0}, 0}},
        {"2^31 - 2^31", twoTo31, twoTo31, Shape{{0x0, 0x0}, 0}},
        {"-2^31 - -2^31", minusTwoTo31, minusTwoTo31, Shape{{0x0, 0x0}, 0}},
        {"-1 - -1", {{ONES}, -1}, {{ONES}, -1}, zero},
        {"0 - 0", zero, zero, zero},
        {"5 - 0", {{0x5}, 3}, zero, Shape{{0x5, 0x0}, 3}},
        {"0 - 5", zero, {{0x5}, 3}, Shape{{0xFFFFFFFB}, -4}},
        {"0 - 2^31 fits one word", zero, twoTo31, minusTwoTo31},
        {"0 - (2^31 + 1)", zero, {{0x80000001, 0x0}, 32}, Shape{{0x7FFFFFFF, ONES}, -33}},
        {"0 - 2^63", zero, twoTo63, minusTwoTo63},
        {"0 - -2^63 needs four words", zero, minusTwoTo63, Shape{{0x0, 0x80000000, 0x0, 0x0}, 64}},
        {"full-width 0xF0000000 - 2^28",
         {{0xF0000000}, 32},
         {{0x10000000}, 29},
         Shape{{0xE0000000, 0x0}, 32}},
        // A negative minus a positive: the sum of two negatives.
        {"-3 - 5", {{0xFFFFFFFD}, -3}, {{0x5}, 3}, Shape{{0xFFFFFFF8}, -4}},
        {"-2^31 - 2^31", minusTwoTo31, twoTo31, Shape{{0x0, ONES}, -33}},
        {"-2^31 - 1", minusTwoTo31, {{0x1}, 1}, Shape{{0x7FFFFFFF, ONES}, -33}},
        {"-5 in three words - 7 in three words",
         {{0xFFFFFFFB, ONES, ONES}, -4},
         {{0x7, 0x0, 0x0}, 3},
         Shape{{0xFFFFFFF4}, -5}},
        // The capacity.
        {"0 - 2^991 fits", zero, powerOfTwo(991, MAX_WORDS), minusTwoTo991},
        {"-2^991 - 2^991 fits", minusTwoTo991, powerOfTwo(991, MAX_WORDS),
         negativePowerOfTwo(992, MAX_WORDS)},
        {"0 - (2^991 + 1)", zero, twoTo991PlusOne, std::nullopt},
        {"0 - -2^991", zero, minusTwoTo991, std::nullopt},
        {"0 - -2^1023", zero, negativePowerOfTwo(1023, MAX_WORDS), std::nullopt},
        {"-2^1023 - -2^1023", negativePowerOfTwo(1023, MAX_WORDS),
         negativePowerOfTwo(1023, MAX_WORDS), std::nullopt},
        {"2^991 - 1", powerOfTwo(991, MAX_WORDS), {{0x1}, 1}, std::nullopt},
    };
    for (const BinaryCase& row : cases) {
        SCOPED_TRACE(row.name);
        // No swapped call as for add, because a - b and b - a differ.
        expectInEveryAliasing(subtract, row.a, row.b, row.result);
    }
}

/// Values of many shapes: spare words, the most negative value of a width, the full-width
/// positive form, and both sides of the capacity.
std::vector<Shape> aliasingValues() {
    // Some entries share a number or words but not a shape: -2^31 in one word and in two, and
    // 0x80000000 on top as a negative value or below a zero word. The last two entries need all 32
    // words, so every sum with them overflows; 2^990 and -2^991 are the large values that still
    // fit. The list is crossed with itself, so a new entry adds a whole row and column of pairs.
    return {
        {{0x0}, 0},
        {repeated(3, 0x0), 0},
        {{0x1}, 1},
        {{ONES}, -1},
        {{0x7, 0x0, 0x0}, 3},
        {{0xFFFFFFFB, ONES}, -4},
        {{0x7FFFFFFF}, 31},
        {{0x80000000, 0x0}, 32},
        {{0x80000000}, -32},
        {{0x80000000, ONES}, -32},
        {{ONES, 0x0}, 32},
        {{0x0, ONES}, -33},
        {{0x0, 0x80000000, 0x0}, 64},
        {{0x0, 0x80000000}, -64},
        {{0xC0000000}, 32}, // full-width
        {{ONES, ONES}, 64}, // full-width
        powerOfTwo(990, 31),
        negativePowerOfTwo(991, 31),
        powerOfTwo(991, MAX_WORDS),
        negativePowerOfTwo(1023, MAX_WORDS),
    };
}

TEST(AddAndSubtract, EveryAliasingGivesTheSeparateResult) {
    const std::vector<Shape> values = aliasingValues();
    for (const BinaryOperation operation : {&add, &subtract}) {
        SCOPED_TRACE(operation == &add ? "add" : "subtract");
        for (const Shape& a : values) {
            for (const Shape& b : values) {
                // Only the second operand is restricted. A full-width value stays in use as `a`,
                // as in the table row that subtracts 2^28 from full-width 0xF0000000.
                if (operation == &subtract && isFullWidthPositive(make(b))) {
                    continue; // the second operand of subtract must be normalised
                }
                SCOPED_TRACE(::testing::Message()
                             << "codes " << a.bitLength << ", " << b.bitLength);
                // Two objects even when a and b are the same shape, so the reference result comes
                // from a call that shares nothing.
                const BigInt x = make(a);
                const BigInt y = make(b);
                BigInt separate = make(JUNK);
                // Stays empty when the call below throws, which is how the overflow is passed on
                // as the expected outcome; the empty handler is enough for that.
                std::optional<Shape> expected;
                try {
                    operation(x, y, separate);
                    expected = Shape{wordsOf(separate), separate.bitLength};
                } catch (const CapacityOverflow&) {
                }
                // The expectation comes from the operation itself, so this shows that sharing
                // objects changes nothing, not that the sum or difference is right. The correct
                // values are pinned by the tables above.
                expectInEveryAliasing(operation, a, b, expected);
            }
        }
    }
}

} // namespace
} // namespace bigint::testing
