// euclid's command line, run as a process: the integers from the arguments and from standard
// input, with and without --extended, over the whole range, byte for byte against the GMP
// rebuild of the run; the run that cannot be finished; --help, --version and every usage error.
#include "process.h"
#include "run_checks.h"
#include "transcript.h"

#include <command_line.h>
#include <dialogue.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace euclid::testing {
namespace {

/// The two ways of giving the integers, each with and without --extended.
struct Way {
    const char* label;
    // Also decides whether the prompt line is expected, see expectedOutput.
    bool fromArguments;
    Form form;
};

// Each pair is run in all four ways, so that both sources of integers and both forms meet the same
// values.
constexpr Way WAYS[] = {
    {"standard input", false, Form::Plain},
    {"standard input, --extended", false, Form::Extended},
    {"arguments", true, Form::Plain},
    {"arguments, --extended", true, Form::Extended},
};

// Starts the program once for the pair in the given way. The integers travel as decimal text made
// by GMP, so the library under test has no part in preparing them.
RunResult runWay(const Way& way, const mpz_class& first, const mpz_class& second) {
    std::vector<std::string> arguments;
    if (way.form == Form::Extended) {
        // The short spelling goes with arguments and the long one with standard input, so both are
        // exercised without doubling the number of runs.
        arguments.push_back(way.fromArguments ? "-x" : "--extended");
    }
    if (way.fromArguments) {
        arguments.push_back(first.get_str());
        arguments.push_back(second.get_str());
        // Standard input is left empty: the integers are all in the arguments.
        return runEuclid("", arguments);
    }
    return runEuclid(first.get_str() + "\n" + second.get_str() + "\n", arguments);
}

/// The lines that `way` writes for a run whose lines from the header on are `lines`.
std::string expectedOutput(const Way& way, const std::string& lines) {
    // The prompt belongs only to runs that read the integers from standard input.
    return way.fromArguments ? lines : PROMPT_LINE + lines;
}

// The label is a string and not a literal because wholeRangePairs puts some of them together from
// signs and digit counts.
struct Pair {
    std::string label;
    mpz_class first;
    mpz_class second;
};

/// Pairs across the whole range: every sign combination, zeros, integers of 300 to 308 digits,
/// the ends of the range, and the longest runs there are.
std::vector<Pair> wholeRangePairs() {
    // The seed is fixed, so every run of the test draws the same integers and a failure can be
    // repeated.
    gmp_randclass random(gmp_randinit_mt);
    random.seed(20261222);
    const mpz_class low = mostNegative();
    const mpz_class high = largest();
    // A factor of 61 digits shared by a and b, so that their greatest common divisor is large too
    // and the run does not simply end at 1.
    const mpz_class factor = power(10, 60) + random.get_z_range(power(10, 60));
    // This lies between 10^160 and 4 * 10^160, while b stays below 4 * 10^150. So a is larger
    // whatever is drawn, and the labels "larger first" and "smaller first" hold.
    const mpz_class a = factor * (power(10, 100) + random.get_z_range(power(10, 100)));
    const mpz_class b = factor * (power(10, 90) + random.get_z_range(power(10, 90)));

    std::vector<Pair> pairs = {
        {"252 and 105", 252, 105},
        {"5 and 12", 5, 12},
    };
    // Four sign combinations with three pairs each. Under floor division a change of sign changes
    // quotients and remainders, not just the signs in the lines: 12 and 8 start with the quotient
    // 1, -12 and 8 with -2.
    for (const int firstSign : {1, -1}) {
        for (const int secondSign : {1, -1}) {
            const std::string signs =
                std::string(firstSign < 0 ? "-" : "+") + (secondSign < 0 ? "-" : "+");
            pairs.push_back({"signs " + signs + ", larger first", firstSign * a, secondSign * b});
            pairs.push_back({"signs " + signs + ", smaller first", firstSign * b, secondSign * a});
            pairs.push_back({"signs " + signs + ", small", firstSign * 12, secondSign * 8});
        }
    }
    const std::vector<Pair> zeros = {
        {"0 and 0", 0, 0},
        {"0 and -7", 0, -7},
        {"-7 and 0", -7, 0},
        {"0 and 2^1023 - 1", 0, high},
        {"2^1023 - 1 and 0", high, 0},
        {"-2^1023 and 0", low, 0},
        {"0 and -2^1023", 0, low},
    };
    pairs.insert(pairs.end(), zeros.begin(), zeros.end());
    for (const unsigned long digits : {300UL, 303UL, 305UL, 307UL, 308UL}) {
        // 308-digit integers lie between 10^307 and 2^1023 - 1.
        const mpz_class bottom = power(10, digits - 1);
        // get_z_range(n) draws from 0 to n - 1, so for 300 digits x runs from 10^299 to 10^300 -
        // 1. With 308 digits that span would pass the end of the range, so it is cut at 2^1023 -
        // 1. Both branches are turned into mpz_class because GMP's expressions have types of their
        // own, and the conditional needs one common type.
        const mpz_class span = digits == 308 ? mpz_class(high - bottom) : mpz_class(9 * bottom);
        const mpz_class x = bottom + random.get_z_range(span);
        const mpz_class y = bottom + random.get_z_range(span);
        const std::string size = std::to_string(digits) + " digits";
        pairs.push_back({size, x, y});
        pairs.push_back({size + ", negative second", x, -y});
        // A long integer against a tiny one: the first quotient has nearly as many digits as the
        // dividend, and the run is short.
        pairs.push_back({size + " and 3 digits, negative first", -x, 999});
    }
    const std::vector<Pair> ends = {
        {"2^1023 - 1 and 2^1023 - 2", high, high - 1},
        {"-2^1023 and 2^1023 - 1", low, high},
        {"-2^1023 and -(2^1023 - 1)", low, low + 1},
        {"-2^1023 and itself", low, low},
        {"-2^1023 and 1", low, 1},
        {"-2^1023 and 3", low, 3},
        {"-2^1023 and -3", low, -3},
        {"3 and -2^1023", 3, low},
        // The pair of the final zero remainder would be (2^1023, 1), beyond the range.
        {"1 and -2^1023", 1, low},
        {"-1 and 2^1023 - 1", -1, high},
        {"2^1023 - 1 and -1", high, -1},
    };
    pairs.insert(pairs.end(), ends.begin(), ends.end());
    // Unlike the random pairs, these shrink as slowly as possible, which gives the longest
    // transcripts in the table.
    const auto [fibonacci, previous] = fibonacciBelow(power(2, 1023));
    pairs.push_back({"Fibonacci pair below 2^1023", fibonacci, previous});
    pairs.push_back({"Fibonacci pair below 2^1023, negative first", -fibonacci, previous});
    pairs.push_back(
        {"Fibonacci pair below 2^1023, smaller first, negative second", previous, -fibonacci});
    return pairs;
}

// The reference is worked out once for each form of a pair and then compared with both ways of
// giving the integers, since only the prompt differs between them.
TEST(EuclidCommandLine, RunsEveryPairOfTheRangeEachWay) {
    for (const Pair& pair : wholeRangePairs()) {
        const ReferenceLines plain = referenceLines(pair.first, pair.second);
        const ReferenceLines extended = referenceLines(pair.first, pair.second, Form::Extended);
        // Pairs that reach -2^1023 / -1 do not belong in this table.
        // StopsAtTheOneStepWhoseQuotientIsBeyondTheRange has them.
        ASSERT_TRUE(plain.complete) << pair.label;
        for (const Way& way : WAYS) {
            SCOPED_TRACE(pair.label + ", " + way.label);
            const RunResult run = runWay(way, pair.first, pair.second);
            // When the program did not exit by itself, status holds a signal number, so comparing
            // it with an exit status would mean nothing.
            ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.errors;
            EXPECT_EQ(run.status, EXIT_COMPLETE);
            EXPECT_EQ(run.errors, "");
            const bool identity = way.form == Form::Extended;
            EXPECT_TRUE(
                sameText(run.output, expectedOutput(way, identity ? extended.text : plain.text)));
            // Beside matching the reference's text, the identity that the program wrote is tested
            // for being true.
            if (identity) {
                EXPECT_TRUE(identityHolds(run.output));
            }
        }
    }
}

// These lines are written out by hand and do not come from the reference, so a mistake shared by
// the program and its reference would show here.
TEST(EuclidCommandLine, WritesTheIdentityOfTheWorkedRuns) {
    struct WorkedIdentity {
        const char* first;
        const char* second;
        const char* identity;
    };
    // The divisor's sign follows from floor division. For 12 and -8, 12 = -2 * -8 + -4 and then -8
    // = 2 * -4 + 0, so the last divisor is -4, and 1 * 12 + 2 * -8 = -4. For 252 and 105, -2 * 252
    // + 5 * 105 = -504 + 525 = 21.
    const WorkedIdentity runs[] = {
        {"252", "105", "Bezout's identity: 21 = -2 * 252 + 5 * 105"},
        {"12", "8", "Bezout's identity: 4 = 1 * 12 + -1 * 8"},
        {"5", "12", "Bezout's identity: 1 = 5 * 5 + -2 * 12"},
        {"-12", "8", "Bezout's identity: 4 = 1 * -12 + 2 * 8"},
        {"12", "-8", "Bezout's identity: -4 = 1 * 12 + 2 * -8"},
        {"-12", "-8", "Bezout's identity: -4 = 1 * -12 + -1 * -8"},
        {"0", "5", "Bezout's identity: 5 = 0 * 0 + 1 * 5"},
        {"7", "0", "Bezout's identity: 7 = 1 * 7 + 0 * 0"},
        {"0", "0", "Bezout's identity: 0 = 1 * 0 + 0 * 0"},
    };
    for (const WorkedIdentity& run : runs) {
        SCOPED_TRACE(std::string(run.first) + " " + run.second);
        const RunResult result = runEuclid("", {"--extended", run.first, run.second});
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, EXIT_COMPLETE);
        const std::string last = std::string(run.identity) + "\n";
        // Without this check a shorter output would make the unsigned subtraction below wrap
        // round, and substr would throw.
        ASSERT_GE(result.output.size(), last.size());
        // Only the end of the output is compared: the identity must be its last line, with nothing
        // after it.
        EXPECT_EQ(result.output.substr(result.output.size() - last.size()), last);
    }
}

