// Multiplication: a one-word pass when a factor fits 32 bits, Karatsuba splitting otherwise.
//
// multiply reduces every call to two positive factors (a zero factor gives zero at once, a
// negative one is replaced by its negated copy and the sign restored at the end) and then picks
// the method from the factors' bit lengths alone:
//
//   short      some factor has at most 32 bits: one pass of multiply-add over the other;
//   Karatsuba  both have more: x and y are split at word `half` into high and low parts, and
//              x * y = hi * B^2 + (mid - hi - lo) * B + lo with B = 2^(32 * half),
//              hi = xHigh * yHigh, lo = xLow * yLow, mid = (xHigh + xLow) * (yHigh + yLow):
//              three recursive products of about half the words instead of four.
//
// xHigh is at least 1 and B at least 2^32, so every recursive product is strictly smaller than
// x * y (or has a zero factor), which ends the recursion. The factors are only read: the low
// parts are copies whose word `half` is written as 0, not the factors' own words.
//
// Only the values of the three partial products matter to the result: its shape is the
// working width of the final addition, which follows from the values, and capacity overflow
// happens exactly when hi * B^2 + (mid - hi - lo) * B, the product less lo, has 992 bits or
// more. Every partial product is no larger than that value, so a partial product of 992 bits
// or more means the whole product fails anyway. Small partial products are therefore formed by
// schoolbook multiplication, which at these sizes costs less than splitting them again.
#include <bigint/bigint.h>

#include "invariant.h"
#include "word.h"

#include <algorithm>
#include <bit>

namespace bigint {

using word::Word;

namespace {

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

/// Partial products whose factors both need at most this many words are formed by schoolbook
/// multiplication instead of further splitting.
constexpr std::uint32_t SCHOOLBOOK_WORDS = 16;

/// result = a * b by schoolbook multiplication, for positive a and b; result is another
/// object. A product of 992 bits or more is capacity overflow (see the comment at the top).
void multiplySchoolbook(const BigInt& a, const BigInt& b, BigInt& result) {
    const std::uint32_t lengthA = a.wordsNeeded();
    const std::uint32_t lengthB = b.wordsNeeded();
    Word product[2 * MAX_WORDS + 2];
    std::fill_n(product, lengthB, Word{0});
    for (std::uint32_t i = 0; i < lengthA; ++i) {
        product[i + lengthB] = word::multiplyAccumulate(b.words, lengthB, a.words[i], product + i);
    }
    std::uint32_t used = lengthA + lengthB;
    while (used > 0 && product[used - 1] == 0) {
        --used;
    }
    const std::uint32_t bits = used == 0 ? 0 : 32 * (used - 1) + std::bit_width(product[used - 1]);
    if (bits >= 992) {
        raiseCapacityOverflow();
    }
    const std::uint32_t length = bits / 32 + 1; // with the sign word
    std::copy_n(product, length, result.words);
    result.wordCount = length;
    result.normalize();
}

/// The partial products of the Karatsuba combination: positive or zero factors, a result that
/// is neither of them.
void multiplyPartial(const BigInt& a, const BigInt& b, BigInt& result) {
    if (a.bitLength > 32 && b.bitLength > 32 && a.wordsNeeded() <= SCHOOLBOOK_WORDS &&
        b.wordsNeeded() <= SCHOOLBOOK_WORDS) {
        multiplySchoolbook(a, b, result);
    } else {
        multiply(a, b, result);
    }
}

/// Re-initialises `part` as source mod 2^(32 * half): source's words 0 to half - 1 followed by
/// a word 0, so that the part reads as non-negative and has half + 1 words.
void setLowPart(BigInt& part, const BigInt& source, std::uint32_t half) {
    std::copy_n(source.words, half, part.words);
    part.words[half] = 0;
    part.wordCount = half + 1;
    part.normalize();
}

/// Both factors positive with more than 32 bits; result is another object holding zero.
void multiplyKaratsuba(const BigInt& a, const BigInt& b, BigInt& result) {
    // x is the factor that needs more words, and b when both need the same.
    const bool aIsWider = a.wordsNeeded() > b.wordsNeeded();
    const BigInt& x = aIsWider ? a : b;
    const BigInt& y = aIsWider ? b : a;
    const std::uint32_t n = x.wordsNeeded();
    const std::uint32_t m = y.wordsNeeded(); // 2 <= m <= n
    const std::uint32_t half = std::max(n / 2, 1U);

    // x's word n - 1 has bit 31 clear, so the high part reads as non-negative.
    const BigInt xHigh(x.words + half, n - half);
    BigInt xLow;
    setLowPart(xLow, x, half);

    BigInt yHigh;
    BigInt yLow;
    if (m < half) {
        yLow.setWords(y.words, m); // all of y; yHigh stays zero
    } else {
        yHigh.setWords(y.words + half, m - half); // no words, so zero, when m == half
        setLowPart(yLow, y, half);
    }

    BigInt hi;
    BigInt lo;
    BigInt mid;
    add(xHigh, xLow, hi);
    add(yHigh, yLow, lo);
    multiplyPartial(hi, lo, mid); // (xHigh + xLow) * (yHigh + yLow)
    multiplyPartial(xHigh, yHigh, hi);
    multiplyPartial(xLow, yLow, lo);
    subtract(mid, hi, mid);
    subtract(mid, lo, mid); // xHigh * yLow + xLow * yHigh
    mid.shiftLeftWords(half);
    hi.shiftLeftWords(2 * half);
    // The result is written by the last addition alone, which meets capacity overflow, if at
    // all, before it writes anything: a fault on the way leaves the result zero.
    add(hi, mid, mid);
    add(mid, lo, result);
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
// Karatsuba combination ends with one addition into it).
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
