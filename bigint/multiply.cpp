// Multiplication: a one-word pass when a factor fits 32 bits, and otherwise Karatsuba's method.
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
// The split at word `half` is always taken, on the factors' words, and the product is assembled
// from the three by additions, subtractions and whole-word shifts. Two forms of it:
//
//   equal halves  both factors are two halves of S limbs, S at most 4 (64-bit limbs, B on a
//                 limb boundary) or at most 5 (words, B inside a limb): multiplyKaratsubaOnce,
//                 every length known at compile time, the products by columns unrolled in full;
//   any other     the parts at their lengths, the products by multiplyKaratsubaLimbs, which
//                 splits again only from KARATSUBA_MIN_LIMBS limbs on (no part of a 1024-bit
//                 factor is that long, so they are the base case of columns or schoolbook).
//
// What the method leaves is decided by two values: the product P = x * y, and lo. Its last step
// adds lo to R = P - lo = hi * B^2 + (mid - hi - lo) * B, the value that the additions and
// shifts before it build, and every intermediate of the combination, every product of the
// recursion included, is at most R. So the result is P with the working width of that last
// addition, wordsNeeded(R) + 1 words (lo < B * y <= R, since x mod B < B and xHigh >= 1), and
// capacity overflow happens exactly when R has 992 bits or more, where that addition would need
// a 33rd word; it is decided before the result is written. R itself is not formed: P < 2R, so
// bits(R) is bits(P), or one less exactly when P less its top bit is below lo.
#include <bigint/integer.h>

#include "detail/invariant.h"
#include "detail/limb_layout.h"
#include "detail/limbs.h"
#include "detail/word.h"
#include "detail/word_arrays.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace bigint {

using word::Word;

namespace {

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

/// Limbs of room for any part or sum of parts of a factor, and for a product of two of them.
constexpr std::uint32_t PART_LIMBS = FACTOR_LIMBS + 1;
constexpr std::uint32_t PRODUCT_LIMBS = 2 * PART_LIMBS;

/// One factor split at word half, B = 2^(32 half), read from its limbs: low = v mod B and high
/// = floor(v / B). Where B falls on a limb boundary both are views of the factor's own limbs;
/// otherwise (an odd half with 64-bit limbs) low is its limbs up to B, the top one cut at its
/// middle, and high the limbs above shifted down by a word.
struct SplitFactor {
    const Limb* low;
    std::uint32_t lowLength;
    const Limb* high;
    std::uint32_t highLength; // 0 when the factor lies below B
    Limb lowCopy[FACTOR_LIMBS + 1];
    Limb highCopy[FACTOR_LIMBS + 1];

