// The value API's operators, conversions and comparisons (operators.h).
//
// Every operation reads its operands through operand.h and forms its result in locals or in a
// fresh object that it returns. An assignment (a += b, a *= b, ...) writes the object assigned
// to only once the result is known to lie in the range, so an operand may be that object, and
// an operation that raises leaves it as it was. The work runs on the kernels that the specified
// layer uses too, over the full width:
//
//   + - and the unary minus   two's complement on words: addVectors over the words that both
//                             operands hold, then the carry through the sign fill, up to one
//                             word more than the wider operand needs, which holds every sum;
//   *                         a factor below 2^32 in magnitude multiplies the other's words in
//                             one pass (multiplyVector, as in the specified short
//                             multiplication); larger factors multiply as magnitudes on limbs
//                             (multiplyLimbs), and the sign is restored;
//   / % floorDivide           magnitudes through divideLimbs, the division of the specified
//                             divide, then the sign rules;
//   & | ^ ~                   the sign-extended words;
//   << >>                     the sign-extended words shifted (shiftLeftLimbs, shiftRightLimbs).
//
// Whether a result lies in the range is decided from the exact result, by operand.h.
#include <bigint/operators.h>

#include "limbs.h"
#include "operand.h"
#include "word.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace bigint {

using operand::extent;
using operand::Magnitude;
using operand::readMagnitude;
using operand::signExtend;
using operand::storeMagnitude;
using operand::storeWords;
using operand::WORD_ROOM;
using word::ALL_ONES;
using word::Limb;
using word::signFill;
using word::Word;

// --- Exceptions -------------------------------------------------------------------------------

// As for the faults (fault.cpp): each exception is thrown as a copy of a prototype made at
// start-up, whose message the copies share, so that throwing calls no operator new.
namespace {

const std::range_error& doesNotFitPrototype() {
    static const std::range_error prototype(
        "bigint: the value does not fit the integer type it is converted to");
    return prototype;
}

const std::domain_error& negativeShiftPrototype() {
    static const std::domain_error prototype("bigint: negative shift count");
    return prototype;
}

const std::domain_error& notFinitePrototype() {
    static const std::domain_error prototype("bigint: a NaN or an infinity has no integer value");
    return prototype;
}

[[maybe_unused]] const bool prototypesMade =
    (doesNotFitPrototype(), negativeShiftPrototype(), notFinitePrototype(), true);

} // namespace

void detail::throwDoesNotFit() {
    throw doesNotFitPrototype();
}

void detail::throwNegativeShift() {
    throw negativeShiftPrototype();
}

// --- Sums -------------------------------------------------------------------------------------

