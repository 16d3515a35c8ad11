// Multiplication: a one-word pass when a factor fits 32 bits, and otherwise the product of
// Karatsuba's method, formed in one schoolbook pass on limbs.
//
// multiply reduces every call to two positive factors (a zero factor gives zero at once, a
// negative one is replaced by its negated copy and the sign restored at the end) and then picks
// the method from the factors' bit lengths alone:
//
//   short      some factor has at most 32 bits: one pass of multiply-add over the other;
//   Karatsuba  both have more: x and y are split at word `half` into high and low parts, and
//              x * y = hi * B^2 + (mid - hi - lo) * B + lo with B = 2^(32 * half),
//              hi = xHigh * yHigh, lo = xLow * yLow, mid = (xHigh + xLow) * (yHigh + yLow).
//
// What Karatsuba's method leaves is decided by two values alone: the product P = x * y, and
// lo = (x mod B) * (y mod B). Its last step adds lo to R = P - lo, the value that the additions
// and shifts before it build, and every intermediate of the combination, every product of the
// recursion included, is at most R. So the result is P with the working width of that last
// addition, wordsNeeded(R) + 1 words (lo < B * y <= R, since x mod B < B and xHigh >= 1), and
// capacity overflow happens exactly when R has 992 bits or more, where that addition would need
// a 33rd word. Nothing else of the combination can be seen from outside, so P is formed in one
// schoolbook pass on limbs.
//
// lo is rarely needed. As lo <= R, R is at least P / 2, so R has the bits of P or one fewer;
// the two give the same word count, and the same capacity decision (992 is a multiple of 32),
// unless P's bit count is a multiple of 32. Only then is lo formed, to see on which side of
// 2^(bits(P) - 1) the difference R lies.
#include <bigint/integer.h>

#include "detail/invariant.h"
#include "detail/limbs.h"
#include "detail/limb_layout.h"
#include "detail/word.h"
#include "detail/word_arrays.h"

#include <algorithm>
#include <bit>