    SplitFactor(const Limb* limbs, std::uint32_t length, std::uint32_t words,
                std::uint32_t half) noexcept {
        const std::uint32_t at = half / WORDS_PER_LIMB; // the limb that holds word half
        if (words <= half) {
            low = limbs;
            lowLength = length;
            high = nullptr;
            highLength = 0;
        } else if (half % WORDS_PER_LIMB == 0) {
            low = limbs;
            lowLength = at;
            high = limbs + at;
            highLength = length - at;
        } else {
            splitInsideALimb(limbs, length, at);
        }
    }
    SplitFactor(const SplitFactor&) = delete;
    SplitFactor& operator=(const SplitFactor&) = delete;

private:
    /// B falls between the two words of limb `at` (64-bit limbs only).
    void splitInsideALimb(const Limb* limbs, std::uint32_t length, std::uint32_t at) noexcept {
        if constexpr (WORDS_PER_LIMB > 1) {
            constexpr int WORD_BITS = 32;
            std::copy_n(limbs, at + 1, lowCopy);
            lowCopy[at] &= word::ALL_ONES;
            low = lowCopy;
            lowLength = at + 1;
            highLength = length - at;
            limbs::shiftRightLimbs(limbs + at, highLength, WORD_BITS, highCopy);
            high = highCopy;
        }
    }
};

/// out = a - b over `length` limbs of a, b having bLength <= length limbs; out may be a.
void subtractShorter(Limb* a, std::uint32_t length, const Limb* b, std::uint32_t bLength) noexcept {
    const Limb borrow = limbs::subtractLimbs(a, b, bLength, a);
    limbs::decrementLimbs(a + bLength, length - bLength, a + bLength, borrow);
}

/// a += b over `length` limbs of a, b having bLength <= length limbs.
void addShorter(Limb* a, std::uint32_t length, const Limb* b, std::uint32_t bLength) noexcept {
    const Limb carry = limbs::addLimbs(a, b, bLength, a);
    limbs::incrementLimbs(a + bLength, length - bLength, a + bLength, carry);
}

/// bits(P - lo) for a product P of bitsP bits and its low partial product lo[0..loLength),
/// lo < P - lo (so that P < 2 (P - lo)): bitsP, or bitsP - 1 exactly when P less its top bit is
/// below lo. Read from the top limbs down to the first that differ, which is at once the top
/// limb of P wherever lo is much shorter.
template <class L>
std::uint32_t bitLengthLessLow(const L* product, std::uint32_t bitsP, const L* lo,
                               std::uint32_t loLength) noexcept {
    constexpr std::uint32_t BITS = 8 * sizeof(L);
    if (bitsP == 0) {
        return 0; // only from factors whose words are at odds with their bitLength
    }
    const std::uint32_t top = (bitsP - 1) / BITS;
    for (std::uint32_t i = std::max(top + 1, loLength); i-- > 0;) {
        L p = i <= top ? product[i] : 0;
        if (i == top) {
            p ^= L{1} << ((bitsP - 1) % BITS);
        }
        const L l = i < loLength ? lo[i] : 0;
        if (p != l) {
            return p < l ? bitsP - 1 : bitsP;
        }
    }
    return bitsP; // P - lo is 2^(bitsP - 1)
}

/// Karatsuba's product of x and y for any split: product[0..productLength) receives x y and
/// lo[0..returned length) the low partial product, B = 2^(32 half), half >= 1. The parts are
/// read from the factors' limbs (copies where B falls inside a limb) and the three products
/// are formed by multiplyKaratsubaLimbs. product has PRODUCT_LIMBS + 2 limbs, lo PRODUCT_LIMBS.
std::uint32_t multiplyKaratsubaSplit(const Limb* xLimbs, std::uint32_t n, const Limb* yLimbs,
                                     std::uint32_t m, std::uint32_t half, Limb* product,
                                     std::uint32_t productLength, Limb* lo) noexcept {
    // The split at word half, B = 2^(32 half): x = xHigh B + xLow, y = yHigh B + yLow (yHigh is
    // zero when y needs half words or fewer).
    const SplitFactor xs(xLimbs, (n + WORDS_PER_LIMB - 1) / WORDS_PER_LIMB, n, half);
    const SplitFactor ys(yLimbs, (m + WORDS_PER_LIMB - 1) / WORDS_PER_LIMB, m, half);

    // The three products: mid = (xHigh + xLow)(yHigh + yLow), hi = xHigh yHigh, lo = xLow yLow.
    // R = hi B^2 + (mid - hi - lo) B is built in `product`, where hi is formed in place: B^2 =
    // 2^(64 half) always falls on a limb boundary.
    const std::uint32_t hiAt = 2 * half / WORDS_PER_LIMB;
    const std::uint32_t hiLength = ys.highLength > 0 ? xs.highLength + ys.highLength : 0;
    const std::uint32_t loLength = xs.lowLength + ys.lowLength;
    std::fill(product, product + productLength, Limb{0});
    limbs::multiplyKaratsubaLimbs(xs.low, xs.lowLength, ys.low, ys.lowLength, lo);
    // hi is formed in place; a zero yHigh makes it zero, as a product with a zero factor is.
    if (ys.highLength > 0) {
        limbs::multiplyKaratsubaLimbs(xs.high, xs.highLength, ys.high, ys.highLength,
                                      product + hiAt);
    }
    Limb xSum[PART_LIMBS];
    Limb ySum[PART_LIMBS];
    const std::uint32_t xSumLength =
        limbs::addUnequalLimbs(xs.high, xs.highLength, xs.low, xs.lowLength, xSum);
    const std::uint32_t ySumLength =
        limbs::addUnequalLimbs(ys.high, ys.highLength, ys.low, ys.lowLength, ySum);
    Limb mid[PRODUCT_LIMBS + 1];
    std::uint32_t midLength = xSumLength + ySumLength;
    limbs::multiplyKaratsubaLimbs(xSum, xSumLength, ySum, ySumLength, mid);
    // mid - hi - lo = xHigh yLow + xLow yHigh; mid is the longest of the three.
    subtractShorter(mid, midLength, product + hiAt, hiLength);
    subtractShorter(mid, midLength, lo, loLength);
    // (mid - hi - lo) B: B is a whole number of limbs and a word more where half is odd.
    if (half % WORDS_PER_LIMB != 0) {
        mid[midLength] = limbs::shiftLeftLimbs(mid, midLength, 32, mid);
        ++midLength;
    }
    const std::uint32_t midAt = half / WORDS_PER_LIMB;
    midLength = std::min(midLength, productLength - midAt); // the limbs above R's are zero
    addShorter(product + midAt, productLength - midAt, mid, midLength);
    addShorter(product, productLength, lo, std::min(loLength, productLength));
    return loLength;
}

/// Sets result's wordCount and bitLength for the product P = product[0..productLength), whose
/// low partial product is lo[0..loLength), or raises capacity overflow first: the Karatsuba
/// product has the working width of its last addition, lo + R with R = P - lo, which needs
/// wordsNeeded(R) + 1 words, and R of 992 bits or more would need a 33rd. The words are the
/// caller's to store.
template <class L>
void sizeKaratsubaResult(const L* product, std::uint32_t productLength, const L* lo,
                         std::uint32_t loLength, BigInt& result) {
    const std::uint32_t bitsP =
        limbs::bitLengthLimbs(product, limbs::trimmed(product, productLength));
    const std::uint32_t bitsR = bitLengthLessLow(product, bitsP, lo, loLength);
    if (bitsR >= 992) {
        raiseCapacityOverflow();
    }
    result.wordCount = bitsR / 32 + 2;
    result.bitLength = static_cast<std::int32_t>(bitsP);
}

/// The longest half, in limbs, of the factors that multiplyKaratsubaOnce multiplies: halves of
/// factors of 512 bits in 64-bit limbs, and of 320 bits in words where B falls inside a limb.
constexpr std::uint32_t ONCE_MAX_LIMBS = 4;
constexpr std::uint32_t ONCE_MAX_WORDS = 5;

/// The words in a limb of type L: Limb, or Word where B falls inside a Limb.
template <class L> constexpr std::uint32_t WORDS_PER = sizeof(L) / sizeof(Word);

/// limbs[0..2S) from the words of a factor of 2S limbs that needs n words: from 4S - 1 (its top
/// limb holds more than a word) to 4S + 1 (a sign word above a top bit 128S - 1) in 64-bit
/// limbs. At 4S - 1 the high half of the top limb comes from a word above the value, which is
/// not read as such.
template <std::uint32_t S, class L>
void readHalves(const BigInt& factor, std::uint32_t n, L (&limbs)[2 * S]) noexcept {
    if constexpr (WORDS_PER<L> == 1) {
        std::copy_n(factor.words, 2 * S, limbs);
    } else {
        // On a little-endian machine the words already lie as the limbs do: one copy of fixed
        // length, a few vector moves.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(limbs, factor.words, sizeof limbs);
        } else {
            word::toLimbs(factor.words, 2 * S * WORDS_PER_LIMB, limbs);
        }
        if (n < 2 * S * WORDS_PER_LIMB) {
            limbs[2 * S - 1] = factor.words[n - 1];
        }
    }
}

