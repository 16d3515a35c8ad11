// The text that format_spec.h pads: sign, prefix and digits.
#include <bigint/format_spec.h>

#include <bigint/chars.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <string>
#include <system_error>

namespace bigint::detail {

// Builds the text from left to right in out.text as sign, prefix, then digits, with no terminating
// NUL, so readers must go by out.size. For -255 with '#' and type X it leaves -0XFF, lead 3 and
// size 5.
void formatInteger(const BigInt& value, const IntegerSpec& spec, FormattedInteger& out) noexcept {
    char* end = out.text;
    const bool negative = value.bitLength < 0;
    if (negative) {
        *end++ = '-';
    } else if (spec.sign != '-') {
        *end++ = spec.sign;
    }
    int base = 10;
    const char* prefix = "";
    switch (spec.type) {
    case 'b':
    case 'B':
        base = 2;
        prefix = spec.type == 'b' ? "0b" : "0B";
        break;
    case 'o':
        base = 8;
        prefix = value.bitLength != 0 ? "0" : ""; // zero is "0", not "00"
        break;
    case 'x':
    case 'X':
        base = 16;
        prefix = spec.type == 'x' ? "0x" : "0X";
        break;
    default:
        break;
    }
    if (spec.alternate) {
        end = std::copy(prefix, prefix + std::char_traits<char>::length(prefix), end);
    }
    // Must be taken before the digits go in: writeFormatted inserts its padding zeros at this
    // offset, so -255 under #08x becomes -0x000ff.
    out.lead = static_cast<std::uint32_t>(end - out.text);
    char digits[FORMATTED_ROOM];
    const auto [digitsEnd, error] = toChars(digits, digits + FORMATTED_ROOM, value, base);
    assert(error == std::errc());
    end = std::copy(digits + (negative ? 1 : 0), digitsEnd, end); // toChars' '-' is already out
    if (spec.type == 'X') {
        // Only the digits need capitals here, since the prefix was chosen in its final case.
        std::transform(out.text + out.lead, end, out.text + out.lead,
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    }
    out.size = static_cast<std::uint32_t>(end - out.text);
}

} // namespace bigint::detail
