// The program's arithmetic over the whole range: every run, from standard input and from the
// command line, with and without --extended, gives the reference's lines without a single
// fault raised inside the library. Each call is given to the layer whose rules admit its
// values before it is made, so no capacity overflow is met and caught on the way, not even
// where the word-exact layer's parse, division and text end: 2^991 + 1, divisors of 990 and
// 991 bits, -2^1023.
#include "transcript.h"

#include <command_line.h>
#include <dialogue.h>

#include <bigint/bigint.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace euclid::testing {
namespace {

/// Faults seen by the handler since the fixture installed it.
int faults = 0;

// Counting is enough here: a fault that the program catches and recovers from can leave its output
// right, so a comparison of the lines alone would not show it.
void countFault(bigint::Fault) {
    ++faults;
}

// Puts the counting handler in place around each test and hands the earlier one back afterwards.
// The tests must call the program inside this process, because a handler set here has no effect in
// a child process.
class ProgramArithmetic : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is shared by the whole file, so it starts again from zero before the handler
        // can count for this test.
        faults = 0;
        // The call hands back the handler it replaces, which TearDown needs to undo the change.
        previous_ = bigint::setFaultHandler(countFault);
    }
    void TearDown() override { bigint::setFaultHandler(previous_); }

private:
    bigint::FaultHandler previous_ = nullptr;
};

// What one run leaves behind. The expected result has the same shape, so status, output and errors
// are compared one by one.
struct Outcome {
    int status;
    std::string output;
    std::string errors;
};

// Runs the command line in this process, with string streams in place of the standard ones, so
// that countFault sees what happens inside. The arguments are views: the strings behind them must
// live until the call returns.
Outcome runCommandLineOn(const std::vector<std::string_view>& arguments, const std::string& text) {
    std::istringstream input(text);
    std::ostringstream output;
    std::ostringstream errors;
    const int status = runCommandLine(arguments, input, output, errors);
    return {status, output.str(), errors.str()};
}

// The integers are GMP values, so a pair can be built and its reference worked out without the
// library under test.
struct EdgePair {
    const char* label;
    mpz_class first;
    mpz_class second;
};

// Pairs chosen to sit on both sides of each limit, such as 2^991 + 1 and 2^991 + 2, or divisors of
// 990 and 991 bits. The label names the pair in a failure.
std::vector<EdgePair> edgePairs() {
    const mpz_class low = mostNegative();
    const mpz_class high = largest();
    const mpz_class readable = power(2, 991) + 1; // the largest magnitude setText reads
    // Consecutive Fibonacci numbers give the quotient 1 at nearly every step, so they make the
    // longest runs for their size.
    const auto [fibonacci, previous] = fibonacciBelow(high);
    return {
        {"the ends of the range", low, high},
        {"the top and one below it", high, high - 1},
        {"the bottom and one above it", low, low + 1},
        {"the bottom divided by 1", low, 1},
        {"the bottom divided by -2", low, -2},
        {"the bottom by 3 and back", 3, low},
        {"the bottom against itself", low, low},
        {"2^991 + 1", readable, 3},
        {"2^991 + 2", readable + 1, 3},
        {"-(2^991 + 1)", 7, -readable},
        {"-(2^991 + 2)", -(readable + 1), 7},
        {"10^300 and -(10^307 + 1), whose last 18 digits are mostly zeros", power(10, 300),
         -(power(10, 307) + 1)},
        {"a divisor of 990 bits", high, power(2, 990) - 1},
        {"a divisor of 991 bits, 2^990", high, power(2, 990)},
        {"a divisor of 991 bits, 2^991 - 1", high, power(2, 991) - 1},
        {"-2^990 divides the top", high, -power(2, 990)},
        {"-(2^990 + 1) divides the bottom's neighbour", low + 1, -power(2, 990) - 1},
        {"-(2^990 - 1) divides the top", high, -power(2, 990) + 1},
        {"the top by a small divisor of the other sign", high, -3},
        {"near the bottom by a small divisor of the other sign", low + 1, 7},
        {"consecutive Fibonacci numbers below 2^1023", fibonacci, previous},
        {"consecutive Fibonacci numbers, both negative", -fibonacci, -previous},
        // The three pairs that reach -2^1023 / -1.
        {"the bottom by -1", low, -1},
        {"-1 and the bottom", -1, low},
        {"the top and the bottom", high, low},
    };
}