namespace {

/// The words of the array that hold the value with its sign bit, the full-width positive form
/// without it: min(wordsNeeded(), stored words), but 1 for zero, whose word 0 is 0. Without a
/// branch: bitLength ^ (bitLength >> 31) is n for a positive code n and w - 1 for a negative -w.
[[nodiscard]] inline std::uint32_t heldWords(const BigInt& value) noexcept {
    const auto code = static_cast<std::uint32_t>(value.bitLength ^ (value.bitLength >> 31));
    return std::min(code / 32 + 1, operand::storedWords(value));
}

/// result = a + b, or a - b = a + ~b + 1 when `subtracting`, in the fewest words. result may be
/// a or b, as each word is read before it is written. Capacity overflow when the sum leaves the
/// range; result then holds part of the sum, so an object that must stay untouched is not
/// passed as result when the longer operand holds MAX_WORDS words (see addTo).
///
/// The operands are read where they are: addVectors over the words both hold, then the words
/// only the longer one holds against the other's sign fill. Over h words each operand is its
/// words read unsigned plus its fill times 2^(32 h), so the sum is its h words plus
/// (fillA + fillB + carry) 2^(32 h), a factor of -2 to 1 that the one word `top` holds exactly.
inline void sumInto(const BigInt& a, const BigInt& b, bool subtracting, BigInt& result) {
    operand::assertValid(a);
    operand::assertValid(b);
    const Word flip = subtracting ? ALL_ONES : 0;
    const std::uint32_t heldA = heldWords(a);
    const std::uint32_t heldB = heldWords(b);
    const Word fillA = signFill(a.bitLength);
    const Word fillB = signFill(b.bitLength) ^ flip;
    const std::uint32_t shorter = std::min(heldA, heldB);
    const std::uint32_t held = std::max(heldA, heldB);
    Word carry = word::addVectors(a.words, b.words, flip, result.words, shorter, subtracting);
    if (shorter != held) {
        const bool aLonger = heldA > heldB;
        const Word* const longer = aLonger ? a.words : b.words;
        const Word longerFlip = aLonger ? 0 : flip;
        const Word otherFill = aLonger ? fillB : fillA;
        for (std::uint32_t i = shorter; i < held; ++i) {
            result.words[i] = word::addWithCarry(longer[i] ^ longerFlip, otherFill, carry);
        }
    }
    const Word top = fillA + fillB + carry;
    if (held < MAX_WORDS) {
        result.words[held] = top;
        operand::finishAt(result, held);
        return;
    }
    // At MAX_WORDS words the sum is in the range when `top` is the sign fill of the top word.
    if (top != ((result.words[MAX_WORDS - 1] & word::TOP_BIT) != 0 ? ALL_ONES : 0)) {
        raiseCapacityOverflow();
    }
    operand::finishAt(result, MAX_WORDS - 1);
}

/// a + b or a - b into a fresh object, which may hold anything when the fault strikes.
BigInt sum(const BigInt& a, const BigInt& b, bool subtracting) {
    BigInt result;
    sumInto(a, b, subtracting, result);
    return result;
}

/// a += b or a -= b. A sum of operands of fewer than MAX_WORDS words lies in the range, so it is
/// formed in a itself; a wider one may not, and is formed apart and copied once it is known to
/// fit.
BigInt& addTo(BigInt& a, const BigInt& b, bool subtracting) {
    if (std::max(heldWords(a), heldWords(b)) == MAX_WORDS) {
        BigInt result;
        sumInto(a, b, subtracting, result);
        std::memcpy(a.words, result.words, sizeof a.words);
        a.wordCount = result.wordCount;
        a.bitLength = result.bitLength;
        return a;
    }
    sumInto(a, b, subtracting, a);
    return a;
}

} // namespace

BigInt operator+(const BigInt& a, const BigInt& b) {
    return sum(a, b, false);
}

BigInt operator-(const BigInt& a, const BigInt& b) {
    return sum(a, b, true);
}

BigInt operator-(const BigInt& value) {
    // 0 - x: only -(-2^1023) lies outside the range.
    return sum(BigInt(), value, true);
}

BigInt operator+(const BigInt& value) {
    // x + 0: a copy in the fewest words.
    return sum(value, BigInt(), false);
}

BigInt& operator+=(BigInt& a, const BigInt& b) {
    return addTo(a, b, false);
}

BigInt& operator-=(BigInt& a, const BigInt& b) {
    return addTo(a, b, true);
}

BigInt& operator++(BigInt& value) {
    return value += 1;
}

BigInt& operator--(BigInt& value) {
    return value -= 1;
}

BigInt operator++(BigInt& value, int) {
    BigInt before(value);
    value += 1;
    return before;
}

BigInt operator--(BigInt& value, int) {
    BigInt before(value);
    value -= 1;
    return before;
}

// --- Products ---------------------------------------------------------------------------------

