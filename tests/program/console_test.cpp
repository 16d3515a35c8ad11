// The program at the edges of its standard streams, run as a process: standard output that
// fails, standard input from a regular file that others read on, and a token without end.
#include "process.h"
#include "transcript.h"

#include <dialogue.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace euclid::testing {
namespace {

/// Runs `script` in sh with the program as $0 and `argument` as $1.
Child shell(const std::string& script, const std::string& argument = "") {
    return Child("/bin/sh", {"-c", script, programPath(), argument});
}

std::string writeErrorLine(int error) {
    return std::string("euclid: write error: ") + std::strerror(error) + "\n";
}

struct FailingOutput {
    const char* label;
    /// Runs the program with standard output redirected.
    const char* script;
    int error;
};

TEST(EuclidStreams, SaysWhyStandardOutputFailedAndExitsWithStatus1) {
    const FailingOutput outputs[] = {
        {"a full device", "exec \"$0\" >/dev/full", ENOSPC},
        {"a closed descriptor", "exec \"$0\" >&-", EBADF},
    };
    for (const FailingOutput& output : outputs) {
        SCOPED_TRACE(output.label);
        Child child = shell(output.script);
        child.write("12 8\n");
        const RunResult run = child.finish();
        ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_EQ(run.status, EXIT_WRITE_ERROR);
        EXPECT_EQ(run.errors, writeErrorLine(output.error));
        EXPECT_EQ(run.output, "");
    }
}

TEST(EuclidStreams, StopsWhenTheReaderOfStandardOutputHasGone) {
    // SIGPIPE is ignored in the child, as it is under a shell that ignores it: the write fails
    // with EPIPE instead of ending the program.
    Child child(programPath());
    ASSERT_EQ(child.waitForOutput(PROMPT_LINE.size()), PROMPT_LINE);
    child.closeOutput();
    child.write("12 8\n");
    const RunResult run = child.finish();
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, EXIT_WRITE_ERROR);
    EXPECT_EQ(run.errors, writeErrorLine(EPIPE));
    // The prompt got out before the reader left; the lines after it were never written.
    EXPECT_EQ(run.output, PROMPT_LINE);
}

/// A file in the test's temporary directory, removed with this object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& contents)
        : path_(::testing::TempDir() + "euclid-input-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter_++)) {
        std::ofstream(path_, std::ios::binary) << contents;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { std::remove(path_.c_str()); }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::string path_;
};

struct FileRun {
    const char* label;
    std::string contents;
    /// What the next reader of the file gets: everything after the last character euclid took.
    std::string tail;
    const char* errors;
};

TEST(EuclidStreams, LeavesTheRestOfARegularFileToTheNextReader) {
    const std::string farTail = "\n" + std::string(200000, 'x') + "\nend\n";
    const std::string tooLong(MAX_DIGITS, '1');
    const FileRun runs[] = {
        {"two tokens on one line", "12 8 and the rest\nof the file\n",
         " and the rest\nof the file\n", ""},
        {"tokens on lines of their own", "252\n105\n-7 more\n", "\n-7 more\n", ""},
        // The file can take back what was read ahead, so the second token is read to its end.
        {"letters after the second number", "12 8abc def\n", " def\n", ""},
        {"the second token ends the file", "12 8", "", ""},
        {"one token", "42\n", "", ""},
        // The second token straddles the end of the first block read, and the tail is longer
        // than a block.
        {"tokens and tail across blocks", "12" + std::string(65530, ' ') + "987654321" + farTail,
         farTail, ""},
        // A token too long to read stops the run at its first digit too many, and the rest goes
        // back as well.
        {"a token too long", tooLong + "23 5\n", "23 5\n", TOO_LARGE_MESSAGE},
    };
    for (const FileRun& run : runs) {
        SCOPED_TRACE(run.label);
        const TemporaryFile file(run.contents);
        // Both commands write to the same standard output: euclid's transcript, then the tail.
        Child child = shell("( \"$0\"; cat ) < \"$1\"", file.path());
        const RunResult result = child.finish();
        ASSERT_TRUE(result.exited) << "ended by signal " << result.status;
        EXPECT_EQ(result.status, 0) << "cat failed: " << result.errors;
        const bool complete = *run.errors == '\0';
        const std::string transcript = complete ? referenceRun(run.contents) : PROMPT_LINE;
        EXPECT_EQ(result.output, transcript + run.tail);
        EXPECT_EQ(result.errors, complete ? "" : std::string(run.errors) + "\n");
    }
}

