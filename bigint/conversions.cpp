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
#include <cmath>
#include <cstring>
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

void detail::assignInteger(BigInt& value, std::uint64_t low, std::uint64_t high,
                           bool negative) noexcept {
    // Five words: an unsigned value of 128 bits needs a fifth for its sign.
    Word words[WORD_ROOM] = {static_cast<Word>(low), static_cast<Word>(low >> 32),
                             static_cast<Word>(high), static_cast<Word>(high >> 32),
                             negative ? ALL_ONES : 0};
    storeWords(words, 5, value, detail::outOfRange<detail::INTEGER_OUT_OF_RANGE>()); // five words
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
        detail::throwPrototype<std::domain_error, NOT_FINITE>();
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
    storeMagnitude(negative, magnitude, operand::MAGNITUDE_LIMBS, *this,
                   detail::outOfRange<detail::FLOATING_OUT_OF_RANGE>());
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
