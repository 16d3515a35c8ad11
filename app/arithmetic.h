// The program's arithmetic: the parse of a decimal integer, floor division and the decimal text
// of a value, each over the whole range -2^1023 .. 2^1023 - 1.
//
// euclid computes with the library's word-exact layer (setText, divide, toText), whose shapes
// and capacity rules it is specified with. Those rules leave out a few values of the range: a
// magnitude above 2^991 + 1 does not parse, a divisor from 2^990 up (or below -2^990) may
// divide with capacity overflow, and -2^1023 neither divides nor has a text. Each function here
// reads its values before the call and takes another way for those: a longer number is parsed
// in two parts joined with the value API's arithmetic, floorDivide divides over the whole
// range, and the text of -2^1023 is a constant. So no call on a value of the range raises a
// fault, which would cost more than the whole run (in a static program the first exception
// thrown makes the unwinder sort every frame entry of the binary), and the program links none
// of the library's text functions for streams, which would bring the stream library with them.
#pragma once

#include "integer_text.h"

#include <bigint/bigint.h>

#include <cstddef>
#include <span>
#include <string_view>

namespace euclid {

using bigint::BigInt;

/// Parses the number of `text` (its sign and significant digits) into `value`; false, with
/// `value` unchanged, when the number is beyond the range.
[[nodiscard]] bool parseDecimal(const IntegerText& text, BigInt& value) noexcept;

/// Floor division of `dividend` by `divisor`: quotient = floor(dividend / divisor), and the
/// remainder is zero or has the divisor's sign. False, with nothing written, for
/// -2^1023 / -1, the one division whose quotient (2^1023) is beyond the range. Precondition:
/// the divisor is not zero.
[[nodiscard]] bool divideFloor(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                               BigInt& remainder) noexcept;

/// The longest decimal text of a BigInt with its terminating NUL: '-' and the 308 digits of
/// 2^1023.
inline constexpr std::size_t DECIMAL_TEXT_SIZE = 310;

/// Writes the decimal text of `value` (a '-' for a negative value, no leading zeros, zero as
/// "0") into `buffer` with a terminating NUL and returns it without the NUL. Every value has a
/// text, -2^1023 included.
std::string_view formatDecimal(const BigInt& value,
                               std::span<char, DECIMAL_TEXT_SIZE> buffer) noexcept;

} // namespace euclid
