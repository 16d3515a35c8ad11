// Text for the value API: toChars and fromChars, parse, toString, the stream operators and the
// _big literal.
//
// They stand on the same text kernels as toText and setText (digits.h) but not on their
// capacity rules: every value of the range has a text, -2^1023 included, and a text is read
// whole, however long, before its value is judged against -2^1023 .. 2^1023 - 1. Writing
// forms a value's text at the end of a scratch array on the stack, sign first and digits
// last, so that each caller only copies or pads the finished text. Reading feeds the digits
// of a run to a DigitReader, which stops multiplying once the value is out of range whatever
// follows; storing goes through operand::storeMagnitude, which gives the fewest words.
//
// Nothing here allocates, except toString, which returns a std::string. The readers that
// throw (parse and the literal) throw copies of exceptions made once, as the fault layer does.
#include <bigint/chars.h>

#include "detail/digits.h"
#include "detail/operand.h"
#include "detail/raise.h"
#include "detail/word.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace bigint {

using digits::Accumulator;
using digits::Decimal;
using digits::DigitReader;
using digits::digitValue;
using digits::isValidRadix;
using digits::Letters;

namespace {

// --- Writing --------------------------------------------------------------------------------

/// Room for the longest text: the 1024 binary digits of 2^1023 (or of a full-width positive
/// value below 2^1024) and a sign.
constexpr std::size_t TEXT_ROOM = 1 + MAX_WORDS * 32;

/// The digits of |value| in `radix`, "0" for zero, written so that they end just before `end`;
/// returns where they start. `negative` receives the sign.
char* writeDigitsOf(const BigInt& value, std::uint32_t radix, Letters letters, char* end,
                    bool& negative) noexcept {
    assert(isValidRadix(radix));
    operand::Magnitude magnitude;
    negative = operand::readMagnitude(value, magnitude);
    if (magnitude.used == 0) {
        *--end = '0';
        return end;
    }
    return digits::writeMagnitude(magnitude.limbs, magnitude.used, radix, letters, end);
}

/// The text of `value` as toChars writes it, in either letter case, ending just before `end`;
/// returns where it starts.
char* writeText(const BigInt& value, std::uint32_t radix, Letters letters, char* end) noexcept {
    bool negative = false;
    char* start = writeDigitsOf(value, radix, letters, end, negative);
    if (negative) {
        *--start = '-';
    }
    return start;
}

// --- Reading --------------------------------------------------------------------------------

/// The magnitude fits a BigInt with the sign: below 2^1023, or 2^1023 itself when negative.
bool fitsRange(bool negative, const Accumulator& magnitude) noexcept {
    constexpr std::uint32_t VALUE_BITS = 32 * MAX_WORDS - 1;
    const std::uint32_t bits = magnitude.bits();
    if (bits != VALUE_BITS + 1) {
        return bits <= VALUE_BITS;
    }
    const word::Limb* const limbs = magnitude.limbs();
    const std::uint32_t top = magnitude.used() - 1;
    return negative && std::has_single_bit(limbs[top]) &&
           std::all_of(limbs, limbs + top, [](word::Limb limb) { return limb == 0; });
}

/// Feeds the longest run of digits of the radix at [first, last) to `reader` and finishes it;
/// returns the end of the run.
template <class Radix>
const char* readRun(const char* first, const char* last, DigitReader<Radix>& reader,
                    Radix radix) noexcept {
    for (; first != last; ++first) {
        const std::uint32_t digit = digitValue(*first);
        if (digit >= radix) {
            break;
        }
        reader.add(digit);
    }
    reader.finish();
    return first;
}

/// fromChars for the digits after the sign, with the radix a run-time or a compile-time one.
template <class Radix>
std::from_chars_result readNumber(const char* first, const char* digitsStart, const char* last,
                                  bool negative, BigInt& value, Radix radix) {
    DigitReader<Radix> reader(radix);
    const char* const end = readRun(digitsStart, last, reader, radix);
    if (end == digitsStart) {
        return {first, std::errc::invalid_argument};
    }
    if (reader.tooLarge() || !fitsRange(negative, reader.magnitude())) {
        return {end, std::errc::result_out_of_range};
    }
    const Accumulator& magnitude = reader.magnitude();
    operand::storeMagnitude(negative, magnitude.limbs(), magnitude.used(), value,
                            detail::TEXT_OUT_OF_RANGE);
    return {end, std::errc{}};
}

/// -2^1023 or 2^1023 - 1: what the stream stores for a value beyond the range, as it stores
/// the extremes of a long long.
BigInt extreme(bool negative) {
    std::uint32_t words[MAX_WORDS];
    std::fill(words, words + MAX_WORDS, negative ? 0 : word::ALL_ONES);
    words[MAX_WORDS - 1] = negative ? word::TOP_BIT : ~word::TOP_BIT;
    return {words, MAX_WORDS};
}

// --- Exceptions -----------------------------------------------------------------------------

constexpr char NOT_AN_INTEGER[] = "bigint: BigInt::parse: the text is not an integer in the base";
constexpr char INVALID_BASE[] = "bigint: BigInt::parse: the base is not between 2 and 36";
constexpr char INVALID_RADIX[] = "bigint: BigInt::toString: the radix is not between 2 and 36";
constexpr char NOT_AN_INTEGER_LITERAL[] = "bigint: _big: not an integer literal";

// --- Streams --------------------------------------------------------------------------------

/// For a call inside a catch block: sets badbit after an exception from the stream buffer and
/// rethrows it when the stream's exception mask has badbit, as the standard's formatted
/// functions do.
void failWithException(std::ios& stream) {
    try {
        stream.setstate(std::ios_base::badbit);
    } catch (const std::ios_base::failure&) {
        // The state is set before clear throws; the buffer's own exception is the one to go.
    }
    if ((stream.exceptions() & std::ios_base::badbit) != 0) {
        throw;
    }
}

/// Writes `count` copies of `fill`; false when the buffer takes fewer.
bool putFill(std::streambuf& buffer, char fill, std::streamsize count) {
    char run[64];
    std::memset(run, fill, sizeof run);
    while (count > 0) {
        const std::streamsize piece = std::min<std::streamsize>(count, sizeof run);
        if (buffer.sputn(run, piece) != piece) {
            return false;
        }
        count -= piece;
    }
    return true;
}

bool putText(std::streambuf& buffer, const char* first, const char* last) {
    const std::streamsize length = last - first;
    return buffer.sputn(first, length) == length;
}

} // namespace