namespace bigint {

using word::Word;

namespace {

using word::arrayToLimbs;
using word::Limb;
using word::WORDS_PER_LIMB;

/// Limbs of room for a factor of MAX_WORDS words.
constexpr std::uint32_t FACTOR_LIMBS = MAX_WORDS / WORDS_PER_LIMB;

/// Both factors positive, one of at most 32 bits; result is another object holding zero.
void multiplyShort(const BigInt& a, const BigInt& b, BigInt& result) {
    // b multiplies when a has at least 32 bits and b at most 32; a multiplies otherwise. Either
    // way the multiplier has at most 32 bits, so its value is its word 0.
    const bool bMultiplies = a.bitLength >= 32 && b.bitLength <= 32;
    const BigInt& multiplier = bMultiplies ? b : a;
    const BigInt& multiplicand = bMultiplies ? a : b;

    const std::uint32_t length = multiplicand.wordsNeeded();
    // The result is sized as resize(length + 1) would size it, capacity overflow for a
    // multiplicand of 992 bits or more included, without filling the words the pass writes.
    if (length + 1 > MAX_WORDS) {
        raiseCapacityOverflow();
    }
    result.wordCount = length + 1;

    // The multiplicand is below 2^(32 * length - 1) and the multiplier below 2^32, so the final
    // carry is below 2^31: the top word keeps its sign bit clear and no further word is needed.
    result.words[length] =
        word::multiplyVector(multiplicand.words, length, multiplier.words[0], result.words, 0);
    result.normalize();
}

/// The bit count of R = P - lo, lo = (x mod B) * (y mod B) with B = 2^(32 * half), where P
/// = product[0..productLength) has a multiple of 32 bits: bits(P) or bits(P) - 1.
std::uint32_t bitsLessLow(const Limb* product, std::uint32_t productLength, const BigInt& x,
                          const BigInt& y, std::uint32_t half) {
    // lo < B^2, so when P less its top bit still reaches B^2, R keeps that bit. B^2 is 2^(64 *
    // half), the bottom of limb 2 * half / WORDS_PER_LIMB.
    constexpr int LIMB_BITS = 8 * sizeof(Limb);
    const std::uint32_t top = productLength - 1;
    const Limb topBit = Limb{1} << (std::bit_width(product[top]) - 1);
    for (std::uint32_t i = 2 * half / WORDS_PER_LIMB; i <= top; ++i) {
        if ((i == top ? product[i] ^ topBit : product[i]) != 0) {
            return LIMB_BITS * top + static_cast<std::uint32_t>(std::bit_width(product[top]));
        }
    }
    const std::uint32_t yWords = (static_cast<std::uint32_t>(y.bitLength) + 31) / 32;
    Limb xLow[FACTOR_LIMBS];
    Limb yLow[FACTOR_LIMBS];
    const std::uint32_t xLowLength = arrayToLimbs(x.words, half, xLow);
    const std::uint32_t yLowLength = arrayToLimbs(y.words, std::min(yWords, half), yLow);
    Limb lo[2 * FACTOR_LIMBS];
    limbs::multiplySchoolbook(xLow, xLowLength, yLow, yLowLength, lo);
    // lo <= R <= P, so lo has no more limbs in use than P, whatever its length says.
    std::uint32_t loLength = xLowLength + yLowLength;
    while (loLength > productLength) {
        --loLength;
    }
    Limb r[2 * FACTOR_LIMBS];
    const Limb borrow = limbs::subtractLimbs(product, lo, loLength, r);
    limbs::decrementLimbs(product + loLength, productLength - loLength, r + loLength, borrow);
    return limbs::bitLengthLimbs(r, limbs::trimmed(r, productLength)); // R >= P / 2 > 0
}

/// Both factors positive with more than 32 bits; result is another object holding zero.
/// Out of line, so that its limb arrays stay off the frame of multiply itself, which every
/// one-word pass runs in: that pass measures faster so.
[[gnu::noinline]] void multiplyKaratsuba(const BigInt& a, const BigInt& b, BigInt& result) {
    // x is the factor that needs more words, and b when both need the same; B = 2^(32 * half).
    const bool aIsWider = a.wordsNeeded() > b.wordsNeeded();
    const BigInt& x = aIsWider ? a : b;
    const BigInt& y = aIsWider ? b : a;
    const std::uint32_t half = std::max(x.wordsNeeded() / 2, 1U);

    // P over the words that carry each factor.
    Limb xLimbs[FACTOR_LIMBS];
    Limb yLimbs[FACTOR_LIMBS];
    const std::uint32_t xLength =
        arrayToLimbs(x.words, (static_cast<std::uint32_t>(x.bitLength) + 31) / 32, xLimbs);
    const std::uint32_t yLength =
        arrayToLimbs(y.words, (static_cast<std::uint32_t>(y.bitLength) + 31) / 32, yLimbs);
    Limb product[2 * FACTOR_LIMBS];
    limbs::multiplySchoolbook(xLimbs, xLength, yLimbs, yLength, product);
    // The bounds below matter only for factors whose bitLength is at odds with their words
    // (a zero product, or an R far below P), which must not lead a read or a write astray.
    const std::uint32_t productLength = limbs::trimmed(product, xLength + yLength);
    const std::uint32_t bitsP = limbs::bitLengthLimbs(product, productLength);

    const std::uint32_t bitsR =
        bitsP % 32 == 0 && bitsP != 0 ? bitsLessLow(product, productLength, x, y, half) : bitsP;
    // The last addition would need all 32 words for R. (A P of more than 992 bits has an R of
    // 992 bits or more.)
    if (bitsR >= 992 || bitsP > 992) {
        raiseCapacityOverflow();
    }
    const std::uint32_t wordCount = bitsR / 32 + 2; // wordsNeeded(R) + 1

    // P <= 2 R, so its limbs in use fit the wordCount words with a clear sign bit.
    word::limbsToArray(product, productLength, result.words);
    const std::uint32_t productWords = productLength * WORDS_PER_LIMB;
    if (productWords < wordCount) {
        std::fill(result.words + productWords, result.words + wordCount, Word{0});
    }
    result.wordCount = wordCount;
    result.bitLength = static_cast<std::int32_t>(bitsP);
}

/// multiply for a factor whose words fall short of its bitLength: capacity overflow beyond the
/// capacity; otherwise, for the full-width positive form, the product of the value held one
/// word wider.
/// Out of line, so that its temporaries stay off the frame of every ordinary call.
[[gnu::noinline]] void multiplyWidened(const BigInt& a, const BigInt& b, BigInt& result) {
    invariant::checkOperands(a, b);
    if (a.isZero() || b.isZero()) {
        result.setInt(0);
        return;
    }
    BigInt wideA;
    BigInt wideB;
    multiply(invariant::widened(a, wideA), invariant::widened(b, wideB), result);
}

} // namespace

// A fault leaves the result as it was or zero: every path writes the caller's result only
// where nothing can fail any more (the sign is restored by a negation that never grows, an
// aliased product is handed over at the end), or after it has set it to zero and before a
// last step that raises before it writes (short multiplication sizes the result first, the
// Karatsuba product decides capacity before it writes a word).
void multiply(const BigInt& a, const BigInt& b, BigInt& result) {
    invariant::assertValid(a);
    invariant::assertValid(b);
    // The methods read wordsNeeded() words of a factor, which must all be its own.
    if (!invariant::fitsItsWords(a) || !invariant::fitsItsWords(b)) [[unlikely]] {
        multiplyWidened(a, b, result);
        return;
    }
    if (a.isZero() || b.isZero()) {
        result.setInt(0);
        return;
    }
    // A negated copy stands in the place of the factor it replaces, so the order a, b is kept.
    // The sign is restored by negating the positive product, which never needs another word.
    if (a.bitLength < 0) {
        BigInt magnitudeA(a);
        magnitudeA.negate();
        if (b.bitLength < 0) {
            BigInt magnitudeB(b);
            magnitudeB.negate();
            multiply(magnitudeA, magnitudeB, result);
            return;
        }
        multiply(magnitudeA, b, result);
        result.negate();
        return;
    }
    if (b.bitLength < 0) {
        BigInt magnitudeB(b);
        magnitudeB.negate();
        multiply(a, magnitudeB, result);
        result.negate();
        return;
    }
    // Both positive. A result that is a factor would be overwritten while it is still read, so
    // the product is formed in a temporary and handed over.
    if (&result == &a || &result == &b) {
        BigInt temporary;
        multiply(a, b, temporary);
        temporary.moveTo(result);
        return;
    }
    result.setInt(0);
    if (b.bitLength <= 32 || a.bitLength <= 32) {
        multiplyShort(a, b, result);
    } else {
        multiplyKaratsuba(a, b, result);
    }
}

} // namespace bigint