TEST(EuclidCommandLine, StopsAtTheOneStepWhoseQuotientIsBeyondTheRange) {
    // -2^1023 / -1 = 2^1023: the three pairs that reach it write the steps before it, then one
    // line on standard error.
    const Pair pairs[] = {
        {"-2^1023 and -1", mostNegative(), -1},
        {"-1 and -2^1023", -1, mostNegative()},
        {"2^1023 - 1 and -2^1023", largest(), mostNegative()},
    };
    // The second and third pairs reach the step later. For -1 and -2^1023 the first quotient is 0
    // with remainder -1. For 2^1023 - 1 and -2^1023 it is -1, again with remainder -1. In both
    // cases -2^1023 / -1 comes next.
    for (const Pair& pair : pairs) {
        // The plain form serves all four ways: the run stops before the identity would be written,
        // so --extended adds nothing to it.
        const ReferenceLines lines = referenceLines(pair.first, pair.second);
        // Guards the table: a pair that can be finished would not test the stop.
        ASSERT_FALSE(lines.complete);
        for (const Way& way : WAYS) {
            SCOPED_TRACE(pair.label + ", " + way.label);
            const RunResult run = runWay(way, pair.first, pair.second);
            ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.errors;
            EXPECT_EQ(run.status, EXIT_TOO_LARGE);
            EXPECT_EQ(run.errors, std::string(QUOTIENT_TOO_LARGE_MESSAGE) + "\n");
            // The steps before the stop must be on standard output, complete and unchanged.
            EXPECT_TRUE(sameText(run.output, expectedOutput(way, lines.text)));
        }
    }
}