// --- toChars, fromChars, parse, toString ------------------------------------------------------

std::to_chars_result toChars(char* first, char* last, const BigInt& value, int base) {
    if (!isValidRadix(static_cast<std::uint32_t>(base))) {
        return {first, std::errc::invalid_argument};
    }
    char text[TEXT_ROOM];
    char* const end = text + sizeof text;
    const char* const start =
        writeText(value, static_cast<std::uint32_t>(base), Letters::Small, end);
    const auto length = end - start;
    if (last - first < length) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, start, static_cast<std::size_t>(length));
    return {first + length, std::errc{}};
}

std::from_chars_result fromChars(const char* first, const char* last, BigInt& value, int base) {
    if (!isValidRadix(static_cast<std::uint32_t>(base))) {
        return {first, std::errc::invalid_argument};
    }
    const bool negative = first != last && *first == '-';
    const char* const digitsStart = negative ? first + 1 : first;
    if (base == 10) {
        return readNumber(first, digitsStart, last, negative, value, Decimal{});
    }
    return readNumber(first, digitsStart, last, negative, value, static_cast<std::uint32_t>(base));
}

BigInt BigInt::parse(std::string_view text, int base) {
    if (!isValidRadix(static_cast<std::uint32_t>(base))) {
        detail::throwPrototype<std::invalid_argument, INVALID_BASE>();
    }
    BigInt value;
    const char* const last = text.data() + text.size();
    const auto [end, error] = fromChars(text.data(), last, value, base);
    if (error == std::errc::invalid_argument || end != last) {
        detail::throwPrototype<std::invalid_argument, NOT_AN_INTEGER>();
    }
    if (error == std::errc::result_out_of_range) {
        raiseCapacityOverflow(detail::TEXT_OUT_OF_RANGE);
    }
    return value;
}

std::string BigInt::toString(std::uint32_t radix) const {
    if (!isValidRadix(radix)) {
        detail::throwPrototype<std::invalid_argument, INVALID_RADIX>();
    }
    char text[TEXT_ROOM];
    char* const end = text + sizeof text;
    return {writeText(*this, radix, Letters::Capital, end), end};
}

