// Conversion between BigInt values and text in radix 2 to 36.
//
// Parsing has the meaning of one step per digit: the accumulated value is multiplied by the
// radix in place, then the digit is added. Those steps fix the capacity limit: a step fails as
// soon as the accumulated value times the radix reaches 2^991, where the multiplication or the
// addition would need all 32 words for its operand. All digits but the last are taken a chunk
// at a time (value * radix^k + chunk); only the last digit's step is taken on its own, since its
// product alone decides capacity and the result's word count (see setText).
//
// Formatting divides the magnitude repeatedly. Instead of one division per digit it divides by
// a power of the radix that fits one limb (radix^k for 32-bit limbs, radix^2k for 64-bit limbs
// where the compiler has a 128-bit type) and splits each remainder into its digits; only the
// last, most significant chunk drops its leading zeros. The text is the same as one division by
// the radix per digit would give, with about a k-th of the divisions.
#include <bigint/integer.h>

#include "detail/digits.h"
#include "detail/invariant.h"
#include "detail/limb_layout.h"
#include "detail/word.h"
#include "detail/word_arrays.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>

namespace bigint {

using digits::Accumulator;
using digits::Decimal;
using digits::digitValue;
using digits::isValidRadix;
using word::Word;

BigInt::BigInt(const char* text, std::uint32_t radix) {
    setText(text, radix);
}

namespace {

/// A value of 992 bits or more: the accumulated value times the radix has reached 2^991.
constexpr std::uint32_t FIRST_FAILING_BITS = 992;

/// Parses the run of digits at `text` (at least one, no leading zero unless it is the only
/// digit) into `words`, as the steps described at setText; returns the word count. `radix` is
/// either a runtime radix or a compile-time one (radix 10, whose multiplications then compile
/// to shifts and additions). Raises capacity overflow where the steps would.
template <class Radix>
std::uint32_t parseDigits(const char* text, Radix radix, std::uint32_t* words) {
    Accumulator value;
    const auto [chunkPower, chunkDigits] = digits::chunkFor<word::Limb>(radix);
    // The digits are gathered into a chunk; a full chunk is multiplied in only once the next
    // character is known to be a digit too, so that the last digit always stays behind.
    word::Limb chunk = 0;
    word::Limb beforeLast = 0; // the chunk without its last digit
    std::uint32_t inChunk = 0;
    std::uint32_t digit = digitValue(*text);
    for (;;) {
        beforeLast = chunk;
        chunk = chunk * radix + digit;
        ++inChunk;
        digit = digitValue(*++text);
        if (digit >= radix) {
            break;
        }
        if (inChunk == chunkDigits) {
            value.multiplyAdd(chunkPower, chunk);
            if (value.bits() >= FIRST_FAILING_BITS) {
                raiseCapacityOverflow(); // the last step multiplies a value at least this large
            }
            chunk = 0;
            inChunk = 0;
        }
    }
    const auto lastDigit = static_cast<Word>(chunk - beforeLast * radix);
    if (inChunk > 1) {
        word::Limb power = 1;
        for (std::uint32_t i = 1; i < inChunk; ++i) {
            power *= radix;
        }
        value.multiplyAdd(power, beforeLast);
    }
    value.multiplyAdd(radix, 0);
    const std::uint32_t productBits = value.bits();
    if (productBits >= FIRST_FAILING_BITS) {
        raiseCapacityOverflow();
    }
    value.multiplyAdd(1, lastDigit);
    const std::uint32_t productWords = productBits == 0 ? 0 : productBits / 32 + 1;
    const std::uint32_t wordCount = std::max(productWords, lastDigit == 0 ? 0U : 1U) + 1;
    const std::uint32_t written = value.copyTo(words);
    std::fill(words + written, words + wordCount, Word{0});
    return wordCount;
}

/// -value in `copy`, for a negative value.
const BigInt& negated(const BigInt& value, BigInt& copy) {
    copy.assign(value);
    copy.negate();
    if (copy.bitLength < 0) {
        // Only an object whose bitLength is at odds with its words: a magnitude that reads as
        // negative could need a longer text than the caller's buffer holds.
        raiseCapacityOverflow();
    }
    return copy;
}

/// The decimal text of a value from -128 to 127 other than zero, with its terminator: the
/// digits of most quotients of Euclid's algorithm, which would otherwise pay for the magnitude's
/// copy into limbs, the scratch text and its copy, each more than the digits themselves.
void writeSmallDecimal(std::int32_t value, char* buffer) noexcept {
    assert(value != 0 && value >= -128 && value <= 127);
    if (value < 0) {
        *buffer++ = '-';
    }
    const auto magnitude = static_cast<std::uint32_t>(value < 0 ? -value : value);
    if (magnitude >= 100) {
        buffer[0] = '1';
        std::memcpy(buffer + 1, &digits::DECIMAL_PAIRS[2 * (magnitude - 100)], 2);
        buffer[3] = '\0';
    } else if (magnitude >= 10) {
        std::memcpy(buffer, &digits::DECIMAL_PAIRS[2 * magnitude], 2);
        buffer[2] = '\0';
    } else {
        buffer[0] = static_cast<char>('0' + magnitude);
        buffer[1] = '\0';
    }
}

} // namespace

void BigInt::setText(const char* text, std::uint32_t radix) {
    // The value is built as by one step per digit: value = value * radix (a one-word
    // multiplication in place), then value = value + digit. Such a step fails exactly when
    // value * radix reaches 2^991, where the multiplication or the addition would need all 32
    // words for its operand. The digits are not negative, so the values, and with them the
    // products value * radix, never decrease from one step to the next: the steps fail if and
    // only if the last one does. So all digits but the last are taken a chunk at a time, with
    // no test beyond a value already so large that the last step must fail, and only the last
    // step is taken on its own. It also decides the shape: the addition leaves one word more
    // than the wider of value * radix and the digit needs.
    setInt(0);
    if (text == nullptr || !isValidRadix(radix)) {
        return; // no text is the empty text
    }
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    // Leading zeros leave the value zero in one word, step after step.
    while (*text == '0' && digitValue(text[1]) < radix) {
        ++text;
    }
    if (digitValue(*text) >= radix) {
        return;
    }
    // A parse that fails leaves this object zero: the words are written only after the last
    // step has succeeded.
    wordCount = radix == 10 ? parseDigits(text, Decimal{}, words) : parseDigits(text, radix, words);
    normalize();
    if (negative) {
        negate();
    }
}

void BigInt::toText(char* buffer, std::uint32_t radix) const {
    invariant::checkOperand(*this);
    if (isZero()) {
        buffer[0] = '0';
        buffer[1] = '\0';
        return;
    }
    if (!isValidRadix(radix)) {
        buffer[0] = '\0';
        return;
    }
    // Word 0 holds the whole value, sign included. (In an object at odds with its words it may
    // not: its text is the one the general path writes.)
    if (const auto small = static_cast<std::int32_t>(words[0]);
        radix == 10 && bitLength >= -8 && bitLength <= 7 && small != 0 && small >= -128 &&
        small <= 127 && (small < 0) == (bitLength < 0)) {
        writeSmallDecimal(small, buffer);
        return;
    }
    // The magnitude in normalised form, so that its wordsNeeded() words are its own: the
    // negation, or the full-width positive form one word wider. Either is capacity overflow,
    // before anything is written, where it would need a 33rd word (-2^1023, and full-width
    // values of MAX_WORDS words).
    BigInt copy;
    const BigInt& magnitude =
        bitLength < 0 ? negated(*this, copy) : invariant::widened(*this, copy);
    if (bitLength < 0) {
        *buffer++ = '-';
    }
    const std::uint32_t used = magnitude.wordsNeeded();
    // The digits are formed from the end of a scratch text, then copied: the buffer receives
    // exactly the text and its terminator.
    char digits[MAX_WORDS * 32];
    char* const end = digits + sizeof digits;
    word::Limb limbs[MAX_WORDS];
    const std::uint32_t limbCount = word::arrayToLimbs(magnitude.words, used, limbs);
    const char* const start =
        digits::writeMagnitude(limbs, limbCount, radix, digits::Letters::Capital, end);
    const auto length = static_cast<std::size_t>(end - start);
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
}

} // namespace bigint