// The arguments as typed, beside the values they must be read as. These differ in spelling, as
// "-0003" does from -3.
struct ArgumentRun {
    const char* label;
    std::vector<std::string> arguments;
    mpz_class first;
    mpz_class second;
    Form form;
};

// Covers where options end and integers begin, and spellings that are longer than the value needs.
TEST(EuclidCommandLine, ReadsIntegerArgumentsAsTheDialogueReadsIntegers) {
    // Together with the 308 digits of the largest value this makes an argument of over 1300
    // digits, so leading zeros must not count towards the limit on size.
    const std::string zeros(1000, '0');
    const std::string high = largest().get_str();
    const ArgumentRun runs[] = {
        {"leading zeros", {"007", "-0003"}, 7, -3, Form::Plain},
        {"negative zero", {"-0", "5"}, 0, 5, Form::Plain},
        {"a negative integer is not an option", {"-12", "-8"}, -12, -8, Form::Plain},
        {"-- before a negative integer", {"--", "-12", "8"}, -12, 8, Form::Plain},
        {"--extended, then --", {"--extended", "--", "-12", "8"}, -12, 8, Form::Extended},
        {"-x twice", {"-x", "-x", "12", "8"}, 12, 8, Form::Extended},
        {"1000 leading zeros before 2^1023 - 1",
         {"-" + zeros + high, zeros + "1"},
         -largest(),
         1,
         Form::Plain},
    };
    for (const ArgumentRun& run : runs) {
        SCOPED_TRACE(run.label);
        // Standard input offers two other integers. If the program read them in spite of its
        // arguments, the lines would show 99 and 77.
        const RunResult result = runEuclid("99 77\n", run.arguments);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, EXIT_COMPLETE);
        EXPECT_EQ(result.errors, "");
        // No prompt is expected, because the integers are given as arguments.
        EXPECT_TRUE(sameText(result.output, referenceLines(run.first, run.second, run.form).text));
    }
}

