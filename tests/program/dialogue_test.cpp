// The dialogue and the command line over string streams: when lines are flushed, where a run
// stops and how much of the input it has consumed, and a seeded sweep of odd inputs against the
// GMP rebuild of the dialogue.
#include "transcript.h"

#include <command_line.h>
#include <dialogue.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace euclid::testing {
namespace {

/// An output buffer that records everything written so far at every flush.
class FlushRecorder : public std::stringbuf {
public:
    std::vector<std::string> flushed;

protected:
    int sync() override {
        flushed.push_back(str());
        return 0;
    }
};

std::string unread(std::istream& input) {
    input.clear();
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

struct Dialogue {
    int status;
    std::string output;
    std::string errors;
};

Dialogue run(std::istream& input) {
    std::ostringstream output;
    std::ostringstream errors;
    const int status = runDialogue(input, output, errors);
    return {status, output.str(), errors.str()};
}

/// A command line over string streams, and what it must write for the input "5 12 tail".
struct Form5And12 {
    const char* label;
    std::vector<std::string_view> arguments;
    std::string expected;
    /// What stays unread of "5 12 tail" after a complete run.
    std::string unread;
};

std::vector<Form5And12> formsOf5And12() {
    return {
        {"the dialogue", {}, referenceTranscript(5, 12), " tail"},
        {"the dialogue, --extended",
         {"--extended"},
         referenceTranscript(5, 12, Form::Extended),
         " tail"},
        {"arguments", {"5", "12"}, referenceLines(5, 12).text, "5 12 tail"},
        {"arguments, -x",
         {"-x", "5", "12"},
         referenceLines(5, 12, Form::Extended).text,
         "5 12 tail"},
    };
}

TEST(Dialogue, FlushesEachLineAsItEnds) {
    for (const Form5And12& form : formsOf5And12()) {
        SCOPED_TRACE(form.label);
        std::istringstream input("5 12 tail");
        FlushRecorder output;
        FlushRecorder errors;
        std::ostream outputStream(&output);
        std::ostream errorStream(&errors);
        ASSERT_EQ(runCommandLine(form.arguments, input, outputStream, errorStream), EXIT_COMPLETE);

        EXPECT_EQ(output.str(), form.expected);
        const auto lines =
            static_cast<std::size_t>(std::count(form.expected.begin(), form.expected.end(), '\n'));
        for (std::size_t line = 1; line <= lines; ++line) {
            const std::string upToLine = firstLines(form.expected, line);
            EXPECT_NE(std::find(output.flushed.begin(), output.flushed.end(), upToLine),
                      output.flushed.end())
                << "no flush after line " << line << ": " << upToLine;
        }
        EXPECT_EQ(errors.str(), "");
        // Integers on the command line leave standard input alone.
        EXPECT_EQ(unread(input), form.unread);
    }
}

TEST(Dialogue, FlushesTheTooLargeLine) {
    std::istringstream input(std::string(MAX_DIGITS + 1, '9') + " 5");
    FlushRecorder output;
    FlushRecorder errors;
    std::ostream outputStream(&output);
    std::ostream errorStream(&errors);
    ASSERT_EQ(runDialogue(input, outputStream, errorStream), EXIT_TOO_LARGE);
    EXPECT_EQ(output.str(), PROMPT_LINE);
    ASSERT_FALSE(errors.flushed.empty());
    EXPECT_EQ(errors.flushed.back(), std::string(TOO_LARGE_MESSAGE) + "\n");
}

TEST(Dialogue, LeavesEverythingAfterTheSecondTokenUnread) {
    std::istringstream input("  12\n8 rest of the line\n-5\n");
    const Dialogue dialogue = run(input);
    EXPECT_EQ(dialogue.status, EXIT_COMPLETE);
    EXPECT_EQ(dialogue.output, referenceTranscript(12, 8));
    EXPECT_EQ(unread(input), " rest of the line\n-5\n");
}

TEST(Dialogue, ParsesTheFirstTokenBeforeReadingTheSecond) {
    // 10^299 - 1 has no more digits than a readable integer, so its token is read whole; its
    // parse overflows, and the run stops before the second token is taken.
    std::istringstream input(std::string(MAX_DIGITS, '9') + "\n5 6\n");
    const Dialogue dialogue = run(input);
    EXPECT_EQ(dialogue.status, EXIT_TOO_LARGE);
    EXPECT_EQ(dialogue.output, PROMPT_LINE);
    EXPECT_EQ(dialogue.errors, std::string(TOO_LARGE_MESSAGE) + "\n");
    EXPECT_EQ(unread(input), "\n5 6\n");
}

struct CutToken {
    const char* label;
    std::string input;
    /// What stays unread: everything after the last character that could change the number.
    std::string unread;
};

TEST(Dialogue, StopsReadingATokenWhereItsNumberIsKnownToBeTooLarge) {
    // At the first significant digit past MAX_DIGITS, or, for a number of MAX_DIGITS digits
    // beyond the range, at the first character after its digits: the rest of the token may
    // be endless.
    const std::string longest(MAX_DIGITS, '7');
    const std::string nines(MAX_DIGITS, '9');
    const CutToken tokens[] = {
        {"first token", longest + "12 5\n", "12 5\n"},
        {"second token", "5 " + longest + "1", "1"},
        {"negative, after leading zeros", "-" + std::string(500, '0') + longest + "0x 3", "0x 3"},
        {"all digits beyond the range, then letters", nines + "abc 5\n", "abc 5\n"},
        {"second token, negative, then a dot", "5 -" + nines + ".25 6", ".25 6"},
    };
    for (const CutToken& token : tokens) {
        SCOPED_TRACE(token.label);
        std::istringstream input(token.input);
        const Dialogue dialogue = run(input);
        EXPECT_EQ(dialogue.status, EXIT_TOO_LARGE);
        EXPECT_EQ(dialogue.output, PROMPT_LINE);
        EXPECT_EQ(dialogue.errors, std::string(TOO_LARGE_MESSAGE) + "\n");
        EXPECT_EQ(unread(input), token.unread);
    }
}

/// An output buffer whose flush number `failingFlush` (counted from 1) fails, as a full disk
/// or a closed pipe makes it fail; it keeps only what the flushes before it delivered.
class FailingOutput : public std::stringbuf {
public:
    explicit FailingOutput(std::size_t failingFlush) : failingFlush_(failingFlush) {}
    std::string delivered;

protected:
    int sync() override {
        if (++flushes_ >= failingFlush_) {
            return -1;
        }
        delivered = str();
        return 0;
    }

private:
    std::size_t failingFlush_;
    std::size_t flushes_ = 0;
};

TEST(Dialogue, StopsAtTheFirstFailedFlush) {
    const std::string text = "5 12 tail";
    for (const Form5And12& form : formsOf5And12()) {
        const std::string& expected = form.expected;
        const auto lines =
            static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n'));
        for (std::size_t failing = 1; failing <= lines; ++failing) {
            SCOPED_TRACE(std::string(form.label) + ": flush " + std::to_string(failing) + " fails");
            std::istringstream input(text);
            FailingOutput output(failing);
            std::ostream outputStream(&output);
            std::ostringstream errors;
            EXPECT_EQ(runCommandLine(form.arguments, input, outputStream, errors),
                      EXIT_WRITE_ERROR);
            EXPECT_EQ(output.delivered, firstLines(expected, failing - 1));
            // The caller, who knows the device, says why.
            EXPECT_EQ(errors.str(), "");
            // A failed prompt stops the run before it reads anything.
            EXPECT_EQ(unread(input), failing == 1 ? text : form.unread);
        }
    }
}

TEST(Dialogue, HelpAndVersionReportAFailedFlush) {
    for (const std::string_view option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        std::istringstream input;
        FailingOutput output(1);
        std::ostream outputStream(&output);
        std::ostringstream errors;
        const std::string_view arguments[] = {option};
        EXPECT_EQ(runCommandLine(arguments, input, outputStream, errors), EXIT_WRITE_ERROR);
        EXPECT_EQ(errors.str(), "");
    }
}

TEST(Dialogue, ReadsAFailedInputStreamAsNoTokens) {
    std::istringstream input("12 8\n");
    input.setstate(std::ios::failbit);
    const Dialogue dialogue = run(input);
    EXPECT_EQ(dialogue.status, EXIT_COMPLETE);
    EXPECT_EQ(dialogue.output, referenceTranscript(0, 0));
    EXPECT_EQ(dialogue.errors, "");
}

/// An input buffer over a text that tells no position, as a pipe or a terminal tells none:
/// what is read ahead of it cannot go back.
class UnseekableInput : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;

protected:
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override {
        return pos_type(off_type(-1));
    }
};

TEST(Dialogue, ReadsTheSecondTokenOnlyUntilItsValueIsDecidedWhereNothingGoesBack) {
    // A stream that can give back is read to the end of the second token, so that the next
    // reader of a file starts after it; one that cannot is read no further than the first
    // character after the number, since the rest of the token may be endless. The first
    // token is read to its end either way: the second begins after it.
    struct SecondToken {
        const char* label;
        std::string input;
        std::string unreadWhereNothingGoesBack;
        std::string unreadWhereItGoesBack;
    };
    const SecondToken tokens[] = {
        {"letters after the digits", "12x 8abc tail", "abc tail", " tail"},
        {"a second sign", "12 -8-9 tail", "-9 tail", " tail"},
        {"a sign after leading zeros", "12 007-1", "-1", ""},
        {"no digits", "12 abc", "abc", ""},
        {"a sign alone", "12 -.", ".", ""},
        {"whitespace after the digits", "12 8\n", "\n", "\n"},
    };
    for (const SecondToken& token : tokens) {
        SCOPED_TRACE(token.label);
        UnseekableInput buffer(token.input);
        std::istream pipe(&buffer);
        std::istringstream file(token.input);
        for (std::istream* input : {&pipe, static_cast<std::istream*>(&file)}) {
            const Dialogue dialogue = run(*input);
            EXPECT_EQ(dialogue.status, EXIT_COMPLETE);
            EXPECT_EQ(dialogue.output, referenceRun(token.input));
            EXPECT_EQ(dialogue.errors, "");
        }
        EXPECT_EQ(unread(pipe), token.unreadWhereNothingGoesBack);
        EXPECT_EQ(unread(file), token.unreadWhereItGoesBack);
    }
}

/// An input buffer whose reads fail after `text`, as a read error does.
class FailingInput : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;

protected:
    int_type underflow() override {
        const int_type next = std::stringbuf::underflow();
        if (traits_type::eq_int_type(next, traits_type::eof())) {
            throw std::runtime_error("read error");
        }
        return next;
    }
};

