#include "dialogue.h"

#include <bigint/bigint.h>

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

/// Formats `value` into `buffer` immediately before it is written.
std::ostream& writeValue(std::ostream& output, const BigInt& value, char* buffer) {
    value.toText(buffer, 10);
    return output << buffer;
}

void endLine(std::ostream& output) {
    output << '\n';
    output.flush();
}

/// The whitespace that separates tokens: blank, tab, newline, carriage return, vertical tab
/// and form feed.
bool isSeparator(int character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '\v' || character == '\f';
}

/// More characters than any integer the arithmetic can read: 299 decimal digits after the
/// leading zeros, and a sign.
constexpr std::size_t KEPT_CHARACTERS = 400;

/// The part of a token that can change its value, in a buffer on the stack.
class Token {
public:
    void clear() noexcept { length_ = 0; }
    /// Appends a character; beyond KEPT_CHARACTERS it is dropped.
    void push(char character) noexcept {
        if (length_ < KEPT_CHARACTERS) {
            text_[length_++] = character;
        }
    }
    /// The kept characters as NUL-terminated text.
    [[nodiscard]] const char* text() noexcept {
        text_[length_] = '\0';
        return text_;
    }

private:
    char text_[KEPT_CHARACTERS + 1];
    std::size_t length_ = 0;
};

/// Reads the next whitespace-delimited token whole, however long, and parses it in radix 10;
/// an ended or failed input gives empty text, which is zero. Only what can change the value is
/// kept: the sign, the digits after the leading zeros (which never count), and the first
/// KEPT_CHARACTERS of the rest. A token cut there has more digits than any readable integer,
/// so it still parses to capacity overflow, and a token of any length never fills memory.
void readInteger(std::istream& input, Token& token, BigInt& value) {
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
    bool sawZero = false;
    while (!atTokenEnd() && character == '0') {
        sawZero = true;
        character = source->snextc();
    }
    // One zero stands for the run, so that what follows it is read as it would have been.
    if (sawZero && (atTokenEnd() || character < '1' || character > '9')) {
        token.push('0');
    }
    for (; !atTokenEnd(); character = source->snextc()) {
        token.push(static_cast<char>(character));
    }
    if (sentry && character == std::char_traits<char>::eof()) {
        input.setstate(std::ios::eofbit);
    }
    value.setText(token.text(), 10);
}

} // namespace

int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors) {
    BigInt dividend;
    BigInt divisor;
    BigInt quotient;
    BigInt remainder;
    TextBuffers buffers;
    Token token;

    try {
        output << "Please type two integers:";
        endLine(output);

        readInteger(input, token, dividend);
        readInteger(input, token, divisor);

        output << "Finding the greatest common denominator of ";
        writeValue(output, dividend, buffers.text[0]) << " and ";
        writeValue(output, divisor, buffers.text[1]) << " using Euclid's algorithm...";
        endLine(output);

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

        output << "The answer is ";
        writeValue(output, dividend, buffers.text[0]);
        endLine(output);
    } catch (const bigint::CapacityOverflow&) {
        errors << TOO_LARGE_MESSAGE << '\n';
        errors.flush();
        return EXIT_TOO_LARGE;
    }
    return EXIT_COMPLETE;
}

} // namespace euclid
