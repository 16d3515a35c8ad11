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
#include <bigint/bigint.h>

#include "word.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <type_traits>

namespace bigint {

using word::Word;

namespace {

constexpr std::uint32_t MIN_RADIX = 2;
constexpr std::uint32_t MAX_RADIX = 36;

constexpr bool isValidRadix(std::uint32_t radix) noexcept {
    return radix >= MIN_RADIX && radix <= MAX_RADIX;
}

/// Digit values of the 256 character codes: 0-9, a-z and A-Z give 0 to 35, every other code
/// MAX_RADIX, which is below no radix. These are exactly the ASCII digits and letters that the
/// standard classification accepts in the default locale, fixed here so that a program that
/// changes its locale cannot change what a number's text means.
constexpr auto DIGIT_VALUES = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(MAX_RADIX);
    for (int c = '0'; c <= '9'; ++c) {
        values[c] = static_cast<std::uint8_t>(c - '0');
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
        values[c - 'a' + 'A'] = static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return values;
}();

std::uint32_t digitValue(char character) noexcept {
    return DIGIT_VALUES[static_cast<unsigned char>(character)];
}

constexpr char DIGIT_CHARACTERS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr char digitCharacter(Word digit) noexcept {
    return DIGIT_CHARACTERS[digit];
}

/// "00" to "99": two decimal digits per division by 100.
constexpr auto DECIMAL_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

/// A power of the radix and its exponent: how many digits one division by it takes.
template <class L> struct Chunk {
    L power;
    std::uint32_t digits;
};

/// The largest power of the radix that fits a limb of type L.
template <class L> constexpr Chunk<L> chunkFor(std::uint32_t radix) noexcept {
    Chunk<L> chunk{static_cast<L>(radix), 1};
    while (chunk.power <= static_cast<L>(~L{0}) / radix) {
        chunk.power = static_cast<L>(chunk.power * radix);
        ++chunk.digits;
    }
    return chunk;
}

/// Radix 10 as a compile-time constant: its divisions and multiplications compile to
/// multiplications by constants and to shifts.
using Decimal = std::integral_constant<std::uint32_t, 10>;

/// Writes the `count` low digits of `value` in `radix` so that they end just before `end`, the
/// least significant last; returns where they start. count 0 writes the digits up to the
/// highest non-zero one. Radix is std::uint32_t, or a compile-time radix such as Decimal.
template <class Radix>
char* formatDigits(Word value, std::uint32_t count, Radix radix, char* end) noexcept {
    char* out = end;
    const bool all = count == 0;
    if constexpr (std::is_same_v<Radix, Decimal>) {
        for (; all ? value >= 10 : count >= 2; count -= all ? 0 : 2) {
            out -= 2;
            std::memcpy(out, &DECIMAL_PAIRS[2 * (value % 100)], 2);
            value /= 100;
        }
        if (all ? value != 0 : count == 1) {
            *--out = digitCharacter(value);
        }
    } else {
        for (; all ? value != 0 : count > 0; count -= all ? 0 : 1) {
            *--out = digitCharacter(value % radix);
            value /= radix;
        }
    }
    return out;
}

/// formatDigits for a radix known only at run time; the common radices become constants.
char* writeDigits(Word value, std::uint32_t count, std::uint32_t radix, char* end) noexcept {
    switch (radix) {
    case 10:
        return formatDigits(value, count, Decimal{}, end);
    case 16:
        return formatDigits(value, count, std::integral_constant<std::uint32_t, 16>{}, end);
    default:
        return formatDigits(value, count, radix, end);
    }
}

} // namespace

BigInt::BigInt(const char* text, std::uint32_t radix) {
    setText(text, radix);
}

namespace {

/// An unsigned number being parsed, in limbs, least significant first. Room for 1088 bits: a
/// value below 2^992 times one chunk of digits.
class Accumulator {
    using Limb = word::Limb;
    using Double = word::Wider<Limb>::type;
    static constexpr std::uint32_t BITS = 8 * sizeof(Limb);

public:
    [[nodiscard]] std::uint32_t bits() const noexcept {
        return used_ == 0 ? 0 : BITS * (used_ - 1) + std::bit_width(limbs_[used_ - 1]);
    }