// --- Streams ----------------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& stream, const BigInt& value) {
    const std::ostream::sentry ready(stream);
    if (!ready) {
        return stream;
    }
    using std::ios_base;
    const ios_base::fmtflags flags = stream.flags();
    const ios_base::fmtflags basefield = flags & ios_base::basefield;
    const std::uint32_t radix = basefield == ios_base::oct   ? 8
                                : basefield == ios_base::hex ? 16
                                                             : 10;
    const bool capitals = (flags & ios_base::uppercase) != 0;

    // Sign, prefix and digits as the stream forms them for a long long (a prefix only for a
    // value other than zero, '+' only in decimal), except that a negative value in hex or oct
    // is a '-' and the digits of its magnitude.
    char text[3 + TEXT_ROOM];
    char* const end = text + sizeof text;
    bool negative = false;
    char* start =
        writeDigitsOf(value, radix, capitals ? Letters::Capital : Letters::Small, end, negative);
    // Internal padding goes after the sign and after 0x or 0X; the octal 0 is padded before,
    // as a digit, which is how the stream pads it for a long long.
    char* internalPoint = start;
    if (radix != 10 && (flags & ios_base::showbase) != 0 && !value.isZero()) {
        if (radix == 16) {
            *--start = capitals ? 'X' : 'x';
        }
        *--start = '0';
        if (radix == 8) {
            internalPoint = start;
        }
    }
    if (negative) {
        *--start = '-';
    } else if (radix == 10 && (flags & ios_base::showpos) != 0) {
        *--start = '+';
    }

    const std::streamsize length = end - start;
    const std::streamsize width = stream.width();
    const std::streamsize padding = width > length ? width - length : 0;
    stream.width(0);
    const ios_base::fmtflags adjust = flags & ios_base::adjustfield;
    const char* const padPoint = adjust == ios_base::left       ? end
                                 : adjust == ios_base::internal ? internalPoint
                                                                : start;
    bool written = false;
    try {
        std::streambuf& buffer = *stream.rdbuf();
        written = putText(buffer, start, padPoint) && putFill(buffer, stream.fill(), padding) &&
                  putText(buffer, padPoint, end);
    } catch (...) {
        failWithException(stream);
        return stream;
    }
    if (!written) {
        stream.setstate(ios_base::badbit);
    }
    return stream;
}

std::istream& operator>>(std::istream& stream, BigInt& value) {
    const std::istream::sentry ready(stream); // skips whitespace unless noskipws
    if (!ready) {
        return stream;
    }
    using std::ios_base;
    using Traits = std::istream::traits_type;
    ios_base::iostate state = ios_base::goodbit;
    try {
        std::streambuf& buffer = *stream.rdbuf();
        Traits::int_type next = buffer.sgetc();
        const auto atEnd = [&] { return Traits::eq_int_type(next, Traits::eof()); };
        // The character at the read position; at the end a NUL, which no test below accepts.
        const auto current = [&] { return atEnd() ? '\0' : Traits::to_char_type(next); };
        const auto advance = [&] { next = buffer.snextc(); };

        const bool negative = current() == '-';
        if (negative || current() == '+') {
            advance();
        }
        // With basefield unset the text chooses the base, as a C literal does: 0x or 0X for
        // hex, a leading 0 for octal; in hex the 0x prefix may be there too.
        const ios_base::fmtflags basefield = stream.flags() & ios_base::basefield;
        std::uint32_t radix = basefield == ios_base::oct ? 8 : basefield == ios_base::hex ? 16 : 10;
        bool anyDigit = false;
        if ((basefield == ios_base::fmtflags{} || radix == 16) && current() == '0') {
            anyDigit = true;
            advance();
            if (current() == 'x' || current() == 'X') {
                radix = 16;
                anyDigit = false; // the 0 was the prefix's: digits must follow
                advance();
            } else if (basefield == ios_base::fmtflags{}) {
                radix = 8;
            }
        }
        DigitReader<std::uint32_t> reader(radix);
        for (std::uint32_t digit = digitValue(current()); digit < radix;
             digit = digitValue(current())) {
            reader.add(digit);
            anyDigit = true;
            advance();
        }
        reader.finish();

        if (atEnd()) {
            state |= ios_base::eofbit;
        }
        // What the stream stores for a long long: zero when there is no digit, the extreme of
        // the sign when the value is out of range, with failbit in both cases.
        if (!anyDigit) {
            value.setInt(0);
            state |= ios_base::failbit;
        } else if (reader.tooLarge() || !fitsRange(negative, reader.magnitude())) {
            value = extreme(negative);
            state |= ios_base::failbit;
        } else {
            const Accumulator& magnitude = reader.magnitude();
            operand::storeMagnitude(negative, magnitude.limbs(), magnitude.used(), value,
                                    detail::TEXT_OUT_OF_RANGE);
        }
    } catch (...) {
        failWithException(stream);
        return stream;
    }
    stream.setstate(state);
    return stream;
}

// --- The literal ------------------------------------------------------------------------------

void detail::literalIsNotAnInteger() {
    detail::throwPrototype<std::invalid_argument, NOT_AN_INTEGER_LITERAL>();
}

void detail::literalIsOutOfRange() {
    raiseCapacityOverflow(detail::LITERAL_OUT_OF_RANGE);
}

} // namespace bigint
