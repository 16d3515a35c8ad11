#include "dialogue.h"

#include "steps.h"

#include <bigint/bigint.h>

#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace euclid {
namespace {

using namespace std::string_view_literals;

/// Thrown when a flush leaves the output stream failed: nothing more is written, so that no
/// line can appear after a lost one.
struct OutputFailed {};

/// One line of output, assembled in a buffer on the stack and inserted into the stream at
/// once, newline included, then flushed.
class Line {
public:
    Line& operator<<(std::string_view piece) noexcept {
        assert(piece.size() <= CAPACITY - length_);
        std::memcpy(text_ + length_, piece.data(), piece.size());
        length_ += piece.size();
        return *this;
    }

    /// Writes the line with its newline and flushes it; the line is empty again afterwards.
    void end(std::ostream& output) {
        *this << "\n"sv;
        output.write(text_, static_cast<std::streamsize>(length_));
        output.flush();
        length_ = 0;
        if (!output) {
            throw OutputFailed{};
        }
    }

private:
    /// The longest line is the identity: five values and 32 characters around them.
    static constexpr std::size_t CAPACITY = 5 * (DECIMAL_TEXT_SIZE - 1) + 32;
    char text_[CAPACITY];
    std::size_t length_ = 0;
};

/// The texts of a run's values. Each value is formatted once and its text kept for as long as
/// the value is written: a remainder is written as the remainder of its step, then as the
/// divisor of the next and as the dividend of the one after, and A and B are written in the
/// header and then in the first step. Three buffers take turns for the dividend, the divisor
/// and the remainder; the quotient has its own.
class Texts {
public:
    /// Formats the first dividend and divisor.
    Texts(const BigInt& dividend, const BigInt& divisor) {
        dividend_ = formatDecimal(dividend, buffers_[dividendAt_]);
        divisor_ = formatDecimal(divisor, buffers_[divisorAt_]);
    }
    // The texts point into this object's own buffers.
    Texts(const Texts&) = delete;
    Texts& operator=(const Texts&) = delete;

    [[nodiscard]] std::string_view dividend() const noexcept { return dividend_; }
    [[nodiscard]] std::string_view divisor() const noexcept { return divisor_; }
    [[nodiscard]] std::string_view remainder() const noexcept { return remainder_; }
    [[nodiscard]] std::string_view quotient() const noexcept { return quotient_; }

    /// Formats the quotient and the remainder of a step.
    void formatStep(const BigInt& quotient, const BigInt& remainder) {
        quotient_ = formatDecimal(quotient, quotientBuffer_);
        remainder_ = formatDecimal(remainder, buffers_[remainderAt_]);
    }

