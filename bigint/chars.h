// Text for the value API: the std::to_chars and std::from_chars contract, strict parsing, the
// stream operators and a user-defined literal. Every value of the range has a text, -2^1023
// included, and the readers refuse what is not an integer instead of taking a prefix.
#pragma once

#include <bigint/integer.h>

#include <charconv>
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

namespace literals {

/// 123_big, 0x7f_big, 0b101_big, 0755_big: decimal, hexadecimal, binary and octal as for the
/// built-in integer literals, ' separators allowed, and no bound but the range (a raw literal
/// gets the characters as written). A value out of range raises capacity overflow; a floating
/// literal (1.5_big) raises std::invalid_argument.
[[nodiscard]] BigInt operator""_big(const char* literal);

} // namespace literals

} // namespace bigint
