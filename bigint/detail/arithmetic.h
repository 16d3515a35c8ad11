// The value API's arithmetic (operators.h): + - * / %, their assignments, floor division and
// abs, exact over the whole range -2^1023 .. 2^1023 - 1, and usable in constant expressions.
//
// Every operation reads its operands through operand.h and forms its result in locals or in a
// fresh object that it returns. An assignment (a += b, a *= b, ...) writes the object assigned
// to only once the result is known to lie in the range, so an operand may be that object, and
// an operation that raises leaves it as it was. The work runs on the kernels that the specified
// layer uses too, over the full width:
//
//   + - and the unary minus   two's complement on words: the signed sum of word_arrays.h over
//                             the words that the operands hold, up to one word more than the
//                             wider needs, which holds every sum;
//   *                         a factor below 2^32 in magnitude multiplies the other's words in
//                             one pass (multiplyVector, as in the specified short
//                             multiplication); larger factors multiply as magnitudes on limbs
//                             (multiplySchoolbook), and the sign is restored;
//   / % floorDivide           magnitudes through divideKnuth, the division of the specified
//                             divide, then the sign rules.
//
// Whether a result lies in the range is decided from the exact result, by operand.h.
#pragma once

#include <bigint/integer.h>

#include "limb_layout.h"
#include "limbs.h"
#include "operand.h"
#include "raise.h"
#include "word.h"
#include "word_arrays.h"

#include <algorithm>
#include <cstdint>

