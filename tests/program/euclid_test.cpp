// End-to-end runs of the built euclid: given standard input, the exact bytes on standard
// output, standard error and the exit status. Short transcripts are spelled out; long ones
// come from the GMP rebuild of the dialogue in transcript.h.
#include "process.h"
#include "run_checks.h"
#include "transcript.h"

#include <dialogue.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

namespace euclid::testing {
namespace {

/// A run that must complete: status 0, nothing on standard error, exactly `expected` written.
void expectCompleteRun(const std::string& input, const std::string& expected) {
    const RunResult run = runEuclid(input);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.errors;
    EXPECT_EQ(run.status, EXIT_COMPLETE);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(sameText(run.output, expected));
}

TEST(EuclidProgram, WritesTheRunOf12And8ByteForByte) {
    expectCompleteRun("12 8\n", "Please type two integers:\n"
                                "Finding the greatest common denominator of 12 and 8 using "
                                "Euclid's algorithm...\n"
                                "12\t = 1 * 8 + 4...\n"
                                "8\t = 2 * 4 + 0...\n"
                                "The answer is 4\n");
}

struct WorkedRun {
    const char* input;
    std::vector<Step> steps;
    const char* answer;
};

TEST(EuclidProgram, WritesEveryStepOfTheWorkedRuns) {
    // Floor division: the remainder takes the divisor's sign, so a negative second integer
    // gives a negative answer, and a zero second integer ends before the first step.
    const WorkedRun runs[] = {
        {"12 8", {{"12", "1", "8", "4"}, {"8", "2", "4", "0"}}, "4"},
        {"5 12",
         {{"5", "0", "12", "5"}, {"12", "2", "5", "2"}, {"5", "2", "2", "1"}, {"2", "2", "1", "0"}},
         "1"},
        {"-12 8", {{"-12", "-2", "8", "4"}, {"8", "2", "4", "0"}}, "4"},
        {"12 -8", {{"12", "-2", "-8", "-4"}, {"-8", "2", "-4", "0"}}, "-4"},
        {"-12 -8", {{"-12", "1", "-8", "-4"}, {"-8", "2", "-4", "0"}}, "-4"},
        {"0 5", {{"0", "0", "5", "0"}}, "5"},
        {"7 0", {}, "7"},
        {"0 0", {}, "0"},
        {"252 105",
         {{"252", "2", "105", "42"}, {"105", "2", "42", "21"}, {"42", "2", "21", "0"}},
         "21"},
    };
    for (const WorkedRun& run : runs) {
        SCOPED_TRACE(run.input);
        const auto [first, second] = firstTwoTokens(run.input);
        expectCompleteRun(std::string(run.input) + "\n",
                          transcript(first, second, run.steps, run.answer));
    }
}

TEST(EuclidProgram, ReadsTheSameIntegersWhateverTheWhitespace) {
    const std::string expected = referenceTranscript(252, 105);
    const char* const inputs[] = {
        "252 105\n",
        "252\n105\n",
        "\t252\t\t105\t\n",
        "252\r\n105\r\n",
        "252 105",
        "252\n105",
        "\n\n  252  \n\n\n   105  \n\n",
        "252\v105\f",
        " \r\n\t252\r\n\r\n\t105",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(::testing::PrintToString(std::string(input)));
        expectCompleteRun(input, expected);
    }
}

struct ParsedRun {
    const char* label;
    std::string input;
    mpz_class first;
    mpz_class second;
};

TEST(EuclidProgram, UsesEachTokenAsTheIntegerItStartsWith) {
    // The header echoes the integers as parsed: a token's leading number, or zero.
    const ParsedRun runs[] = {
        {"empty input", "", 0, 0},
        {"whitespace only", " \n\t\r\n", 0, 0},
        {"one token", "42\n", 42, 0},
        {"one negative token without newline", "-42", -42, 0},
        {"digits then letters", "12abc 8", 12, 8},
        {"plus sign", "+5 10", 0, 10},
        {"two minus signs", "--5 10", 0, 10},
        {"letters only", "abc 10", 0, 10},
        {"letters as second token", "10 abc", 10, 0},
        {"minus sign alone", "- 6", 0, 6},
        {"decimal point and inner minus", "12.5 1-2", 12, 1},
        {"leading zeros", "007 -007", 7, -7},
        {"negative zero", "-0 5", 0, 5},
        {"negative zero second", "5 -0", 5, 0},
        {"text after the second token", "12 8 and then 99 more\n", 12, 8},
        {"a third integer", "12 8 6\n", 12, 8},
        {"a huge third token", "12 8 " + std::string(400, '9') + "\n", 12, 8},
        {"1000 leading zeros", std::string(1000, '0') + "7 -" + std::string(1000, '0') + "21\n", 7,
         -21},
    };
    for (const ParsedRun& run : runs) {
        SCOPED_TRACE(run.label);
        expectCompleteRun(run.input, referenceTranscript(run.first, run.second));
    }
}

TEST(EuclidProgram, TakesLongTokensWhole) {
    const std::string digits255(255, '9');
    const std::string negative255 = "-" + std::string(254, '8');
    gmp_randclass random(gmp_randinit_mt);
    random.seed(20261222);
    // Two integers of exactly 280 digits with a common factor, so that the answer is large.
    const mpz_class factor = power(10, 99) + random.get_z_range(power(10, 99));
    const mpz_class a = factor * (power(10, 180) + random.get_z_range(power(10, 179)));
    const mpz_class b = factor * (power(10, 180) + random.get_z_range(power(10, 179)));
    ASSERT_EQ(a.get_str().size(), 280U);
    ASSERT_EQ(b.get_str().size(), 280U);

    const ParsedRun runs[] = {
        {"255-character tokens", digits255 + " " + negative255 + "\n", mpz_class(digits255),
         mpz_class(negative255)},
        {"280-digit pair", a.get_str() + "\n" + b.get_str() + "\n", a, b},
        {"280-digit pair, first negative", "-" + a.get_str() + " " + b.get_str(), -a, b},
        {"280-digit pair, second negative", b.get_str() + " -" + a.get_str(), b, -a},
    };
    for (const ParsedRun& run : runs) {
        SCOPED_TRACE(run.label);
        expectCompleteRun(run.input, referenceTranscript(run.first, run.second));
    }
}

TEST(EuclidProgram, GoesOnWhereTheLibrarysOwnOperationsRunOutOfRoom) {
    // Below 2^990 every division is within the capacity of the library's division, and 2^991 + 1
    // is the largest magnitude that its parse reads. Beyond them the run goes on with the value
    // API's operations, with the same values: the runs here cross each boundary.
    const mpz_class below = power(2, 990) - 1;
    const mpz_class readable = power(2, 991) + 1;
    const mpz_class unreadable = power(2, 991) + 2;
    // Consecutive Fibonacci numbers make the longest runs: every quotient is 1.
    mpz_class fibonacci = 1;
    mpz_class previous = 1;
    while (fibonacci + previous < power(2, 990)) {
        const mpz_class next = fibonacci + previous;
        previous = fibonacci;
        fibonacci = next;
    }
    const ParsedRun runs[] = {
        {"2^990 - 1 and 2^990 - 3", below.get_str() + " " + mpz_class(below - 2).get_str(), below,
         below - 2},
        {"-(2^990 - 1) and 2^990 - 2", "-" + below.get_str() + " " + mpz_class(below - 1).get_str(),
         -below, below - 1},
        {"Fibonacci pair below 2^990", fibonacci.get_str() + " " + previous.get_str(), fibonacci,
         previous},
        {"2^991 + 1 and 3", readable.get_str() + " 3", readable, 3},
        {"2^991 + 2 and 3", unreadable.get_str() + " 3", unreadable, 3},
        {"3 and -(2^991 + 2)", "3 -" + unreadable.get_str(), 3, -unreadable},
        {"10^299 and 7", power(10, 299).get_str() + " 7\n", power(10, 299), 7},
        {"division of -(2^991 + 1) by 2^991 - 1",
         "-" + readable.get_str() + " " + mpz_class(power(2, 991) - 1).get_str(), -readable,
         power(2, 991) - 1},
        {"second division: 2^991 - 3 and 2^991 + 1",
         mpz_class(power(2, 991) - 3).get_str() + " " + readable.get_str(), power(2, 991) - 3,
         readable},
        {"sign correction of 7 by -(2^991 + 1)", "7 -" + readable.get_str(), 7, -readable},
    };
    for (const ParsedRun& run : runs) {
        SCOPED_TRACE(run.label);
        expectCompleteRun(run.input, referenceTranscript(run.first, run.second));
    }
}

TEST(EuclidProgram, StopsWithOneLineOnStandardErrorWhenAnIntegerIsTooLarge) {
    // Beyond the range -2^1023 .. 2^1023 - 1 an integer cannot be read, and the run stops
    // before the header, whichever integer it is.
    const mpz_class beyond = -mostNegative();
    struct TooLarge {
        const char* label;
        std::string input;
    };
    const TooLarge runs[] = {
        {"2^1023", beyond.get_str() + " 5\n"},
        {"-(2^1023 + 1) second", "5 -" + mpz_class(beyond + 1).get_str() + "\n"},
        {"10^308", power(10, 308).get_str() + " 7\n"},
        {"309 digits second", "7 " + std::string(309, '1')},
        {"5000 digits", std::string(5000, '7') + " 3"},
        {"308 nines after leading zeros", "-" + std::string(400, '0') + std::string(308, '9')},
    };
    for (const TooLarge& run : runs) {
        SCOPED_TRACE(run.label);
        const RunResult result = runEuclid(run.input);
        ASSERT_TRUE(result.exited) << "ended by signal " << result.status << "\n" << result.errors;
        EXPECT_EQ(result.status, EXIT_TOO_LARGE);
        EXPECT_EQ(result.errors, std::string(TOO_LARGE_MESSAGE) + "\n");
        EXPECT_EQ(result.output, PROMPT_LINE);
    }
}

TEST(EuclidProgram, ReadsATokenOfAnyLengthInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    // Valgrind, which preloads its core into the processes it runs, needs more still.
    const char* preloaded = std::getenv("LD_PRELOAD");
    if (preloaded != nullptr && std::strstr(preloaded, "vgpreload") != nullptr) {
        GTEST_SKIP() << "valgrind reserves more address space than the limit allows";
    }
    // 256 MiB of leading zeros before a 7, against a 128 MiB address space: a reader that kept
    // the whole token would run out of memory and lose the token (and the next); only the sign
    // and the digits after the leading zeros can matter.
    constexpr std::size_t TOKEN_BYTES = std::size_t{256} << 20;
    constexpr rlim_t MEMORY_LIMIT = rlim_t{128} << 20;
    const std::string block(std::size_t{1} << 20, '0');
    for (const char* second : {"3", "-5"}) {
        SCOPED_TRACE(second);
        Child child(programPath(), {}, {}, MEMORY_LIMIT);
        child.write("-");
        for (std::size_t written = 0; written < TOKEN_BYTES; written += block.size()) {
            child.write(block);
        }
        child.write(std::string("7 ") + second + "\n");
        const RunResult result = child.finish();
        ASSERT_TRUE(result.exited) << "ended by signal " << result.status << "\n" << result.errors;
        EXPECT_EQ(result.status, EXIT_COMPLETE) << result.errors;
        EXPECT_TRUE(sameText(result.output, referenceTranscript(-7, mpz_class(second))));
    }
#endif
}

TEST(EuclidProgram, SaysWhatIsTooLargeAndWhereTheLimitIs) {
    for (const std::string message : {TOO_LARGE_MESSAGE, QUOTIENT_TOO_LARGE_MESSAGE}) {
        EXPECT_EQ(message.rfind("euclid: ", 0), 0U) << message;
        EXPECT_NE(message.find("2^1023 - 1"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_NE(std::string(TOO_LARGE_MESSAGE).find("too large"), std::string::npos);
    EXPECT_NE(std::string(QUOTIENT_TOO_LARGE_MESSAGE).find("-2^1023 / -1"), std::string::npos);
}

TEST(EuclidProgram, IgnoresItsEnvironment) {
    const RunResult run =
        runEuclid("12 8\n", {}, {"LC_ALL=C.UTF-8", "POSIXLY_CORRECT=1", "EUCLID=1 2"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, EXIT_COMPLETE);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, referenceTranscript(12, 8));
}

} // namespace
} // namespace euclid::testing
