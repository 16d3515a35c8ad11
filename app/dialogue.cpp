#include "dialogue.h"

#include <bigint/bigint.h>

#include <cassert>
#include <cstddef>
#include <istream>
#include <ostream>

namespace euclid {
namespace {

using bigint::BigInt;

// The longest decimal text of a BigInt is 310 characters with its sign and terminator.
constexpr std::size_t TEXT_BUFFER_SIZE = 1024;

/// One text buffer per value of a line: a step line writes four values.
struct TextBuffers {
    char text[4][TEXT_BUFFER_SIZE];
};

/// Thrown when a flush leaves the output stream failed: nothing more is written, so that no
/// line can appear after a lost one.
struct OutputFailed {};

/// Formats `value` into `buffer` immediately before it is written.
std::ostream& writeValue(std::ostream& output, const BigInt& value, char* buffer) {
    value.toText(buffer, 10);
    return output << buffer;
}

void endLine(std::ostream& output) {
    output << '\n';
    output.flush();
    if (!output) {
        throw OutputFailed{};
    }
}

/// The whitespace that separates tokens: blank, tab, newline, carriage return, vertical tab
/// and form feed.
bool isSeparator(int character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '\v' || character == '\f';
}

bool isDigit(int character) {
    return character >= '0' && character <= '9';
}

/// The part of a token that makes its value, in a buffer on the stack: the sign and the
/// significant digits of its number, as NUL-terminated text.
class Token {
public:
    void clear() noexcept { length_ = 0; }
    void push(char character) noexcept {
        assert(length_ < CAPACITY);
        text_[length_++] = character;
    }
    [[nodiscard]] const char* text() noexcept {
        text_[length_] = '\0';
        return text_;
    }

private:
    static constexpr std::size_t CAPACITY = 1 + MAX_DIGITS;
    char text_[CAPACITY + 1];
    std::size_t length_ = 0;
};

/// Reads the next whitespace-delimited token and parses it in radix 10; an ended or failed
/// input gives empty text, which is zero. A token is the number it starts with (an optional
/// '-' and a run of digits), so only that is kept, without the leading zeros, which never
/// count; the rest of the token is read and dropped, however long it is.
///
/// Returns false, with the token read no further, as soon as its number has more than
/// MAX_DIGITS significant digits: no integer that long can be read, and a token may be
/// endless. setText raises capacity overflow for the shorter ones that are still too large.
bool readInteger(std::istream& input, Token& token, BigInt& value) {
    token.clear();
    // The sentry skips the leading whitespace, and fails on an ended or failed stream.
    const std::istream::sentry sentry(input);
    std::streambuf* const source = input.rdbuf();
    int character = sentry ? source->sgetc() : std::char_traits<char>::eof();
    auto atTokenEnd = [&] {
        return character == std::char_traits<char>::eof() || isSeparator(character);
    };
    if (!atTokenEnd() && character == '-') {
        token.push('-');
        character = source->snextc();
    }
    while (!atTokenEnd() && character == '0') {
        character = source->snextc();
    }
    for (std::size_t digits = 0; !atTokenEnd() && isDigit(character); ++digits) {
        if (digits == MAX_DIGITS) {
            return false;
        }
        token.push(static_cast<char>(character));
        character = source->snextc();
    }
    while (!atTokenEnd()) {
        character = source->snextc();
    }
    if (sentry && character == std::char_traits<char>::eof()) {
        input.setstate(std::ios::eofbit);
    }
    value.setText(token.text(), 10);
    return true;
}

/// Reads both integers, the first parsed before the second is read; false when one of them
/// cannot be read.
bool readIntegers(std::istream& input, BigInt& first, BigInt& second) {
    Token token;
    try {
        return readInteger(input, token, first) && readInteger(input, token, second);
    } catch (const bigint::CapacityOverflow&) {
        return false;
    }
}

/// Writes the step lines of Euclid's algorithm; `dividend` is the answer afterwards. False
/// when a division needs more room than the arithmetic has.
bool writeSteps(std::ostream& output, BigInt& dividend, BigInt& divisor, TextBuffers& buffers) {
    BigInt quotient;
    BigInt remainder;
    try {
        while (!divisor.isZero()) {
            bigint::divide(dividend, divisor, quotient, remainder);
            writeValue(output, dividend, buffers.text[0]) << "\t = ";
            writeValue(output, quotient, buffers.text[1]) << " * ";
            writeValue(output, divisor, buffers.text[2]) << " + ";
            writeValue(output, remainder, buffers.text[3]) << "...";
            endLine(output);
            dividend.assign(divisor);
            divisor.assign(remainder);
        }
    } catch (const bigint::CapacityOverflow&) {
        return false;
    }
    return true;
}

int stop(std::ostream& errors, const char* message) {
    errors << message << '\n';
    errors.flush();
    return EXIT_TOO_LARGE;
}

} // namespace

int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors) {
    BigInt dividend;
    BigInt divisor;
    TextBuffers buffers;

    try {
        output << "Please type two integers:";
        endLine(output);

        if (!readIntegers(input, dividend, divisor)) {
            return stop(errors, TOO_LARGE_MESSAGE);
        }

        output << "Finding the greatest common denominator of ";
        writeValue(output, dividend, buffers.text[0]) << " and ";
        writeValue(output, divisor, buffers.text[1]) << " using Euclid's algorithm...";
        endLine(output);

        if (!writeSteps(output, dividend, divisor, buffers)) {
            return stop(errors, OUT_OF_ROOM_MESSAGE);
        }

        output << "The answer is ";
        writeValue(output, dividend, buffers.text[0]);
        endLine(output);
    } catch (const OutputFailed&) {
        return EXIT_WRITE_ERROR;
    }
    return EXIT_COMPLETE;
}

} // namespace euclid