// Both arguments have to be checked before the first line is written, which is why some of the
// runs put the integer beyond the range second, after a good one.
TEST(EuclidCommandLine, StopsBeforeAnythingWhenAnArgumentIsBeyondTheRange) {
    struct TooLarge {
        const char* label;
        std::vector<std::string> arguments;
    };
    const TooLarge runs[] = {
        {"2^1023", {mpz_class(-mostNegative()).get_str(), "5"}},
        {"-(2^1023 + 1) second", {"-x", "5", mpz_class(mostNegative() - 1).get_str()}},
        {"309 digits", {std::string(309, '1'), "5"}},
        {"5000 digits second", {"5", "-" + std::string(5000, '9')}},
    };
    for (const TooLarge& run : runs) {
        SCOPED_TRACE(run.label);
        const RunResult result = runEuclid("", run.arguments);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, EXIT_TOO_LARGE);
        EXPECT_EQ(result.errors, std::string(TOO_LARGE_MESSAGE) + "\n");
        // Not even a prompt appears here, unlike a run that meets such an integer on standard
        // input.
        EXPECT_EQ(result.output, "");
    }
}

// problem is only the part of the message that varies. The test adds the program's name before it
// and the hint about --help after it.
struct UsageError {
    std::vector<std::string> arguments;
    const char* problem;
};

