// The dialogue as a person at a terminal meets it: the prompt is there before anything is
// typed, and each line is there as soon as the input that it needs has been typed.
#include "process.h"
#include "transcript.h"

#include <dialogue.h>

#include <gtest/gtest.h>

namespace euclid::testing {
namespace {

TEST(EuclidPrompt, ArrivesBeforeAnyInputAndTheRunBeforeInputEnds) {
    Child child(programPath());
    // Standard input is open and empty: only a prompt that was flushed can arrive now.
    ASSERT_EQ(child.waitForOutput(PROMPT_LINE.size()), PROMPT_LINE);

    // The second token ends at its newline, so the whole run must arrive while standard input
    // is still open: the program neither waits for the end of input nor holds lines back.
    const std::string expected = referenceTranscript(12, 8);
    child.write("12\n8\n");
    EXPECT_EQ(child.waitForOutput(expected.size()), expected);

    child.write("more text that nobody reads\n");
    const RunResult run = child.finish();
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, EXIT_COMPLETE);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, expected);
}

} // namespace
} // namespace euclid::testing