TEST_F(ProgramArithmetic, RunsTheEdgesOfTheRangeWithoutAFault) {
    for (const EdgePair& pair : edgePairs()) {
        SCOPED_TRACE(pair.label);
        // Named strings, because the argument list below holds only views into them.
        const std::string first = pair.first.get_str();
        const std::string second = pair.second.get_str();
        for (const Form form : {Form::Plain, Form::Extended}) {
            const ReferenceLines lines = referenceLines(pair.first, pair.second, form);
            // A run that cannot be finished still has output to compare: the lines of the steps
            // before the quotient that is too large.
            const Outcome expected{lines.complete ? EXIT_COMPLETE : EXIT_TOO_LARGE, lines.text,
                                   lines.complete ? ""
                                                  : std::string(QUOTIENT_TOO_LARGE_MESSAGE) + "\n"};
            std::vector<std::string_view> options;
            if (form == Form::Extended) {
                options.push_back("--extended");
            }
            std::vector<std::string_view> arguments = options;
            arguments.push_back("--");
            arguments.push_back(first);
            arguments.push_back(second);

            // With options alone there are no integers among the arguments, so they are read from
            // the input and the prompt line comes first.
            const Outcome fromInput = runCommandLineOn(options, first + " " + second + "\n");
            EXPECT_EQ(fromInput.status, expected.status);
            EXPECT_EQ(fromInput.output, PROMPT_LINE + expected.output);
            EXPECT_EQ(fromInput.errors, expected.errors);
            // The same integers as arguments, with an empty input: the lines are the same but no
            // prompt precedes them.
            const Outcome fromArguments = runCommandLineOn(arguments, "");
            EXPECT_EQ(fromArguments.status, expected.status);
            EXPECT_EQ(fromArguments.output, expected.output);
            EXPECT_EQ(fromArguments.errors, expected.errors);
        }
        // The count is not reset between pairs, so after one fault every later pair fails here
        // too. The first label reported is the one to look at.
        EXPECT_EQ(faults, 0);
    }
}

TEST_F(ProgramArithmetic, FindsIntegersBeyondTheRangeWithoutAFault) {
    // This is 2^1023, one more than the largest value, because the range reaches one further below
    // zero than above it.
    const mpz_class beyond = -mostNegative();
    for (const std::string& text :
         {beyond.get_str(), mpz_class(mostNegative() - 1).get_str(), std::string(308, '9'),
          "-" + std::string(308, '9'), std::string(309, '1')}) {
        // The first 12 characters are enough to tell the texts apart from one another by eye
        // without printing 300 digits.
        SCOPED_TRACE(text.substr(0, 12));
        // The integer beyond the range comes second, after a good one, and still no line may
        // follow the prompt.
        const Outcome fromInput = runCommandLineOn({}, "5 " + text + "\n");
        EXPECT_EQ(fromInput.status, EXIT_TOO_LARGE);
        EXPECT_EQ(fromInput.output, PROMPT_LINE);
        EXPECT_EQ(fromInput.errors, std::string(TOO_LARGE_MESSAGE) + "\n");
        // Here it comes first, and "--" keeps the texts with a minus sign from being taken for
        // options.
        const Outcome fromArguments = runCommandLineOn({"--", text, "5"}, "");
        EXPECT_EQ(fromArguments.status, EXIT_TOO_LARGE);
        EXPECT_EQ(fromArguments.errors, std::string(TOO_LARGE_MESSAGE) + "\n");
        EXPECT_EQ(faults, 0);
    }
}

} // namespace
} // namespace euclid::testing