// The table also fixes the order of the rules. An option is looked for only before the first
// integer and before "--"; after that every word must be an integer. So "12 8 -x" is told that
// options come first, while "-- -x 12" is told only that '-x' is not an integer. Options and the
// first "--" are not counted as integers.
TEST(EuclidCommandLine, SaysWhatIsWrongWithACommandLineAndExitsWithStatus2) {
    const UsageError errors[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-q", "12", "8"}, "unknown option '-q'"},
        {{"-x", "--extend", "12", "8"}, "unknown option '--extend'"},
        {{"-xh"}, "unknown option '-xh'"},
        {{"--extended=yes", "12", "8"}, "unknown option '--extended=yes'"},
        {{"12"}, "1 integer given: give two, or none to type them"},
        {{"-x", "--", "-12"}, "1 integer given: give two, or none to type them"},
        {{"1", "2", "3"}, "3 integers given: give two, or none to type them"},
        // Either side of the few words that main keeps on the stack.
        {{"1", "2", "3", "4", "5", "6", "7", "8"},
         "8 integers given: give two, or none to type them"},
        {{"-x", "1", "2", "3", "4", "5", "6", "7", "8"},
         "8 integers given: give two, or none to type them"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         "10 integers given: give two, or none to type them"},
        {{"12abc", "8"}, "'12abc' is not an integer"},
        {{"12", "+8"}, "'+8' is not an integer"},
        {{"12", ""}, "'' is not an integer"},
        {{"-", "8"}, "'-' is not an integer"},
        {{"1.5", "2"}, "'1.5' is not an integer"},
        {{"12", " 8"}, "' 8' is not an integer"},
        {{"0x10", "2"}, "'0x10' is not an integer"},
        {{"12", "8", "-x"}, "'-x' is not an integer: options come before the integers"},
        {{"12", "--help"}, "'--help' is not an integer: options come before the integers"},
        {{"--", "-x", "12"}, "'-x' is not an integer"},
        {{"--", "--", "12"}, "'--' is not an integer"},
        // Control characters and backslashes are shown escaped: the line stays one line.
        {{"1\n2", "3"}, "'1\\x0A2' is not an integer"},
        {{"\x1B[2J", "3"}, "'\\x1B[2J' is not an integer"},
        {{"--a\\b\t"}, "unknown option '--a\\\\b\\x09'"},
        // C1 controls (U+0080 to U+009F) byte by byte, as are bytes that are not valid UTF-8;
        // every other character as it is. (An octal escape ends after three digits.)
        {{"\302\2332J", "1"}, "'\\xC2\\x9B2J' is not an integer"},
        {{"\xC2\x80\xC2\x9F\x7F", "1"}, "'\\xC2\\x80\\xC2\\x9F\\x7F' is not an integer"},
        {{"\2332J", "1"}, "'\\x9B2J' is not an integer"},
        {{"caf\xC3\xA9", "1"}, "'caf\xC3\xA9' is not an integer"},
        {{"\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80", "1"},
         "'\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80' is not an integer"},
        {{"\xC0\xAF\xE0\x80\xAF", "1"}, "'\\xC0\\xAF\\xE0\\x80\\xAF' is not an integer"},
        {{"\xED\xA0\x80", "1"}, "'\\xED\\xA0\\x80' is not an integer"},
        {{"\xF4\x90\x80\x80\xF5", "1"}, "'\\xF4\\x90\\x80\\x80\\xF5' is not an integer"},
        {{"\342\2021", "1"}, "'\\xE2\\x821' is not an integer"},
        {{"--\xC3"}, "unknown option '--\\xC3'"},
    };
    for (const UsageError& error : errors) {
        // Prints the arguments in quoted form, since some are empty or hold control characters.
        SCOPED_TRACE(::testing::PrintToString(error.arguments));
        // Standard input holds two good integers, so a program that fell back on it after a bad
        // command line would write a transcript and be found out.
        const RunResult run = runEuclid("12 8\n", error.arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, EXIT_USAGE);
        EXPECT_EQ(run.errors, "euclid: " + std::string(error.problem) + "\nTry 'euclid --help'.\n");
        EXPECT_EQ(run.output, "");
    }
}

TEST(EuclidCommandLine, HelpAndTheReadmeShowOneSynopsis) {
    // The README's first block under "Using euclid" is the synopsis; --help opens with the same
    // lines after "Usage: " and its indent.
    std::ifstream readme(EUCLID_README);
    std::string line;
    // The body is empty on purpose: the loop only moves on to the heading. If the heading is not
    // there, the file is read to its end, the two loops after it stop at once, and the assertion
    // below reports the empty synopsis.
    while (std::getline(readme, line) && line != "## Using euclid") {
    }
    // Skips to the opening fence, which must be a bare one, as the whole line is compared.
    while (std::getline(readme, line) && line != "```") {
    }
    std::string synopsis;
    while (std::getline(readme, line) && line != "```") {
        // The indent is seven blanks, as wide as "Usage: ", so further lines of the synopsis stand
        // under the first.
        synopsis += (synopsis.empty() ? "Usage: " : "       ") + line + "\n";
    }
    ASSERT_FALSE(synopsis.empty()) << "no synopsis in " << EUCLID_README;
    const RunResult help = runEuclid("", {"--help"});
    // Only the beginning of the help is compared; what follows the synopsis is free to differ from
    // the README.
    EXPECT_EQ(help.output.substr(0, synopsis.size()), synopsis);
}

