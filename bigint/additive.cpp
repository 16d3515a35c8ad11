// Negation, doubling, word shifts, addition and subtraction.
#include <bigint/integer.h>

#include "detail/invariant.h"
#include "detail/limb_layout.h"
#include "detail/limbs.h"
#include "detail/word.h"
#include "detail/word_arrays.h"

#include <algorithm>
#include <cassert>

namespace bigint {

using invariant::checkOperand;
using word::addWithCarry;
using word::ALL_ONES;
using word::signFill;
using word::TOP_BIT;
using word::Word;

namespace {

/// True for the most negative value of `value.wordCount` words: top word 0x80000000 and every
/// word below it 0. Only such a value has no negation in the same number of words. Its code is
/// -32 * wordCount, which rules out every other value before a word is read.
bool isMostNegativeOfItsWidth(const BigInt& value) noexcept {
    if (value.bitLength != -static_cast<std::int32_t>(32 * value.wordCount)) {
        return false;
    }
    const std::uint32_t top = value.wordCount - 1;
    return value.words[top] == TOP_BIT &&
           std::all_of(value.words, value.words + top, [](Word w) { return w == 0; });
}

} // namespace

void BigInt::negate() {
    checkOperand(*this);
    if (bitLength == 0) {
        return;
    }
    // Two values have no negation in their own words: the most negative value of its
    // wordCount, and the full-width positive form, which is the value one word wider. Both
    // grow by one word first; at MAX_WORDS words that is capacity overflow (-2^1023, 2^1023
    // and above).
    if (isMostNegativeOfItsWidth(*this) || invariant::isFullWidth(*this)) {
        resize(wordCount + 1);
    }
    limbs::negateLimbs(words, wordCount, words); // -x = ~x + 1 over the words
    normalize();
}

void BigInt::shiftLeftOne() {
    checkOperand(*this);
    if (bitLength == 0) {
        return;
    }
    const std::uint32_t top = wordCount - 1;
    // The bit that leaves the top word: always 1 for a negative value, and 1 for a positive one
    // only in the full-width positive form. Checked before anything moves, so that the value
    // survives the fault.
    const bool carriesOut = (words[top] & TOP_BIT) != 0;
    if (carriesOut && wordCount == MAX_WORDS) {
        raiseCapacityOverflow();
    }
    limbs::shiftLeftLimbs(words, wordCount, 1, words);
    if (carriesOut) {
        // The new top word is the carried bit followed by sign fill: 1 for a positive value,
        // and all ones (the carried 1 under a fill of 0xFFFFFFFE shifted in) for a negative one.
        words[wordCount] = bitLength > 0 ? 1 : ALL_ONES;
        ++wordCount;
    }
    // Doubling adds one bit to a positive value and one to the width of a negative one.
    bitLength += bitLength > 0 ? 1 : -1;
}

void BigInt::shiftLeftWords(std::uint32_t count) {
    checkOperand(*this);
    if (count == 0) {
        return;
    }
    const std::uint32_t needed = wordsNeeded(); // MAX_WORDS + 1 for a full-width 32-word value
    // Written as a difference so that no count, however large, wraps the sum around.
    if (needed > MAX_WORDS || count > MAX_WORDS - needed) {
        raiseCapacityOverflow();
    }
    if (wordCount < needed + count) {
        resize(needed + count);
    }
    // Only the words that carry the value move; the words that land at needed + count and
    // above were at or above `needed` before, and are sign fill already.
    std::copy_backward(words, words + needed, words + needed + count);
    std::fill(words, words + count, Word{0});
    if (bitLength != 0) {
        const auto bits = static_cast<std::int32_t>(32 * count);
        bitLength += bitLength > 0 ? bits : -bits;
    }
}

namespace {

/// wordsNeeded() of -value, from the size code alone except at one boundary. Negation turns a
/// positive n-bit value into width n + 1, or width n for a power of two, and a negative value
/// of width w into w - 1 bits, or w bits for -2^(w-1). The two candidates need different word
/// counts only when n, or w, is a multiple of 32; only then is the power of two looked for.
std::uint32_t wordsNeededNegated(const BigInt& value) noexcept {
    const std::int32_t code = value.bitLength;
    if (code == 0) {
        return 0;
    }
    const std::uint32_t size = static_cast<std::uint32_t>(code > 0 ? code : -code);
    auto isPowerOfTwoMagnitude = [&] {
        // 2^(size - 1) for a positive value, -2^(size - 1) for a negative one: one bit, or the
        // most negative pattern, in word (size - 1) / 32 and zeros below it.
        const std::uint32_t top = (size - 1) / 32;
        if (top >= value.wordCount) {
            return false; // a code beyond the words: only an object at odds with its fields
        }
        const Word expected = Word{1} << ((size - 1) % 32);
        const Word topWord = code > 0 ? value.words[top] : ~value.words[top] + 1;
        return topWord == expected &&
               std::all_of(value.words, value.words + top, [](Word w) { return w == 0; });
    };
    if (code > 0) {
        const std::uint32_t width = size % 32 == 0 && isPowerOfTwoMagnitude() ? size : size + 1;
        return (width - 1) / 32 + 1;
    }
    const std::uint32_t bits = size % 32 == 0 && isPowerOfTwoMagnitude() ? size : size - 1;
    return bits / 32 + 1;
}

/// result = a + b, or a - b when NEGATE_B (b not zero): the sum a + (-b) formed without a copy
/// of -b, read word by word as ~b + 1. Both give exactly what add(a, -b, result) would give.
/// The operands have been checked.
template <bool NEGATE_B> void addSigned(const BigInt& a, const BigInt& b, BigInt& result) {
    assert(!NEGATE_B || !b.isZero()); // -0 is 0; the +1 of ~b + 1 would otherwise run off the top
    // -(-2^1023) needs 33 words, so the sizing below raises capacity overflow for it, before
    // anything changes, as the negation of a copy would.
    const std::uint32_t neededB = NEGATE_B ? wordsNeededNegated(b) : b.wordsNeeded();
    const std::uint32_t width = std::max(a.wordsNeeded(), neededB);
    // Everything read from the operands' headers is taken before result, which may be one of
    // them, is resized.
    const bool negativeA = a.bitLength < 0;
    const bool negativeB = NEGATE_B ? b.bitLength > 0 : b.bitLength < 0;
    const Word fillA = signFill(a.bitLength);
    constexpr Word INVERT = NEGATE_B ? ALL_ONES : 0; // b's words are read as ~b when negated
    const Word fillB = signFill(b.bitLength);
    const std::uint32_t countA = a.wordCount;
    const std::uint32_t countB = b.wordCount;

    // The sum is formed over width + 1 words, enough for any sum of two width-word values.
    // Capacity overflow is raised before the result changes.
    if (width + 1 > MAX_WORDS) {
        raiseCapacityOverflow();
    }
    if (&result == &a || &result == &b) {
        result.resize(width + 1); // keeps the operand's words, extended with its own fill
    } else {
        result.wordCount = width + 1; // its words are all written below, and nothing can fail
    }

    // Each operand word is read before the result word of the same index is written, so a
    // result that is also an operand is added in place. The +1 of -b = ~b + 1 is the first
    // carry.
    const Word top = word::addSignExtended(a.words, countA, fillA, b.words, countB, fillB, INVERT,
                                           result.words, width, NEGATE_B ? 1 : 0);

    if (negativeA && negativeB) {
        // Both negative: when the top word of the exact sum is all ones over a word whose bit
        // 31 is set, the sum fits the narrower width and drops it. (The result's words are not
        // its value yet, so its fields are set directly.)
        if (top == ALL_ONES && (result.words[width - 1] & TOP_BIT) != 0) {
            result.wordCount = width;
        } else {
            result.words[width] = top;
        }
    } else if (negativeA || negativeB) {
        // Opposite signs (or one zero): the sum lies between the operands and fits `width`
        // words; the carry out is the two's-complement wrap-around.
        result.wordCount = width;
    } else {
        // Each non-negative operand is below 2^(32 * width - 1), so the sum is below
        // 2^(32 * width): the top word, the carry, is 0 and holds the clear sign bit.
        result.words[width] = top;
    }
    result.bitLength = word::sizeCode(result.words, result.wordCount); // normalize, inline
}

} // namespace

void add(const BigInt& a, const BigInt& b, BigInt& result) {
    invariant::checkOperands(a, b);
    addSigned<false>(a, b, result);
}

void subtract(const BigInt& a, const BigInt& b, BigInt& result) {
    invariant::checkOperands(a, b);
    // a + (-b): b's words are read inverted with a carry of one, so a result that is b is as
    // safe as one that is a. -0 is 0.
    if (b.isZero()) {
        addSigned<false>(a, b, result);
    } else {
        addSigned<true>(a, b, result);
    }
}

} // namespace bigint
