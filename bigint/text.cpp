// Conversion between BigInt values and text in radix 2 to 36.
//
// Parsing builds the value digit by digit, each step a multiplication of the accumulated value
// by the radix in place followed by the addition of the digit. The steps fix the capacity limit:
// a step fails as soon as the accumulated value times the radix reaches 2^991.
//
// Formatting divides the magnitude repeatedly. Instead of one division per digit it divides by
// the largest power of the radix that fits a word, radix^k, and splits each remainder into k
// digits; only the last, most significant chunk drops its leading zeros. The text is the same
// as one division by the radix per digit would give, with about a k-th of the divisions.
#include <bigint/bigint.h>

#include "word.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace bigint {

using word::Word;
using word::WordDivisor;

namespace {

constexpr std::uint32_t MIN_RADIX = 2;
constexpr std::uint32_t MAX_RADIX = 36;

constexpr bool isValidRadix(std::uint32_t radix) noexcept {
    return radix >= MIN_RADIX && radix <= MAX_RADIX;
}

/// The value of a digit character (0-9, a-z, A-Z), or MAX_RADIX for any other character, which
/// is below no radix.
std::uint32_t digitValue(char character) noexcept {
    const auto code = static_cast<unsigned char>(character);
    if (std::isdigit(code) != 0) {
        return code - '0';
    }
    if (std::isalpha(code) != 0) {
        return static_cast<std::uint32_t>(std::tolower(code)) - 'a' + 10;
    }
    return MAX_RADIX;
}

constexpr char digitCharacter(Word digit) noexcept {
    return static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
}

/// The largest power of the radix that fits a word, and its exponent.
struct Chunk {
    Word power;
    std::uint32_t digits;
};

constexpr Chunk chunkFor(std::uint32_t radix) noexcept {
    Chunk chunk{radix, 1};
    while (static_cast<word::DoubleWord>(chunk.power) * radix <= word::ALL_ONES) {
        chunk.power *= radix;
        ++chunk.digits;
    }
    return chunk;
}

/// Writes the `count` low digits of `value` in `radix`, least significant first.
template <std::uint32_t Radix>
char* writeDigits(Word value, std::uint32_t count, char* out) noexcept {
    for (std::uint32_t i = 0; i < count; ++i) {
        *out++ = digitCharacter(value % Radix);
        value /= Radix;
    }
    return out;
}

char* writeDigits(Word value, std::uint32_t count, std::uint32_t radix, char* out) noexcept {
    // The common radices get a division by a constant, which compiles to a multiplication.
    switch (radix) {
    case 10:
        return writeDigits<10>(value, count, out);
    case 16:
        return writeDigits<16>(value, count, out);
    default:
        for (std::uint32_t i = 0; i < count; ++i) {
            *out++ = digitCharacter(value % radix);
            value /= radix;
        }
        return out;
    }
}

} // namespace

BigInt::BigInt(const char* text, std::uint32_t radix) { setText(text, radix); }

void BigInt::setText(const char* text, std::uint32_t radix) {
    setInt(0);
    if (!isValidRadix(radix)) {
        return;
    }
    const BigInt radixValue(static_cast<std::int32_t>(radix));
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    for (;; ++text) {
        const std::uint32_t digit = digitValue(*text);
        if (digit >= radix) {
            break;
        }
        multiply(*this, radixValue, *this);
        add(*this, BigInt(static_cast<std::int32_t>(digit)), *this);
    }
    if (negative) {
        negate();
    }
}

void BigInt::toText(char* buffer, std::uint32_t radix) const {
    if (isZero()) {
        buffer[0] = '0';
        buffer[1] = '\0';
        return;
    }
    if (!isValidRadix(radix)) {
        buffer[0] = '\0';
        return;
    }
    // The magnitude, as a word array that shrinks from the top as the divisions empty it.
    BigInt magnitude(*this);
    if (bitLength < 0) {
        magnitude.negate(); // capacity overflow for -2^1023, before anything is written
        *buffer++ = '-';
    }
    std::uint32_t used = magnitude.wordsNeeded();
    Word* const words = magnitude.words;

    const Chunk chunk = chunkFor(radix);
    const WordDivisor by(chunk.power);
    char* out = buffer;
    for (;;) {
        Word scaledRemainder = 0;
        for (std::uint32_t i = used; i-- > 0;) {
            words[i] = by.divideStep(scaledRemainder, words[i]);
        }
        while (used > 0 && words[used - 1] == 0) {
            --used;
        }
        const Word remainder = by.unscale(scaledRemainder);
        if (used == 0) {
            // The most significant chunk: its digits up to the highest non-zero one.
            for (Word rest = remainder; rest != 0; rest /= radix) {
                *out++ = digitCharacter(rest % radix);
            }
            break;
        }
        out = writeDigits(remainder, chunk.digits, radix, out);
    }
    *out = '\0';
    std::reverse(buffer, out);
}

std::string BigInt::toString(std::uint32_t radix) const {
    char text[MAX_WORDS * 32 + 2]; // 1023 binary digits, a sign and the terminator
    toText(text, radix);
    return text;
}

std::ostream& operator<<(std::ostream& stream, const BigInt& value) {
    char text[MAX_WORDS * 32 + 2];
    value.toText(text, 10);
    return stream << text;
}

} // namespace bigint
