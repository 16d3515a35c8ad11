// Conversions between BigInt and the built-in types (integer.h): integers of every width,
// and double, whose conversion is exact on the way in (truncating) and correctly rounded on the
// way out.
#include <bigint/integer.h>

#include "detail/limb_layout.h"
#include "detail/limbs.h"
#include "detail/operand.h"
#include "detail/raise.h"
#include "detail/word.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace bigint {

using operand::Magnitude;
using operand::readMagnitude;
using operand::storeMagnitude;
using operand::storeWords;
using operand::WORD_ROOM;
using word::ALL_ONES;
using word::Limb;
using word::Word;

namespace {

constexpr char DOES_NOT_FIT[] =
    "bigint: the value does not fit the integer type it is converted to";
constexpr char NOT_FINITE[] = "bigint: a NaN or an infinity has no integer value";

} // namespace

void detail::throwDoesNotFit() {
    throwPrototype<std::range_error, DOES_NOT_FIT>();
}

// --- Conversions ------------------------------------------------------------------------------

detail::LowBits detail::lowBits(const BigInt& value) noexcept {
    auto pair = [&](std::uint32_t i) {
        return word::join(operand::wordAt(value, i + 1), operand::wordAt(value, i));
    };
    return {pair(0), pair(2)};
}

namespace {

/// |x| truncated toward zero, for a finite x: |x| = f 2^e with f in [0.5, 1), so it is the
/// integer S = f 2^DIGITS (below 2^DIGITS) shifted by e - DIGITS, S read off in words by exact
/// steps (scaling by a power of two, floor, and a difference that is an integer below 2^32).
template <class F> void assignFloating(BigInt& value, F x) {
    if (!std::isfinite(x)) {
        detail::throwPrototype<std::domain_error, NOT_FINITE>();
    }
    int exponent = 0;
    const F fraction = std::frexp(std::fabs(x), &exponent);
    if (exponent <= 0) {
        value.setInt(0); // |x| < 1, zeros of either sign included
        return;
    }
    // -2^1023, whose exponent is 1024, is the value of largest magnitude in the range.
    if (exponent > 32 * static_cast<int>(MAX_WORDS)) {
        raiseCapacityOverflow(detail::FLOATING_OUT_OF_RANGE);
    }
    constexpr int DIGITS = std::numeric_limits<F>::digits;
    F significand = std::ldexp(fraction, DIGITS);
    int shift = exponent - DIGITS;
    if (shift < 0) {
        significand = std::trunc(std::ldexp(significand, shift)); // the bits below the point
        shift = 0;
    }
    // S has at most DIGITS bits, at most four words for every IEEE type; its top bit lands at
    // most at bit 1023, and the words above it stay zero.
    Word words[MAX_WORDS + 5] = {};
    const auto wordShift = static_cast<std::uint32_t>(shift / 32);
    const auto bitShift = static_cast<unsigned>(shift % 32);
    constexpr F WORD_SPAN = F(4294967296.0); // 2^32
    for (std::uint32_t i = wordShift; significand != 0; ++i) {
        const F high = std::floor(significand / WORD_SPAN);
        const auto piece = static_cast<std::uint64_t>(significand - high * WORD_SPAN) << bitShift;
        words[i] |= static_cast<Word>(piece);
        words[i + 1] |= static_cast<Word>(piece >> 32);
        significand = high;
    }
    Limb magnitude[operand::MAGNITUDE_LIMBS];
    word::toLimbs(words, MAX_WORDS, magnitude);
    storeMagnitude(std::signbit(x), magnitude, operand::MAGNITUDE_LIMBS, value,
                   detail::FLOATING_OUT_OF_RANGE);
}

/// The F nearest the value, ties to even. The magnitude's top DIGITS bits, with the bit below
/// them and whether any bit under that one is set, round to a significand q of at most
/// DIGITS + 1 bits (2^DIGITS exactly, when the rounding carries), which F holds exactly; the
/// value is q scaled by a power of two, infinity where that is past F's range.
template <class F> F toFloating(const BigInt& value) noexcept {
    constexpr std::uint32_t DIGITS = std::numeric_limits<F>::digits;
    static_assert(DIGITS <= 128, "the significand is gathered in two 64-bit pieces");
    Magnitude m;
    const bool negative = readMagnitude(value, m);
    const std::uint32_t bits = limbs::bitLengthLimbs(m.limbs, m.used);
    if (bits == 0) {
        return F(0);
    }
    const std::uint32_t low = bits > DIGITS ? bits - DIGITS : 0; // q holds bits low .. bits - 1
    std::uint64_t q0 = limbs::bitsFrom(m.limbs, m.used, low);
    std::uint64_t q1 = DIGITS > 64 ? limbs::bitsFrom(m.limbs, m.used, low + 64) : 0;
    if (low > 0) {
        constexpr std::uint32_t LIMB_BITS = 8 * sizeof(Limb);
        const std::uint32_t roundBit = low - 1;
        const bool round = (limbs::bitsFrom(m.limbs, m.used, roundBit) & 1) != 0;
        const std::uint32_t at = roundBit / LIMB_BITS;
        const bool sticky = std::any_of(m.limbs, m.limbs + at, [](Limb l) { return l != 0; }) ||
                            (m.limbs[at] & ((Limb{1} << (roundBit % LIMB_BITS)) - 1)) != 0;
        if (round && (sticky || (q0 & 1) != 0)) {
            q1 += ++q0 == 0 ? 1 : 0;
        }
    }
    // Past F's range the value is infinity: decided here rather than by the overflow of ldexp,
    // which a processor that computes in a wider format (x87) need not round to infinity.
    const auto qBits =
        static_cast<std::uint32_t>(q1 != 0 ? 64 + std::bit_width(q1) : std::bit_width(q0));
    constexpr auto MAX_EXPONENT = static_cast<std::uint32_t>(std::numeric_limits<F>::max_exponent);
    if (low + qBits > MAX_EXPONENT) {
        return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    }
    const F significand = std::ldexp(static_cast<F>(q1), 64) + static_cast<F>(q0);
    const F magnitude = std::ldexp(significand, static_cast<int>(low));
    return negative ? -magnitude : magnitude;
}

} // namespace

BigInt::BigInt(float value) {
    assignFloating(*this, value);
}

BigInt::BigInt(double value) {
    assignFloating(*this, value);
}

BigInt::BigInt(long double value) {
    assignFloating(*this, value);
}

float BigInt::toFloat() const noexcept {
    return toFloating<float>(*this);
}

double BigInt::toDouble() const noexcept {
    return toFloating<double>(*this);
}

long double BigInt::toLongDouble() const noexcept {
    return toFloating<long double>(*this);
}

} // namespace bigint