/// Karatsuba's product of x and y, both of 2S limbs of type L and split at limb S, every length
/// known at compile time: the factors' words read and the product's stored as copies of fixed
/// length.
template <std::uint32_t S, class L>
void multiplyKaratsubaEqualHalves(const BigInt& x, std::uint32_t n, const BigInt& y,
                                  std::uint32_t m, BigInt& result) {
    L xLimbs[2 * S];
    L yLimbs[2 * S];
    readHalves<S>(x, n, xLimbs);
    readHalves<S>(y, m, yLimbs);
    // wordCount is at most bits(P) / 32 + 2: two words above P's limbs, which are zero.
    constexpr std::uint32_t ABOVE = 2 / WORDS_PER<L>;
    L product[4 * S + ABOVE];
    L lo[2 * S];
    limbs::multiplyKaratsubaOnce<S>(xLimbs, yLimbs, product, lo);
    std::fill_n(product + 4 * S, ABOVE, L{0});
    sizeKaratsubaResult(product, 4 * S, lo, 2 * S, result);
    // P <= 2 R: its sign bit is clear within wordCount words, which are no more than MAX_WORDS.
    constexpr std::uint32_t STORED = std::min(4 * S + ABOVE, MAX_WORDS / WORDS_PER<L>);
    if constexpr (WORDS_PER<L> == 1) {
        std::copy_n(product, STORED, result.words);
    } else if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(result.words, product, STORED * sizeof(L));
    } else {
        word::toWords(product, STORED, result.words);
    }
}