    /// value = value * factor + addend. (2^N - 1)^2 + (2^N - 1) < 2^2N, so every step fits the
    /// double limb and the carry one limb.
    void multiplyAdd(Limb factor, Limb addend) noexcept {
        Limb carry = addend;
        for (std::uint32_t i = 0; i < used_; ++i) {
            const Double product = Double{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<Limb>(product);
            carry = static_cast<Limb>(product >> BITS);
        }
        if (carry != 0) {
            limbs_[used_++] = carry;
        }
    }

    /// Writes the value as words, least significant first; returns how many it wrote (the
    /// words of its limbs, so possibly one zero word more than the value needs).
    std::uint32_t copyTo(Word* words) const noexcept {
        word::toWords(limbs_, used_, words);
        return used_ * word::WORDS_PER_LIMB;
    }

private:
    Limb limbs_[1088 / BITS];
    std::uint32_t used_ = 0;
};

/// A value of 992 bits or more: the accumulated value times the radix has reached 2^991.
constexpr std::uint32_t FIRST_FAILING_BITS = 992;

/// Parses the run of digits at `text` (at least one, no leading zero unless it is the only
/// digit) into `words`, as the steps described at setText; returns the word count. `radix` is
/// either a runtime radix or a compile-time one (radix 10, whose multiplications then compile
/// to shifts and additions). Raises capacity overflow where the steps would.
template <class Radix>
std::uint32_t parseDigits(const char* text, Radix radix, std::uint32_t* words) {
    Accumulator value;
    const auto [chunkPower, chunkDigits] = chunkFor<word::Limb>(radix);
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
    if (!isValidRadix(radix)) {
        return;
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

namespace {

/// Writes the digits of a magnitude so that they end just before `end`; returns where they
/// start. The magnitude is held in limbs of type L (32 or 64 bits), limbs[0..used) with
/// used > 0, and is destroyed.
///
/// Each pass divides it by the chunk of one limb and writes the remainder's digits: radix^k, the
/// largest power of the radix that fits a word, for 32-bit limbs; its square radix^2k for
/// 64-bit limbs, whose remainder is written as two k-digit words. The last pass, whose quotient
/// is zero, writes only up to the highest non-zero digit. Digits come least significant first,
/// so they are written from the end of the text backwards.
template <class L>
char* writeMagnitude(L* limbs, std::uint32_t used, std::uint32_t radix, char* end) {
    constexpr bool wordPairs = sizeof(L) > sizeof(Word);
    const Chunk<Word> wordChunk = chunkFor<Word>(radix);
    const L chunk = static_cast<L>(wordChunk.power) * (wordPairs ? wordChunk.power : 1);
    const word::Divisor<L> by(chunk);
    char* out = end;
    for (;;) {
        L scaledRemainder = 0;
        for (std::uint32_t i = used; i-- > 0;) {
            limbs[i] = by.divideStep(scaledRemainder, limbs[i]);
        }
        while (used > 0 && limbs[used - 1] == 0) {
            --used;
        }
        L remainder = by.unscale(scaledRemainder);
        const bool last = used == 0;
        if constexpr (wordPairs) {
            if (!last || remainder >= wordChunk.power) {
                out = writeDigits(static_cast<Word>(remainder % wordChunk.power), wordChunk.digits,
                                  radix, out);
                remainder /= wordChunk.power;
            }
        }
        out = writeDigits(static_cast<Word>(remainder), last ? 0 : wordChunk.digits, radix, out);
        if (last) {
            return out;
        }
    }
}

} // namespace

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
    BigInt magnitude(*this);
    if (bitLength < 0) {
        magnitude.negate(); // capacity overflow for -2^1023, before anything is written
        *buffer++ = '-';
    }
    const std::uint32_t used = magnitude.wordsNeeded();
    // The digits are formed from the end of a scratch text, then copied: the buffer receives
    // exactly the text and its terminator.
    char digits[MAX_WORDS * 32];
    char* const end = digits + sizeof digits;
    word::Limb limbs[MAX_WORDS];
    const std::uint32_t limbCount = word::toLimbs(magnitude.words, used, limbs);
    const char* const start = writeMagnitude(limbs, limbCount, radix, end);
    const auto length = static_cast<std::size_t>(end - start);
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
}

std::string BigInt::toString(std::uint32_t radix) const {
    char text[MAX_WORDS * 32 + 1]; // 1023 binary digits, a sign and the terminator
    toText(text, radix);
    return text;
}

std::ostream& operator<<(std::ostream& stream, const BigInt& value) {
    char text[MAX_WORDS * 32 + 1];
    value.toText(text, 10);
    return stream << text;
}

} // namespace bigint