namespace bigint {

// --- Sums -------------------------------------------------------------------------------------

namespace detail {

using operand::heldWords;
using operand::Magnitude;
using operand::storeWords;
using operand::WORD_ROOM;
using word::ALL_ONES;
using word::Limb;
using word::signFill;
using word::Word;

/// result = a + b, or a - b = a + ~b + 1 when `subtracting`, in the fewest words. result may be
/// a or b, as each word is read before it is written. Capacity overflow when the sum leaves the
/// range; result then holds part of the sum, so an object that must stay untouched is not
/// passed as result when the longer operand holds MAX_WORDS words (see addTo).
///
/// The operands are read where they are, by the signed sum that the specified add runs on too:
/// over h words each operand is its words read unsigned plus its fill times 2^(32 h), so the sum
/// is its h words plus (fillA + fillB + carry) 2^(32 h), a factor of -2 to 1 that the one word
/// `top` holds exactly.
constexpr void sumInto(const BigInt& a, const BigInt& b, bool subtracting, BigInt& result,
                       const char* overflow) {
    operand::assertValid(a);
    operand::assertValid(b);
    const Word flip = subtracting ? ALL_ONES : 0;
    const std::uint32_t heldA = heldWords(a);
    const std::uint32_t heldB = heldWords(b);
    const std::uint32_t held = std::max(heldA, heldB);
    const Word top =
        word::addSignExtended(a.words, heldA, signFill(a.bitLength), b.words, heldB,
                              signFill(b.bitLength), flip, result.words, held, subtracting);
    if (held < MAX_WORDS) {
        result.words[held] = top;
        operand::setFewestWords(result, held);
        return;
    }
    // At MAX_WORDS words the sum is in the range when `top` is the sign fill of the top word.
    if (top != word::fillOf(result.words[MAX_WORDS - 1])) {
        raiseCapacityOverflow(overflow);
    }
    operand::setFewestWords(result, MAX_WORDS - 1);
}

/// The message of a sum or a difference that leaves the range.
constexpr const char* sumOverflow(bool subtracting) noexcept {
    return subtracting ? detail::DIFFERENCE_OUT_OF_RANGE : detail::SUM_OUT_OF_RANGE;
}

/// a + b or a - b into a fresh object, which may hold anything when the fault strikes.
constexpr BigInt sum(const BigInt& a, const BigInt& b, bool subtracting) {
    BigInt result;
    sumInto(a, b, subtracting, result, sumOverflow(subtracting));
    return result;
}

/// a += b or a -= b. A sum of operands of fewer than MAX_WORDS words lies in the range, so it is
/// formed in a itself; a wider one may not, and is formed apart and copied once it is known to
/// fit.
constexpr BigInt& addTo(BigInt& a, const BigInt& b, bool subtracting) {
    if (std::max(heldWords(a), heldWords(b)) == MAX_WORDS) {
        BigInt result;
        sumInto(a, b, subtracting, result, sumOverflow(subtracting));
        word::copyWords(a.words, result.words);
        a.wordCount = result.wordCount;
        a.bitLength = result.bitLength;
        return a;
    }
    sumInto(a, b, subtracting, a, sumOverflow(subtracting));
    return a;
}

} // namespace detail

constexpr BigInt operator+(const BigInt& a, const BigInt& b) {
    return detail::sum(a, b, false);
}

constexpr BigInt operator-(const BigInt& a, const BigInt& b) {
    return detail::sum(a, b, true);
}

constexpr BigInt operator-(const BigInt& value) {
    // 0 - x: only -(-2^1023) lies outside the range.
    BigInt result;
    detail::sumInto(BigInt(), value, true, result, detail::NEGATION_OUT_OF_RANGE);
    return result;
}

constexpr BigInt operator+(const BigInt& value) {
    // x + 0: a copy in the fewest words.
    return detail::sum(value, BigInt(), false);
}

constexpr BigInt& operator+=(BigInt& a, const BigInt& b) {
    return detail::addTo(a, b, false);
}

constexpr BigInt& operator-=(BigInt& a, const BigInt& b) {
    return detail::addTo(a, b, true);
}

constexpr BigInt& operator++(BigInt& value) {
    return value += 1;
}

constexpr BigInt& operator--(BigInt& value) {
    return value -= 1;
}

constexpr BigInt operator++(BigInt& value, int) {
    BigInt before(value);
    value += 1;
    return before;
}

constexpr BigInt operator--(BigInt& value, int) {
    BigInt before(value);
    value -= 1;
    return before;
}

// --- Products ---------------------------------------------------------------------------------

namespace detail {

/// |value| lies below 2^32, in word 0 (a value of at most 32 bits, or -2^31 and above): a
/// factor that multiplies in one pass.
constexpr bool isWordFactor(const BigInt& value) noexcept {
    return value.bitLength >= -32 && value.bitLength <= 32;
}

/// result = x * f, for f = ±|f| with |f| < 2^32: one pass of multiplyVector, the kernel of the
/// specified layer's short multiplication, over the words of |x|, which a non-negative x holds
/// as they are. result may be x.
constexpr void multiplyByWord(const BigInt& x, Word factor, bool factorNegative, BigInt& result) {
    operand::assertValid(x);
    const std::uint32_t held = heldWords(x);
    const Word* magnitude = x.words;
    Word negated[MAX_WORDS];
    bool negative = factorNegative;
    if (x.bitLength < 0) {
        // A negative value of `held` words has a magnitude of `held` words.
        limbs::negateLimbs(x.words, held, negated);
        magnitude = negated;
        negative = !negative;
    }
    // The magnitude of the product in held + 1 words, and a clear sign word above it; the
    // product of a zero factor is zero, which has no sign.
    negative = negative && factor != 0;
    Word product[WORD_ROOM];
    operand::clearInConstantEvaluation(product);
    product[held] = word::multiplyVector(magnitude, held, factor, product, 0);
    product[held + 1] = 0;
    if (negative) {
        limbs::negateLimbs(product, held + 2, product);
    }
    storeWords(product, held + 2, result, detail::PRODUCT_OUT_OF_RANGE);
}

constexpr void multiplyInto(const BigInt& a, const BigInt& b, BigInt& result) {
    if (isWordFactor(b) || isWordFactor(a)) {
        const BigInt& factor = isWordFactor(b) ? b : a;
        const BigInt& other = isWordFactor(b) ? a : b;
        const bool negative = factor.bitLength < 0;
        const Word magnitude = negative ? Word{0} - factor.words[0] : factor.words[0];
        multiplyByWord(other, factor.bitLength == 0 ? 0 : magnitude, negative, result);
        return;
    }
    Magnitude x;
    Magnitude y;
    const bool negative = operand::readMagnitudeLimbs(a, x) != operand::readMagnitudeLimbs(b, y);
    if (x.used == 0 || y.used == 0) {
        result.setInt(0);
        return;
    }
    // One pass over the longer factor per limb of the shorter.
    const Magnitude& longer = x.used >= y.used ? x : y;
    const Magnitude& shorter = x.used >= y.used ? y : x;
    Limb product[2 * operand::MAGNITUDE_LIMBS];
    limbs::multiplySchoolbook(longer.limbs, longer.used, shorter.limbs, shorter.used, product);
    operand::storeMagnitude(negative, product, x.used + y.used, result,
                            detail::PRODUCT_OUT_OF_RANGE);
}

} // namespace detail

constexpr BigInt operator*(const BigInt& a, const BigInt& b) {
    BigInt result;
    detail::multiplyInto(a, b, result);
    return result;
}

constexpr BigInt& operator*=(BigInt& a, const BigInt& b) {
    detail::multiplyInto(a, b, a);
    return a;
}

// --- Division ---------------------------------------------------------------------------------

namespace detail {

/// The division of the magnitudes, truncating: |dividend| = quotient * |divisor| + remainder.
struct MagnitudeDivision {
    bool dividendNegative;
    bool divisorNegative;
    /// False for a zero divisor whose fault a handler resumed: then there is nothing here.
    bool done;
    /// The quotient in quotient[0..quotientUsed), with a limb of room for a carry.
    Limb quotient[operand::MAGNITUDE_LIMBS + 1];
    std::uint32_t quotientUsed;
    /// The remainder, in remainder.limbs[0..remainder.used).
    Magnitude remainder;
    Magnitude divisor;
};

/// Divides the magnitudes with divideKnuth, the kernel of the specified divide. A zero divisor
/// raises division by zero first; when a handler resumes, `done` is false. Without
/// KEEP_REMAINDER the remainder is left unset, for / alone.
template <bool KEEP_REMAINDER = true>
constexpr void divideTruncating(const BigInt& dividend, const BigInt& divisor,
                                MagnitudeDivision& out) {
    Magnitude& d = out.divisor;
    out.divisorNegative = operand::readMagnitudeLimbs(divisor, d);
    if (d.used == 0) {
        raiseDivisionByZero();
        out.done = false;
        return;
    }
    out.done = true;
    Magnitude& u = out.remainder;
    out.dividendNegative = operand::readMagnitudeLimbs(dividend, u);
    if (u.used < d.used) {
        // |dividend| < |divisor|: the quotient is 0 and the remainder the dividend.
        out.quotientUsed = 0;
        return;
    }
    out.quotientUsed = u.used - d.used + 1;
    if constexpr (KEEP_REMAINDER) {
        limbs::divideKnuth(u.limbs, u.used, d.limbs, d.used, out.quotient);
        u.used = d.used; // divideKnuth leaves the remainder in the low limbs
    } else {
        limbs::divideKnuthQuotient(u.limbs, u.used, d.limbs, d.used, out.quotient);
    }
}

} // namespace detail

constexpr BigInt operator/(const BigInt& dividend, const BigInt& divisor) {
    detail::MagnitudeDivision division;
    detail::divideTruncating<false>(dividend, divisor, division);
    BigInt result;
    if (division.done) {
        operand::storeMagnitude(division.dividendNegative != division.divisorNegative,
                                division.quotient, division.quotientUsed, result,
                                detail::QUOTIENT_OUT_OF_RANGE);
    }
    return result;
}

constexpr BigInt operator%(const BigInt& dividend, const BigInt& divisor) {
    detail::MagnitudeDivision division;
    detail::divideTruncating(dividend, divisor, division);
    BigInt result;
    if (division.done) {
        operand::storeMagnitude(division.dividendNegative, division.remainder.limbs,
                                division.remainder.used, result, detail::REMAINDER_OUT_OF_RANGE);
    }
    return result;
}

constexpr BigInt& operator/=(BigInt& a, const BigInt& b) {
    return a = a / b;
}

constexpr BigInt& operator%=(BigInt& a, const BigInt& b) {
    return a = a % b;
}

constexpr DivisionResult floorDivide(const BigInt& dividend, const BigInt& divisor) {
    detail::MagnitudeDivision division;
    detail::divideTruncating(dividend, divisor, division);
    DivisionResult result;
    if (!division.done) {
        return result;
    }
    operand::Magnitude& r = division.remainder;
    const bool mixedSigns = division.dividendNegative != division.divisorNegative;
    r.used = operand::trimmed(r.limbs, r.used);
    if (mixedSigns && r.used != 0) {
        // The truncated quotient -q rounds down to -(q + 1), and the remainder r of the
        // dividend's sign becomes |divisor| - r, of the divisor's sign.
        word::Limb* const q = division.quotient;
        // The + 1 stops at the first limb that does not wrap; a carry out of the top becomes a
        // limb above.
        q[division.quotientUsed] =
            limbs::incrementLimbs(q, division.quotientUsed, q, word::Limb{1});
        ++division.quotientUsed;
        const operand::Magnitude& d = division.divisor;
        std::fill(r.limbs + r.used, r.limbs + d.used, word::Limb{0});
        limbs::subtractLimbs(d.limbs, r.limbs, d.used, r.limbs);
        r.used = d.used;
    }
    operand::storeMagnitude(mixedSigns, division.quotient, division.quotientUsed, result.quotient,
                            detail::FLOOR_DIVIDE_OUT_OF_RANGE);
    operand::storeMagnitude(division.divisorNegative, r.limbs, r.used, result.remainder,
                            detail::FLOOR_DIVIDE_OUT_OF_RANGE);
    return result;
}

// --- Absolute value ---------------------------------------------------------------------------

namespace detail {

/// abs (numeric.h).
constexpr BigInt absoluteValue(const BigInt& value) {
    operand::Magnitude m;
    operand::readMagnitude(value, m);
    BigInt result;
    operand::storeMagnitude(false, m.limbs, m.used, result, detail::ABS_OUT_OF_RANGE);
    return result;
}

} // namespace detail

} // namespace bigint