TEST(Dialogue, WritesNothingAfterThePromptWhenTheInputFails) {
    // The failure may come before the first token, in it, between the tokens or in the second;
    // the caller, who knows the device, says why.
    for (const char* text : {"", "  ", "12", "12 ", "12 8"}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        FailingInput buffer(text);
        std::istream input(&buffer);
        const Dialogue dialogue = run(input);
        EXPECT_EQ(dialogue.status, EXIT_READ_ERROR);
        EXPECT_EQ(dialogue.output, PROMPT_LINE);
        EXPECT_EQ(dialogue.errors, "");
        EXPECT_TRUE(input.bad());
    }
    std::istringstream bad("12 8\n");
    bad.setstate(std::ios::badbit);
    const Dialogue dialogue = run(bad);
    EXPECT_EQ(dialogue.status, EXIT_READ_ERROR);
    EXPECT_EQ(dialogue.output, PROMPT_LINE);
}

/// Inputs built from pieces that sit on the edges of the token rules: signs in odd places,
/// letters (digits in other radices), bytes above 127, every kind of whitespace.
std::string randomInput(std::mt19937_64& engine) {
    const auto pick = [&engine](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
    };
    static const char* const whitespace[] = {" ", "\t", "\n", "\r\n", "\v", "\f", "  \n\t "};
    static const char* const fragments[] = {
        "-",  "+",        "0",    "000", "a",   "Z",          ".",
        "9a", "\xC3\xA9", "\x80", "-0",  "1-2", "4294967296", "18446744073709551616"};
    std::string input;
    const std::size_t tokens = pick(5);
    for (std::size_t token = 0; token < tokens; ++token) {
        if (pick(2) == 0 || token == 0) {
            input += whitespace[pick(std::size(whitespace))];
        }
        const std::size_t pieces = 1 + pick(3);
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            if (pick(2) == 0) {
                std::string digits(1 + pick(40), '0');
                for (char& digit : digits) {
                    digit = static_cast<char>('0' + pick(10));
                }
                input += digits;
            } else {
                input += fragments[pick(std::size(fragments))];
            }
        }
        input += whitespace[pick(std::size(whitespace))];
    }
    if (pick(2) == 0 && !input.empty()) {
        input.pop_back(); // no final whitespace
    }
    return input;
}

TEST(Dialogue, MatchesTheReferenceOnOddInputs) {
    std::mt19937_64 engine(20261222);
    for (int i = 0; i < 400; ++i) {
        const std::string text = randomInput(engine);
        SCOPED_TRACE(::testing::PrintToString(text));
        for (const Form form : {Form::Plain, Form::Extended}) {
            std::istringstream input(text);
            std::ostringstream output;
            std::ostringstream errors;
            ASSERT_EQ(runDialogue(input, output, errors, form), EXIT_COMPLETE);
            ASSERT_EQ(output.str(), referenceRun(text, form));
            ASSERT_EQ(errors.str(), "");
        }
    }
}

} // namespace
} // namespace euclid::testing