namespace {

/// |value| lies below 2^32, in word 0 (a value of at most 32 bits, or -2^31 and above): a
/// factor that multiplies in one pass.
bool isWordFactor(const BigInt& value) noexcept {
    return value.bitLength >= -32 && value.bitLength <= 32;
}

/// result = x * f, for f = ±|f| with |f| < 2^32: one pass of multiplyVector, the kernel of the
/// specified layer's short multiplication, over the words of |x|, which a non-negative x holds
/// as they are. result may be x.
void multiplyByWord(const BigInt& x, Word factor, bool factorNegative, BigInt& result) {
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
    product[held] = word::multiplyVector(magnitude, held, factor, product, 0);
    product[held + 1] = 0;
    if (negative) {
        limbs::negateLimbs(product, held + 2, product);
    }
    storeWords(product, held + 2, result);
}

void multiplyInto(const BigInt& a, const BigInt& b, BigInt& result) {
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
    limbs::multiplyLimbs(longer.limbs, longer.used, shorter.limbs, shorter.used, product);
    operand::storeMagnitudeBlock(negative, product, x.used + y.used, result);
}

} // namespace

BigInt operator*(const BigInt& a, const BigInt& b) {
    BigInt result;
    multiplyInto(a, b, result);
    return result;
}

BigInt& operator*=(BigInt& a, const BigInt& b) {
    multiplyInto(a, b, a);
    return a;
}

// --- Division ---------------------------------------------------------------------------------

namespace {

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

/// Divides the magnitudes with divideLimbs, the kernel of the specified divide. A zero divisor
/// raises division by zero first; when a handler resumes, `done` is false.
void divideMagnitudes(const BigInt& dividend, const BigInt& divisor, MagnitudeDivision& out) {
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
    limbs::divideLimbs(u.limbs, u.used, d.limbs, d.used, out.quotient);
    out.quotientUsed = u.used - d.used + 1;
    u.used = d.used; // divideLimbs leaves the remainder in the low limbs
}

} // namespace

BigInt operator/(const BigInt& dividend, const BigInt& divisor) {
    MagnitudeDivision division;
    divideMagnitudes(dividend, divisor, division);
    BigInt result;
    if (division.done) {
        operand::storeMagnitudeBlock(division.dividendNegative != division.divisorNegative,
                                     division.quotient, division.quotientUsed, result);
    }
    return result;
}

BigInt operator%(const BigInt& dividend, const BigInt& divisor) {
    MagnitudeDivision division;
    divideMagnitudes(dividend, divisor, division);
    BigInt result;
    if (division.done) {
        operand::storeMagnitudeBlock(division.dividendNegative, division.remainder.limbs,
                                     division.remainder.used, result);
    }
    return result;
}

BigInt& operator/=(BigInt& a, const BigInt& b) {
    return a = a / b;
}

BigInt& operator%=(BigInt& a, const BigInt& b) {
    return a = a % b;
}

DivisionResult floorDivide(const BigInt& dividend, const BigInt& divisor) {
    MagnitudeDivision division;
    divideMagnitudes(dividend, divisor, division);
    DivisionResult result;
    if (!division.done) {
        return result;
    }
    Magnitude& r = division.remainder;
    const bool mixedSigns = division.dividendNegative != division.divisorNegative;
    r.used = operand::trimmed(r.limbs, r.used);
    if (mixedSigns && r.used != 0) {
        // The truncated quotient -q rounds down to -(q + 1), and the remainder r of the
        // dividend's sign becomes |divisor| - r, of the divisor's sign.
        Limb* const q = division.quotient;
        // The + 1 carries only through the limbs of all ones at the bottom: the loop stops at
        // the first limb that does not wrap, and a carry out of the top becomes a limb above.
        q[division.quotientUsed] = 0;
        for (std::uint32_t i = 0; ++q[i] == 0 && i < division.quotientUsed; ++i) {
        }
        ++division.quotientUsed;
        const Magnitude& d = division.divisor;
        std::fill(r.limbs + r.used, r.limbs + d.used, Limb{0});
        limbs::subtractLimbs(d.limbs, r.limbs, d.used, r.limbs);
        r.used = d.used;
    }
    operand::storeMagnitudeBlock(mixedSigns, division.quotient, division.quotientUsed,
                                 result.quotient);
    operand::storeMagnitudeBlock(division.divisorNegative, r.limbs, r.used, result.remainder);
    return result;
}

