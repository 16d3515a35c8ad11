// The integer format specification of std::format and fmt, read and applied to a BigInt: the
// part that std::formatter<BigInt> (format.h) and fmt::formatter<BigInt> (fmt.h) share. Each
// of them only reports errors with its own exception type and writes to its own output.
//
//   [[fill] align] [sign] ['#'] ['0'] [width] [type]
//
// align is '<', '>' or '^' (numbers go right by default), fill any one character but '{' and
// '}' (a UTF-8 sequence counts as one), sign '+', '-' or ' ', '#' the prefix 0b, 0B, 0 or 0x,
// 0X of the type, '0' pads with zeros between the sign and prefix and the digits when no align
// is given (beside an align, std::format ignores it and fmt 9 takes it for the fill), and type
// one of b B d o x X (d when left out), all as for a long long. The width is a number; a width
// taken from an argument ({:{}}), a precision, 'L' and 'c' are not supported.
#pragma once

#include <bigint/integer.h>

#include <cstdint>

namespace bigint::detail {

/// What '0' does beside an align: std::format and fmt 10 ignore it, fmt 9 makes '0' the fill.
enum class ZeroWithAlign { ignored, fills };

struct IntegerSpec {
    char fill[4] = {' ', 0, 0, 0};
    std::uint32_t fillSize = 1;
    char align = 0; // '<', '>', '^', or 0 for none
    char sign = '-';
    bool alternate = false;
    bool zeroPad = false;
    std::uint32_t width = 0;
    char type = 'd';
};

/// The bytes of the UTF-8 sequence that starts with `lead`: 1 for ASCII and for a stray byte.
constexpr std::uint32_t sequenceLength(char lead) noexcept {
    const auto byte = static_cast<unsigned char>(lead);
    return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

constexpr bool isAlign(char c) noexcept {
    return c == '<' || c == '>' || c == '^';
}

/// Reads the specification in [first, last), which ends at the closing '}' or at `last`, into
/// `spec`; returns where it ended. `Error` is the exception type for a malformed one.
template <class Error, class Iterator>
constexpr Iterator parseIntegerSpec(Iterator first, Iterator last, IntegerSpec& spec,
                                    ZeroWithAlign zeroWithAlign = ZeroWithAlign::ignored) {
    auto at = [&](Iterator it) { return it != last && *it != '}'; };
    if (!at(first)) {
        return first;
    }
    // A fill is told apart by the align that follows it.
    const std::uint32_t length = sequenceLength(*first);
    Iterator next = first;
    std::uint32_t taken = 0;
    while (taken < length && next != last) {
        ++next;
        ++taken;
    }
    if (taken == length && next != last && isAlign(*next)) {
        if (*first == '{' || *first == '}') {
            throw Error("bigint: invalid fill character in the format specification");
        }
        spec.fillSize = length;
        for (std::uint32_t i = 0; i < length; ++i, ++first) {
            spec.fill[i] = *first;
        }
        spec.align = *first++;
    } else if (isAlign(*first)) {
        spec.align = *first++;
    }
    if (at(first) && (*first == '+' || *first == '-' || *first == ' ')) {
        spec.sign = *first++;
    }
    if (at(first) && *first == '#') {
        spec.alternate = true;
        ++first;
    }
    if (at(first) && *first == '0') {
        ++first;
        if (spec.align == 0) {
            spec.zeroPad = true;
        } else if (zeroWithAlign == ZeroWithAlign::fills) {
            spec.fill[0] = '0';
            spec.fillSize = 1;
        }
    }
    while (at(first) && *first >= '0' && *first <= '9') {
        spec.width = 10 * spec.width + static_cast<std::uint32_t>(*first++ - '0');
        if (spec.width > 1'000'000'000) {
            throw Error("bigint: the width in the format specification is too large");
        }
    }
    if (at(first)) {
        switch (*first) {
        case 'b':
        case 'B':
        case 'd':
        case 'o':
        case 'x':
        case 'X':
            spec.type = *first++;
            break;
        case '{':
            throw Error("bigint: a width from an argument is not supported for BigInt");
        default:
            throw Error("bigint: invalid format specification for BigInt");
        }
    }
    if (at(first)) {
        throw Error("bigint: invalid format specification for BigInt");
    }
    return first;
}

/// Longest sign, prefix and digits: '-', "0b" and 1024 binary digits.
inline constexpr std::uint32_t FORMATTED_ROOM = 1 + 2 + 32 * MAX_WORDS;

/// The sign, the prefix and the digits of a value, before any padding.
struct FormattedInteger {
    char text[FORMATTED_ROOM];
    std::uint32_t lead; // the sign and the prefix, before which zeros are never put
    std::uint32_t size;
};

/// The text of `value` as `spec` asks, without the padding.
void formatInteger(const BigInt& value, const IntegerSpec& spec, FormattedInteger& out) noexcept;

/// Writes `value` as `spec` asks to `out`, padding included.
template <class Output>
Output writeFormatted(const BigInt& value, const IntegerSpec& spec, Output out) {
    FormattedInteger formatted;
    formatInteger(value, spec, formatted);
    const char* const text = formatted.text;
    const std::uint32_t padding = spec.width > formatted.size ? spec.width - formatted.size : 0;
    auto put = [&out](const char* first, const char* last) {
        for (; first != last; ++first) {
            *out++ = *first;
        }
    };
    auto putFill = [&](std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            put(spec.fill, spec.fill + spec.fillSize);
        }
    };
    if (spec.zeroPad) {
        put(text, text + formatted.lead);
        for (std::uint32_t i = 0; i < padding; ++i) {
            *out++ = '0';
        }
        put(text + formatted.lead, text + formatted.size);
        return out;
    }
    const std::uint32_t before = spec.align == '<' ? 0 : spec.align == '^' ? padding / 2 : padding;
    putFill(before);
    put(text, text + formatted.size);
    putFill(padding - before);
    return out;
}

} // namespace bigint::detail