/// Karatsuba's product of x and y split at word half, with its lengths at run time: any pair
/// of factors. Out of line, so that its arrays stay off the frame of the split of equal halves.
[[gnu::noinline]] void multiplyKaratsubaAnySplit(const BigInt& x, std::uint32_t n, const BigInt& y,
                                                 std::uint32_t m, std::uint32_t half,
                                                 BigInt& result) {
    Limb xLimbs[FACTOR_LIMBS];
    Limb yLimbs[FACTOR_LIMBS];
    word::arrayToLimbs(x.words, n, xLimbs);
    word::arrayToLimbs(y.words, m, yLimbs);
    Limb product[PRODUCT_LIMBS + 2];
    Limb lo[PRODUCT_LIMBS];
    const std::uint32_t productLength =
        std::min<std::uint32_t>((n + m) / WORDS_PER_LIMB + 2, PRODUCT_LIMBS + 2);
    const std::uint32_t loLength =
        multiplyKaratsubaSplit(xLimbs, n, yLimbs, m, half, product, productLength, lo);
    sizeKaratsubaResult(product, productLength, lo, loLength, result);
    // P <= 2 R: its sign bit is clear within wordCount words, whose limbs product holds.
    word::limbsToArray(product, (result.wordCount + WORDS_PER_LIMB - 1) / WORDS_PER_LIMB,
                       result.words);
}

/// Both factors positive with more than 32 bits; result is another object holding zero.
/// Out of line, so that its arrays stay off the frame of multiply itself, which every one-word
/// pass runs in: that pass measures faster so.
[[gnu::noinline]] void multiplyKaratsuba(const BigInt& a, const BigInt& b, BigInt& result) {
    // Both positive: wordsNeeded() is bitLength / 32 + 1. x is the factor that needs more
    // words, and b when both need the same.
    const auto bitsA = static_cast<std::uint32_t>(a.bitLength);
    const auto bitsB = static_cast<std::uint32_t>(b.bitLength);
    const bool aIsWider = bitsA / 32 > bitsB / 32;
    const BigInt& x = aIsWider ? a : b;
    const BigInt& y = aIsWider ? b : a;
    const std::uint32_t xBits = aIsWider ? bitsA : bitsB;
    const std::uint32_t yBits = aIsWider ? bitsB : bitsA;
    const std::uint32_t n = xBits / 32 + 1;
    const std::uint32_t m = yBits / 32 + 1;
    const std::uint32_t half = n / 2; // at least 1, as x has more than 32 bits
    // P has xBits + yBits - 1 bits at least, and R > P / 2 one less: from 994 on, R has 992 bits
    // or more, which is capacity overflow. Decided here, before any product, it also bounds P
    // by 993 bits, which FACTOR_LIMBS limbs hold.
    if (xBits + yBits > 993) {
        raiseCapacityOverflow();
    }

    // Factors of two equal halves, with every length known at compile time: of at most
    // ONCE_MAX_LIMBS limbs where B falls on a limb boundary, and of at most ONCE_MAX_WORDS words
    // where it falls inside a limb. Any other split with its lengths at run time.
    constexpr std::uint32_t BITS = 8 * sizeof(Limb);
    const std::uint32_t halfLimbs = half / WORDS_PER_LIMB;
    if (half % WORDS_PER_LIMB == 0) {
        if (halfLimbs <= ONCE_MAX_LIMBS && (xBits + BITS - 1) / BITS == 2 * halfLimbs &&
            (yBits + BITS - 1) / BITS == 2 * halfLimbs) {
            switch (halfLimbs) {
            case 1:
                multiplyKaratsubaEqualHalves<1, Limb>(x, n, y, m, result);
                return;
            case 2:
                multiplyKaratsubaEqualHalves<2, Limb>(x, n, y, m, result);
                return;
            case 3:
                multiplyKaratsubaEqualHalves<3, Limb>(x, n, y, m, result);
                return;
            default:
                multiplyKaratsubaEqualHalves<ONCE_MAX_LIMBS, Limb>(x, n, y, m, result);
                return;
            }
        }
    } else if (half <= ONCE_MAX_WORDS && (xBits + 31) / 32 == 2 * half &&
               (yBits + 31) / 32 == 2 * half) {
        switch (half) { // odd
        case 1:
            multiplyKaratsubaEqualHalves<1, Word>(x, n, y, m, result);
            return;
        case 3:
            multiplyKaratsubaEqualHalves<3, Word>(x, n, y, m, result);
            return;
        default:
            multiplyKaratsubaEqualHalves<ONCE_MAX_WORDS, Word>(x, n, y, m, result);
            return;
        }
    }
    multiplyKaratsubaAnySplit(x, n, y, m, half, result);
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