// --- Bitwise operations -----------------------------------------------------------------------

namespace {

/// result = op(a, b) word by word on the two's-complement forms, each extended to the words
/// that the wider needs: above them both are sign fill, and so is the result.
template <class Op> void bitwiseInto(const BigInt& a, const BigInt& b, Op op, BigInt& result) {
    const std::uint32_t count = std::max({extent(a), extent(b), 1U});
    Word x[WORD_ROOM];
    Word y[WORD_ROOM];
    signExtend(a, x);
    signExtend(b, y);
    for (std::uint32_t i = 0; i < count; ++i) {
        x[i] = op(x[i], y[i]);
    }
    storeWords(x, count, result);
}

constexpr auto AND = [](Word x, Word y) { return x & y; };
constexpr auto OR = [](Word x, Word y) { return x | y; };
constexpr auto XOR = [](Word x, Word y) { return x ^ y; };

} // namespace

BigInt operator~(const BigInt& value) {
    const std::uint32_t count = std::max(extent(value), 1U);
    Word x[WORD_ROOM];
    signExtend(value, x);
    for (std::uint32_t i = 0; i < count; ++i) {
        x[i] = ~x[i];
    }
    BigInt result;
    storeWords(x, count, result);
    return result;
}

BigInt operator&(const BigInt& a, const BigInt& b) {
    BigInt result;
    bitwiseInto(a, b, AND, result);
    return result;
}

BigInt operator|(const BigInt& a, const BigInt& b) {
    BigInt result;
    bitwiseInto(a, b, OR, result);
    return result;
}

BigInt operator^(const BigInt& a, const BigInt& b) {
    BigInt result;
    bitwiseInto(a, b, XOR, result);
    return result;
}

BigInt& operator&=(BigInt& a, const BigInt& b) {
    bitwiseInto(a, b, AND, a);
    return a;
}

BigInt& operator|=(BigInt& a, const BigInt& b) {
    bitwiseInto(a, b, OR, a);
    return a;
}

BigInt& operator^=(BigInt& a, const BigInt& b) {
    bitwiseInto(a, b, XOR, a);
    return a;
}

// --- Shifts -----------------------------------------------------------------------------------

BigInt detail::shiftLeft(const BigInt& value, std::uint64_t count) {
    BigInt result;
    if (value.bitLength == 0) {
        return result;
    }
    // A value that needs e words with its sign is wider than 32 (e - 1) bits; shifted by
    // `count` it needs more than 32 (e - 1) + count bits, which is out of the range once
    // e - 1 + count / 32 reaches MAX_WORDS. Below that the result is formed whole and stored.
    const std::uint32_t words = extent(value);
    if (count >= 32 * MAX_WORDS || words + count / 32 > MAX_WORDS) {
        raiseCapacityOverflow();
    }
    const auto wordShift = static_cast<std::uint32_t>(count / 32);
    const auto bitShift = static_cast<int>(count % 32);
    Word x[WORD_ROOM];
    signExtend(value, x);
    Word shifted[WORD_ROOM] = {};
    const Word out = limbs::shiftLeftLimbs(x, words, bitShift, shifted + wordShift);
    const Word fill = signFill(value.bitLength);
    shifted[wordShift + words] = bitShift == 0 ? fill : static_cast<Word>(fill << bitShift) | out;
    storeWords(shifted, wordShift + words + 1, result);
    return result;
}

BigInt detail::shiftRight(const BigInt& value, std::uint64_t count) {
    BigInt result;
    const std::uint32_t words = extent(value);
    if (count >= 32 * std::uint64_t{words}) {
        // Every bit that is not sign fill goes: 0 or -1 is left.
        result.setInt(value.bitLength < 0 ? -1 : 0);
        return result;
    }
    const auto wordShift = static_cast<std::uint32_t>(count / 32);
    const auto bitShift = static_cast<int>(count % 32);
    Word x[WORD_ROOM];
    signExtend(value, x);
    const std::uint32_t kept = words - wordShift;
    limbs::shiftRightLimbs(x + wordShift, kept, bitShift, x);
    if (bitShift != 0) {
        // The top word takes in sign fill from above, as an arithmetic shift does.
        x[kept - 1] |= static_cast<Word>(signFill(value.bitLength) << (32 - bitShift));
    }
    storeWords(x, kept, result);
    return result;
}

