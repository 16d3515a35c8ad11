// Text for the value API: the std::to_chars and std::from_chars contract, strict parsing, the
// stream operators and a user-defined literal. Every value of the range has a text, -2^1023
// included, and the readers refuse what is not an integer instead of taking a prefix.
#pragma once

#include <bigint/integer.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iosfwd>

namespace bigint {

/// As std::to_chars for the built-in integers: '-' for a negative value, then the digits of the
/// magnitude in `base` with small letters, no prefix and no terminator. errc::value_too_large,
/// with ptr == last, when [first, last) is too short; errc::invalid_argument, with ptr == first
/// and nothing written, for a base outside 2 to 36.
std::to_chars_result toChars(char* first, char* last, const BigInt& value, int base = 10);

/// As std::from_chars for the built-in integers: an optional '-', then the longest run of
/// digits of `base` (letters in either case), with no whitespace, '+' or prefix.
/// errc::invalid_argument with ptr == first when there is no digit or the base lies outside 2
/// to 36;
/// errc::result_out_of_range, with ptr past the digits, when the value lies outside
/// -2^1023 .. 2^1023 - 1. A run is read to its end however long, in bounded work and memory.
/// `value` is changed only on success, and then holds the fewest words.
std::from_chars_result fromChars(const char* first, const char* last, BigInt& value, int base = 10);

/// Writes the value as the stream writes a long long: basefield (dec, hex, oct), showbase,
/// uppercase, showpos, width, fill and adjustfield are honoured, and width is reset to 0. A
/// negative value in hex or oct is a '-' and the magnitude's digits, never a two's-complement
/// pattern: "-0x1f" with showbase; internal padding goes after the sign and after 0x, and
/// before the octal 0, as for a long long ("-****037"). The locale's digit grouping is not
/// applied.
std::ostream& operator<<(std::ostream& stream, const BigInt& value);

/// Reads as the stream reads a long long: leading whitespace skipped unless noskipws, an
/// optional '-' or '+', then the digits of the base that basefield selects (in hex after an
/// optional 0x or 0X; with basefield unset, 0x or 0X selects hex and a leading 0 octal). The
/// digit run is read to its end, however long. As for a long long, no digits store 0 and a
/// value beyond the range stores -2^1023 or 2^1023 - 1, both with failbit; eofbit is set when
/// the input ended. When the sentry fails (a stream not good, or nothing but whitespace left),
/// `value` is left alone.
std::istream& operator>>(std::istream& stream, BigInt& value);

namespace detail {

/// The errors of readLiteral outside a constant expression: std::invalid_argument, and capacity
/// overflow. In a constant expression, where the literal is read, a call of either is the
/// compile error that says what is wrong.
[[noreturn]] void literalIsNotAnInteger();
[[noreturn]] void literalIsOutOfRange();

/// The value of an integer literal as the compiler hands it to _big: a prefix chooses the base
/// as for the built-in literals (0x or 0X, 0b or 0B, a leading 0 for octal), and ' separates
/// digits. A floating literal (1.5, 1e3, 0x1p4) has a '.', an exponent letter or a 'p' that is
/// no digit of its base.
constexpr BigInt readLiteral(const char* literal) {
    std::uint32_t radix = 10;
    const char* text = literal;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        text += 2;
    } else if (text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        radix = 2;
        text += 2;
    } else if (text[0] == '0') {
        radix = 8;
    }
    // value = value * radix + digit on the words, each digit in one pass; a value that reaches
    // 2^1023 is out of range whatever follows, since digits never make it smaller, but a
    // character that is no digit makes any literal malformed, and that is what is reported.
    std::uint32_t words[MAX_WORDS] = {};
    bool anyDigit = false;
    bool tooLarge = false;
    for (; *text != '\0'; ++text) {
        const char c = *text;
        if (c == '\'') {
            continue;
        }
        const std::uint32_t digit =
            c >= '0' && c <= '9'   ? static_cast<std::uint32_t>(c - '0')
            : c >= 'a' && c <= 'z' ? static_cast<std::uint32_t>(c - 'a' + 10)
            : c >= 'A' && c <= 'Z' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                   : 36;
        if (digit >= radix) {
            literalIsNotAnInteger();
        }
        anyDigit = true;
        if (tooLarge) {
            continue;
        }
        std::uint64_t carry = digit;
        for (std::uint32_t& word : words) {
            const std::uint64_t step = std::uint64_t{word} * radix + carry;
            word = static_cast<std::uint32_t>(step);
            carry = step >> 32;
        }
        tooLarge = carry != 0 || (words[MAX_WORDS - 1] & 0x80000000U) != 0;
    }
    if (!anyDigit) {
        literalIsNotAnInteger();
    }
    if (tooLarge) {
        literalIsOutOfRange();
    }
    BigInt value;
    std::copy_n(words, MAX_WORDS, value.words);
    setFewestWords(value, MAX_WORDS - 1);
    return value;
}

} // namespace detail

namespace literals {

/// 123_big, 0x7f_big, 0b101_big, 0755_big: decimal, hexadecimal, binary and octal as for the
/// built-in integer literals, ' separators allowed, and no bound but the range. The literal is
/// read by the compiler: one that is out of range, or a floating literal (1.5_big), does not
/// compile.
[[nodiscard]] consteval BigInt operator""_big(const char* literal) {
    return detail::readLiteral(literal);
}

} // namespace literals

} // namespace bigint