// The example in the help is taken apart into a command and its output, and the command is then
// run, so the help cannot show lines that the program no longer writes.
TEST(EuclidCommandLine, HelpDescribesTheCommandLineAndItsExampleIsARealRun) {
    const RunResult help = runEuclid("", {"--help"});
    ASSERT_TRUE(help.exited);
    EXPECT_EQ(help.status, EXIT_COMPLETE);
    EXPECT_EQ(help.errors, "");
    const std::string& text = help.output;
    // With the position 0, rfind can match only at the very beginning, so this tests what the text
    // starts with.
    EXPECT_EQ(text.rfind("Usage: euclid [-x | --extended] [--] [A B]\n", 0), 0U) << text;
    for (const char* named : {"-x, --extended", "-h, --help", "--version", "--", "Exit status",
                              "2^1023 - 1", "Bezout's identity"}) {
        EXPECT_NE(text.find(named), std::string::npos) << named;
    }
    // The example: a command line after "  $ euclid ", then its output, indented by two blanks.
    const std::string prompt = "\n  $ euclid ";
    const std::size_t exampleAt = text.find(prompt);
    ASSERT_NE(exampleAt, std::string::npos) << text;
    // The prompt itself begins with a line break at exampleAt, so the search for the end of the
    // command line starts one character later.
    const std::size_t commandEnd = text.find('\n', exampleAt + 1);
    std::vector<std::string> arguments;
    std::istringstream words(
        text.substr(exampleAt + prompt.size(), commandEnd - exampleAt - prompt.size()));
    // The words are split at blanks as a shell would split plain ones. An argument in quotes would
    // not survive this, so the example must do without.
    for (std::string word; words >> word;) {
        arguments.push_back(word);
    }
    std::string shown;
    // Goes through the lines after the command up to the end of the text, taking off the indent
    // and keeping each line break.
    for (std::size_t at = commandEnd + 1; at < text.size();) {
        const std::size_t end = text.find('\n', at) + 1;
        // Every line down to the end must be indented, so nothing can be added to the help after
        // the example without changing this loop.
        ASSERT_EQ(text.compare(at, 2, "  "), 0) << "the example ends the help";
        shown += text.substr(at + 2, end - at - 2);
        at = end;
    }
    const RunResult example = runEuclid("", arguments);
    EXPECT_EQ(example.status, EXIT_COMPLETE);
    EXPECT_EQ(example.output, shown);

    // -h is --help, and help is written as soon as it is met, whatever follows.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-h"}, {"-x", "--help", "12"}, {"--help", "--frobnicate"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const RunResult same = runEuclid("", arguments);
        EXPECT_EQ(same.status, EXIT_COMPLETE);
        // The bad option in "--help --frobnicate" and the single integer in "-x --help 12" cause
        // no usage error, because neither is judged once help is met.
        EXPECT_EQ(same.output, text);
        EXPECT_EQ(same.errors, "");
    }
}

// As with help, whatever follows --version is left alone: with 12 and 8 after it no transcript is
// written.
TEST(EuclidCommandLine, VersionIsTheProjectsVersion) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {"--version", "12", "8"}}) {
        const RunResult run = runEuclid("", arguments);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, EXIT_COMPLETE);
        EXPECT_EQ(run.errors, "");
        // EUCLID_VERSION has to be a string literal, since it is joined to its neighbours at
        // compile time.
        EXPECT_EQ(run.output, "euclid " EUCLID_VERSION "\n");
    }
}

} // namespace
} // namespace euclid::testing