    /// The divisor's text becomes the dividend's and the remainder's the divisor's, as the
    /// values move up after a step; the dividend's buffer takes the next remainder.
    void moveUp() noexcept {
        const std::size_t freed = dividendAt_;
        dividendAt_ = divisorAt_;
        divisorAt_ = remainderAt_;
        remainderAt_ = freed;
        dividend_ = divisor_;
        divisor_ = remainder_;
    }

private:
    char buffers_[3][DECIMAL_TEXT_SIZE];
    char quotientBuffer_[DECIMAL_TEXT_SIZE];
    std::size_t dividendAt_ = 0;
    std::size_t divisorAt_ = 1;
    std::size_t remainderAt_ = 2;
    std::string_view dividend_;
    std::string_view divisor_;
    std::string_view remainder_;
    std::string_view quotient_;
};

/// Writes the identity line: "Bezout's identity: g = x * A + y * B".
void writeIdentity(std::ostream& output, Line& line, const EuclidSteps& steps,
                   std::string_view answer) {
    char x[DECIMAL_TEXT_SIZE];
    char first[DECIMAL_TEXT_SIZE];
    char y[DECIMAL_TEXT_SIZE];
    char second[DECIMAL_TEXT_SIZE];
    const BezoutPair& pair = steps.answerPair();
    line << "Bezout's identity: "sv << answer << " = "sv << formatDecimal(pair.x, x) << " * "sv
         << formatDecimal(steps.first(), first) << " + "sv << formatDecimal(pair.y, y) << " * "sv
         << formatDecimal(steps.second(), second);
    line.end(output);
}

int stop(std::ostream& errors, const char* message) {
    errors << message << '\n';
    errors.flush();
    return EXIT_TOO_LARGE;
}

/// Writes the run from the header on: the header, the step lines, the answer and, in the
/// extended form, the identity.
int writeRun(const BigInt& first, const BigInt& second, Form form, std::ostream& output,
             std::ostream& errors) {
    Line line;
    Texts texts(first, second);
    line << "Finding the greatest common denominator of "sv << texts.dividend() << " and "sv
         << texts.divisor() << " using Euclid's algorithm..."sv;
    line.end(output);

    const bool extended = form == Form::Extended;
    EuclidSteps steps(first, second, extended ? Coefficients::Carry : Coefficients::Skip);
    EuclidSteps::Progress progress;
    while ((progress = steps.next()) == EuclidSteps::Progress::Step) {
        texts.formatStep(steps.quotient(), steps.remainder());
        line << texts.dividend() << "\t = "sv << texts.quotient() << " * "sv << texts.divisor()
             << " + "sv << texts.remainder() << "..."sv;
        line.end(output);
        texts.moveUp();
    }
    if (progress == EuclidSteps::Progress::QuotientTooLarge) {
        return stop(errors, QUOTIENT_TOO_LARGE_MESSAGE);
    }

    line << "The answer is "sv << texts.dividend();
    line.end(output);
    if (extended) {
        writeIdentity(output, line, steps, texts.dividend());
    }
    return EXIT_COMPLETE;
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

/// The part of a token or an argument that makes its value, in a buffer on the stack: the
/// sign and the significant digits of its number, as NUL-terminated text.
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
    [[nodiscard]] std::size_t length() const noexcept { return length_; }

private:
    static constexpr std::size_t CAPACITY = 1 + MAX_DIGITS;
    char text_[CAPACITY + 1];
    std::size_t length_ = 0;
};

/// Parses the token's text in radix 10; false when its value is beyond the range.
///
/// setText comes first, the parse euclid has always used; it raises capacity overflow above
/// 2^991 + 1, and the value API's fromChars, which reads the whole range, goes on. Both read
/// the same text as the same number.
bool parse(Token& token, BigInt& value) {
    const char* const text = token.text();
    try {
        value.setText(text, 10);
        return true;
    } catch (const bigint::CapacityOverflow&) {
    }
    const std::from_chars_result end = bigint::fromChars(text, text + token.length(), value);
    return end.ec == std::errc{};
}

/// Reads the next whitespace-delimited token and parses its number into `value`; an ended or
/// failed input gives empty text, which is zero. A token is the number it starts with (an
/// optional '-' and a run of digits), so only that is kept, without the leading zeros, which
/// never count; the rest of the token is read and dropped, however long it is.
///
/// Returns false, with the token read no further, as soon as its number is known to be
/// beyond the range: at its first significant digit past MAX_DIGITS, or where the digits of a
/// number of MAX_DIGITS digits end. No more of the token can change that, and a token may be
/// endless.
bool readToken(std::istream& input, Token& token, BigInt& value) {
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
    if (!parse(token, value)) {
        return false;
    }
    while (!atTokenEnd()) {
        character = source->snextc();
    }
    if (sentry && character == std::char_traits<char>::eof()) {
        input.setstate(std::ios::eofbit);
    }
    return true;
}

/// Reads both integers, the first parsed before the second is read; false when one of them
/// is beyond the range.
bool readIntegers(std::istream& input, BigInt& first, BigInt& second) {
    Token token;
    return readToken(input, token, first) && readToken(input, token, second);
}

/// Parses an argument that isIntegerText accepts; false when its value is beyond the range.
bool parseArgument(std::string_view text, BigInt& value) {
    assert(isIntegerText(text));
    Token token;
    std::size_t at = 0;
    if (text[0] == '-') {
        token.push('-');
        ++at;
    }
    while (at < text.size() && text[at] == '0') {
        ++at;
    }
    if (text.size() - at > MAX_DIGITS) {
        return false;
    }
    for (; at < text.size(); ++at) {
        token.push(text[at]);
    }
    return parse(token, value);
}

} // namespace

int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors, Form form) {
    try {
        Line line;
        line << "Please type two integers:"sv;
        line.end(output);

        BigInt first;
        BigInt second;
        const bool read = readIntegers(input, first, second);
        // Nothing more is read: what the input read ahead goes back now, before the lines
        // below, so that the next reader of a file gets it even if a signal ends this run
        // (SIGPIPE, when the reader of the output has gone).
        if (std::streambuf* const source = input.rdbuf()) {
            source->pubsync();
        }
        if (!read) {
            return stop(errors, TOO_LARGE_MESSAGE);
        }
        return writeRun(first, second, form, output, errors);
    } catch (const OutputFailed&) {
        return EXIT_WRITE_ERROR;
    }
}

bool isIntegerText(std::string_view text) noexcept {
    if (!text.empty() && text[0] == '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (const char character : text) {
        if (!isDigit(character)) {
            return false;
        }
    }
    return true;
}

int runOnIntegers(std::string_view first, std::string_view second, std::ostream& output,
                  std::ostream& errors, Form form) {
    BigInt firstValue;
    BigInt secondValue;
    if (!parseArgument(first, firstValue) || !parseArgument(second, secondValue)) {
        return stop(errors, TOO_LARGE_MESSAGE);
    }
    try {
        return writeRun(firstValue, secondValue, form, output, errors);
    } catch (const OutputFailed&) {
        return EXIT_WRITE_ERROR;
    }
}

} // namespace euclid
