#include "dialogue.h"

#include "arithmetic.h"
#include "integer_text.h"
#include "steps.h"

#include <bigint/bigint.h>

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace euclid {
namespace {

using namespace std::string_view_literals;

/// Thrown when a flush leaves the output stream failed: nothing more is written, so that no
/// line can appear after a lost one.
struct OutputFailed {};

/// One line of output, assembled in a buffer on the stack and put into the output at once,
/// newline included, then flushed: one write per line.
class Line {
public:
    Line& operator<<(std::string_view piece) noexcept {
        assert(piece.size() <= CAPACITY - length_);
        std::memcpy(text_ + length_, piece.data(), piece.size());
        length_ += piece.size();
        return *this;
    }

    /// Writes the line with its newline and flushes it; the line is empty again afterwards.
    void end(Output& output) {
        *this << "\n"sv;
        const std::string_view text(text_, length_);
        length_ = 0;
        if (!output.putAndFlush(text)) {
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
void writeIdentity(Output& output, Line& line, const EuclidSteps& steps, std::string_view answer) {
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

int stop(Output& errors, std::string_view message) {
    errors.put(message);
    errors.put("\n"sv);
    errors.flush();
    return EXIT_TOO_LARGE;
}

/// Writes the run from the header on: the header, the step lines, the answer and, in the
/// extended form, the identity.
int writeRun(const BigInt& first, const BigInt& second, Form form, Output& output, Output& errors) {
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

/// How a token is read: to its end, or only until its value is decided.
enum class TokenEnd {
    /// Every character up to the whitespace after it (or the end of the input) is taken, so
    /// that a file given back resumes right after the token.
    Read,
    /// The token is read no further than the first character after its number. No more of it
    /// can change the value, and a token may be endless.
    Left,
};

/// Reads the next whitespace-delimited token and parses its number into `value`; an ended or
/// failed input gives empty text, which is zero. A token is the number it starts with (an
/// optional '-' and a run of digits), so only that is kept (IntegerText drops the leading zeros,
/// which never count); with TokenEnd::Read the rest of the token is read and dropped, however
/// long it is.
///
/// Returns false, with the token read no further, as soon as its number is known to be
/// beyond the range: at its first significant digit past MAX_DIGITS, or where the digits of a
/// number of MAX_DIGITS digits end. No more of the token can change that.
bool readToken(Input& input, TokenEnd end, BigInt& value) {
    int character = input.current();
    while (character != Input::END && isSeparator(character)) {
        character = input.advance();
    }
    auto atTokenEnd = [&] { return character == Input::END || isSeparator(character); };
    IntegerText token;
    for (; !atTokenEnd(); character = input.advance()) {
        const IntegerText::Taken taken = token.take(static_cast<char>(character));
        if (taken == IntegerText::Taken::TooLong) {
            return false;
        }
        if (taken == IntegerText::Taken::Ended) {
            break;
        }
    }
    if (!parseDecimal(token, value)) {
        return false;
    }
    if (end == TokenEnd::Read) {
        while (!atTokenEnd()) {
            character = input.advance();
        }
    }
    return true;
}

enum class Reading { Integers, TooLarge, Failed };

/// Reads both integers, the first parsed before the second is read. The first token is read
/// to its end, which is where the second begins; the second to its end only where what
/// follows it can go back.
Reading readIntegers(Input& input, BigInt& first, BigInt& second) {
    const TokenEnd secondEnd = input.canGiveBack() ? TokenEnd::Read : TokenEnd::Left;
    const bool inRange =
        readToken(input, TokenEnd::Read, first) && readToken(input, secondEnd, second);
    if (input.failed()) {
        return Reading::Failed;
    }
    return inRange ? Reading::Integers : Reading::TooLarge;
}

/// Parses an argument that isIntegerText accepts; false when its value is beyond the range.
bool parseArgument(std::string_view argument, BigInt& value) {
    assert(isIntegerText(argument));
    IntegerText text;
    for (const char character : argument) {
        if (text.take(character) == IntegerText::Taken::TooLong) {
            return false;
        }
    }
    return parseDecimal(text, value);
}

} // namespace

int runDialogue(Input& input, Output& output, Output& errors, Form form) {
    try {
        Line line;
        line << "Please type two integers:"sv;
        line.end(output);

        BigInt first;
        BigInt second;
        const Reading reading = readIntegers(input, first, second);
        // Nothing more is read: what the input read ahead goes back now, before the lines
        // below, so that the next reader of a file gets it even if a signal ends this run
        // (SIGPIPE, when the reader of the output has gone).
        input.giveBack();
        if (reading == Reading::Failed) {
            return EXIT_READ_ERROR;
        }
        if (reading == Reading::TooLarge) {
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

int runOnIntegers(std::string_view first, std::string_view second, Output& output, Output& errors,
                  Form form) {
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