TEST(EuclidStreams, LeavesTheRestOfARegularFileWhenASignalEndsTheRun) {
    // `( euclid | head -c 1; cat ) < file`, with SIGPIPE at its default action: the reader
    // leaves, and the signal ends euclid in the middle of a transcript far longer than a pipe
    // holds, so the rest of the file must have gone back before the first line was written.
    const auto [current, previous] = fibonacciBelow(largest());
    const std::string tail = " and the rest\nof the file\n";
    const TemporaryFile file(current.get_str() + " " + previous.get_str() + tail);
    Child child = shell("( env --default-signal=PIPE \"$0\" | head -c 1 >/dev/null; cat ) < \"$1\"",
                        file.path());
    const RunResult result = child.finish();
    ASSERT_TRUE(result.exited) << "ended by signal " << result.status;
    EXPECT_EQ(result.status, 0) << "cat failed: " << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, tail);
}

std::string readErrorLine(int error) {
    return std::string("euclid: read error: ") + std::strerror(error) + "\n";
}

struct FailingInput {
    const char* label;
    /// Runs the program with standard input redirected.
    const char* script;
    int error;
};

TEST(EuclidStreams, SaysWhyStandardInputFailedAndExitsWithStatus1) {
    // A failed read is not the end of the input: nothing after the prompt may suggest that
    // the integers were 0 and 0.
    const FailingInput inputs[] = {
        {"a directory", "exec \"$0\" </", EISDIR},
        {"a closed descriptor", "exec \"$0\" <&-", EBADF},
        {"a descriptor open for writing only", "exec \"$0\" 0>/dev/null", EBADF},
    };
    for (const FailingInput& input : inputs) {
        SCOPED_TRACE(input.label);
        const RunResult run = shell(input.script).finish();
        ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_EQ(run.status, EXIT_READ_ERROR);
        EXPECT_EQ(run.errors, readErrorLine(input.error));
        EXPECT_EQ(run.output, PROMPT_LINE);
    }
    // Given as arguments, the integers need no standard input at all.
    const RunResult run = shell("exec \"$0\" 12 8 <&-").finish();
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, EXIT_COMPLETE);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, referenceLines(12, 8).text);
}

TEST(EuclidStreams, WaitsForANonBlockingInputThatIsFedLate) {
    // EAGAIN says that nothing is there yet, not that nothing will come.
    Child child(programPath(), {}, {}, 0, true);
    ASSERT_EQ(child.waitForOutput(PROMPT_LINE.size()), PROMPT_LINE);
    // The program is reading now, or about to, and finds the pipe empty for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.write("12 8\n");
    const RunResult run = child.finish();
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, EXIT_COMPLETE);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, referenceTranscript(12, 8));
}

TEST(EuclidStreams, ReadsNoFurtherThanTheSecondNumberWhereNothingGoesBack) {
    // Nothing read from a pipe can be given back, so the second token is left at the first
    // character that shows its number has ended: the rest may never end.
    Child zeros = shell("{ printf '12 8'; cat /dev/zero 2>/dev/null; } | \"$0\"");
    const RunResult afterZeros = zeros.finish();
    ASSERT_TRUE(afterZeros.exited) << "ended by signal " << afterZeros.status;
    EXPECT_EQ(afterZeros.status, EXIT_COMPLETE);
    EXPECT_EQ(afterZeros.errors, "");
    EXPECT_EQ(afterZeros.output, referenceTranscript(12, 8));

    for (const char* before : {"5 -12", "5 12x", "5 -"}) {
        SCOPED_TRACE(before);
        Child child(programPath());
        child.write(before);
        child.writeEndlessly(std::string(4096, 'x'));
        const RunResult run = child.finish();
        ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_EQ(run.status, EXIT_COMPLETE);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.output, referenceRun(before));
    }
}

struct EndlessToken {
    std::string before;
    /// Written over and over after `before`: the token never ends.
    std::string endless;
};

TEST(EuclidStreams, StopsAtOnceInATokenWithoutEnd) {
    // `yes 7 | tr -d '\n' | euclid`: the token never ends, but it is too large from its 309th
    // digit on; so is a token of 308 nines, whatever follows them. A reader that waited for
    // the token's end would run until the time limit kills it.
    constexpr std::chrono::seconds TIME_LIMIT{60};
    const std::string sevens(4096, '7');
    const std::string nines(MAX_DIGITS, '9');
    const std::string letters(4096, 'a');
    const EndlessToken tokens[] = {
        {"", sevens},     {"5 ", sevens},           {"-000000", sevens},
        {nines, letters}, {"5 -" + nines, letters},
    };
    for (const EndlessToken& token : tokens) {
        SCOPED_TRACE(::testing::PrintToString(token.before.substr(0, 20)));
        Child child(programPath());
        child.write(token.before);
        child.writeEndlessly(token.endless);
        const RunResult run = child.finish(TIME_LIMIT);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_EQ(run.status, EXIT_TOO_LARGE);
        EXPECT_EQ(run.errors, std::string(TOO_LARGE_MESSAGE) + "\n");
        EXPECT_EQ(run.output, PROMPT_LINE);
    }
}

} // namespace
} // namespace euclid::testing