// --- Comparison -------------------------------------------------------------------------------

bool operator==(const BigInt& a, const BigInt& b) noexcept {
    return compare(a, b) == 0;
}

std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) noexcept {
    return compare(a, b) <=> 0;
}

// --- Conversions ------------------------------------------------------------------------------

void detail::assignInteger(BigInt& value, std::uint64_t low, std::uint64_t high,
                           bool negative) noexcept {
    // Five words: an unsigned value of 128 bits needs a fifth for its sign.
    Word words[WORD_ROOM] = {static_cast<Word>(low), static_cast<Word>(low >> 32),
                             static_cast<Word>(high), static_cast<Word>(high >> 32),
                             negative ? ALL_ONES : 0};
    storeWords(words, 5, value); // never more than five words: no capacity overflow
}

detail::LowBits detail::lowBits(const BigInt& value) noexcept {
    auto pair = [&](std::uint32_t i) {
        return word::join(operand::wordAt(value, i + 1), operand::wordAt(value, i));
    };
    return {pair(0), pair(2)};
}

namespace {

// The fields of an IEEE 754 double: sign, 11 bits of biased exponent, 52 of fraction.
constexpr int FRACTION_BITS = 52;
constexpr int EXPONENT_BIAS = 1023;
constexpr std::uint64_t FRACTION_MASK = (std::uint64_t{1} << FRACTION_BITS) - 1;

// The bits of a double and back, as std::bit_cast gives them; the standard library of
// emscripten's toolchain, which builds the web page, does not have std::bit_cast yet.
std::uint64_t bitsOf(double value) noexcept {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(std::uint64_t bits) noexcept {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

BigInt::BigInt(double value) {
    if (!std::isfinite(value)) {
        throw notFinitePrototype();
    }
    const std::uint64_t bits = bitsOf(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> FRACTION_BITS) & 0x7FF) - EXPONENT_BIAS;
    if (exponent < 0) {
        setInt(0); // |value| < 1, subnormals and zeros of either sign included
        return;
    }
    // |value| = significand * 2^(exponent - 52), the significand of 53 bits with its leading 1.
    std::uint64_t significand = (bits & FRACTION_MASK) | (std::uint64_t{1} << FRACTION_BITS);
    int shift = exponent - FRACTION_BITS;
    if (shift < 0) {
        significand >>= -shift; // truncation toward zero drops the bits below the point
        shift = 0;
    }
    // The top bit lands at most at bit 1023 (an exponent of 1023): within MAX_WORDS words;
    // the third word of the pair written below may lie past them, in the room to spare.
    Word words[MAX_WORDS + 2] = {};
    const auto wordShift = static_cast<std::uint32_t>(shift / 32);
    const auto bitShift = static_cast<unsigned>(shift % 32);
    words[wordShift] = static_cast<Word>(significand << bitShift);
    words[wordShift + 1] = static_cast<Word>(significand >> (32 - bitShift));
    words[wordShift + 2] = bitShift == 0 ? 0 : static_cast<Word>(significand >> (64 - bitShift));
    Limb magnitude[operand::MAGNITUDE_LIMBS];
    word::toLimbs(words, MAX_WORDS, magnitude);
    storeMagnitude(negative, magnitude, operand::MAGNITUDE_LIMBS, *this);
}

double BigInt::toDouble() const noexcept {
    Magnitude m;
    const bool negative = readMagnitude(*this, m);
    const std::uint32_t bits = limbs::bitLengthLimbs(m.limbs, m.used);
    if (bits == 0) {
        return 0.0;
    }
    // The top 64 bits of the magnitude (all of it when it is shorter), from bit `low` up, and
    // whether any bit below them is set.
    constexpr std::uint32_t LIMB_BITS = 8 * sizeof(Limb);
    const std::uint32_t low = bits > 64 ? bits - 64 : 0;
    const std::uint64_t top = limbs::bitsFrom(m.limbs, m.used, low);
    const std::uint32_t at = low / LIMB_BITS;
    const bool sticky = std::any_of(m.limbs, m.limbs + at, [](Limb l) { return l != 0; }) ||
                        (m.limbs[at] & ((Limb{1} << (low % LIMB_BITS)) - 1)) != 0;

    // The leading 53 bits become the significand; the bits below round it, half to even.
    const std::uint32_t topBits = bits - low;
    constexpr std::uint32_t SIGNIFICAND_BITS = FRACTION_BITS + 1;
    std::uint64_t significand = top;
    bool roundUp = false;
    if (topBits <= SIGNIFICAND_BITS) {
        significand <<= SIGNIFICAND_BITS - topBits; // exact
    } else {
        const std::uint32_t dropped = topBits - SIGNIFICAND_BITS;
        significand >>= dropped;
        const std::uint64_t rest = top & ((std::uint64_t{1} << dropped) - 1);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        roundUp = rest > half || (rest == half && (sticky || (significand & 1) != 0));
    }
    // The value is significand * 2^(bits - 53), the significand's leading 1 implicit. Adding
    // the round-up to the whole pattern carries a significand of 2^53 into the exponent, and
    // an exponent past the largest into infinity, which only a full-width positive value of
    // MAX_WORDS words can reach: every value of the range rounds to at most 2^1023.
    const std::uint64_t exponent = bits - 1 + EXPONENT_BIAS;
    const std::uint64_t pattern =
        (exponent << FRACTION_BITS) + (significand & FRACTION_MASK) + (roundUp ? 1 : 0);
    return doubleOf(pattern | (negative ? std::uint64_t{1} << 63 : 0));
}

} // namespace bigint

// --- std::hash and std::numeric_limits --------------------------------------------------------

std::size_t std::hash<bigint::BigInt>::operator()(const bigint::BigInt& value) const noexcept {
    // The size code, then the words that hold the value, which equal values share whatever
    // their wordCount. Each is mixed in by a step that multiplies by an odd constant and folds
    // the high bits back down; the code is mixed before the first word comes in, which would
    // otherwise cancel it for small values (1 and its code 1, -2 and its code -2).
    constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ULL;
    auto mix = [](std::uint64_t state, std::uint32_t input) {
        state = (state ^ input) * MULTIPLIER;
        return state ^ (state >> 29);
    };
    std::uint64_t state = mix(0x243F6A8885A308D3ULL, static_cast<std::uint32_t>(value.bitLength));
    const std::uint32_t words = bigint::operand::extent(value);
    for (std::uint32_t i = 0; i < words; ++i) {
        state = mix(state, bigint::operand::wordAt(value, i));
    }
    return static_cast<std::size_t>(state);
}

namespace {

bigint::BigInt fromTopWord(bigint::word::Word top, bigint::word::Word below) {
    bigint::word::Word words[bigint::MAX_WORDS];
    std::fill(words, words + bigint::MAX_WORDS - 1, below);
    words[bigint::MAX_WORDS - 1] = top;
    return {words, bigint::MAX_WORDS};
}

} // namespace

bigint::BigInt std::numeric_limits<bigint::BigInt>::min() noexcept {
    return fromTopWord(0x80000000U, 0);
}

bigint::BigInt std::numeric_limits<bigint::BigInt>::lowest() noexcept {
    return min();
}

bigint::BigInt std::numeric_limits<bigint::BigInt>::max() noexcept {
    return fromTopWord(0x7FFFFFFFU, bigint::word::ALL_ONES);
}
