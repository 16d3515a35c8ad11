// The euclid dialogue under arbitrary standard input, against a transcript worked out with GMP:
// the same tokens, the same text rules in radix 10, floor division steps, the same lines.
//
// A run either completes with exactly that transcript and nothing on the error stream, or
// reports an integer too large: then its output is a prefix of the transcript, ending at a
// line, the error stream holds the one message for what was too large, and some integer of the
// run must really be that large (an integer beyond what the parse can read, or a divisor of
// 2^990 or more in magnitude, against which the division may meet capacity overflow).
#include "oracle.h"

#include "dialogue.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace fuzz {
namespace {

/// The whitespace of stream extraction in the default locale.
constexpr std::string_view WHITESPACE = " \t\n\r\v\f";

/// The next whitespace-delimited token from `position` on; empty once the input has ended.
std::string nextToken(const std::string& input, std::size_t& position) {
    const std::size_t start = input.find_first_not_of(WHITESPACE, position);
    if (start == std::string::npos) {
        position = input.size();
        return "";
    }
    std::size_t end = input.find_first_of(WHITESPACE, start);
    if (end == std::string::npos) {
        end = input.size();
    }
    position = end;
    return input.substr(start, end - start);
}

struct Transcript {
    std::string lines;
    bool mayBeTooLarge = false;
    /// An integer cannot be read, so a run stops before any division.
    bool unreadable = false;
};

Transcript transcriptOf(const std::string& input) {
    Transcript transcript;
    std::size_t position = 0;
    const std::string first = nextToken(input, position);
    const std::string second = nextToken(input, position);
    // setText reads a token as text, so a NUL inside it ends it.
    const ParsedText parsedFirst = parseText(first.c_str(), 10);
    const ParsedText parsedSecond = parseText(second.c_str(), 10);
    transcript.unreadable = parsedFirst.beyondLimit || parsedSecond.beyondLimit;
    transcript.mayBeTooLarge = transcript.unreadable;

    auto decimal = [](const mpz_class& value) { return formatText(value, 10); };
    std::string& out = transcript.lines;
    out += "Please type two integers:\n";
    mpz_class dividend = parsedFirst.value;
    mpz_class divisor = parsedSecond.value;
    out += "Finding the greatest common denominator of " + decimal(dividend) + " and " +
           decimal(divisor) + " using Euclid's algorithm...\n";
    mpz_class quotient;
    mpz_class remainder;
    while (divisor != 0) {
        // Divisors below 2^990 never meet capacity overflow (the operands here are never
        // -2^1023); a larger one may.
        if (!below(divisor, 990)) {
            transcript.mayBeTooLarge = true;
        }
        mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                    divisor.get_mpz_t());
        out += decimal(dividend) + "\t = " + decimal(quotient) + " * " + decimal(divisor) + " + " +
               decimal(remainder) + "...\n";
        dividend = divisor;
        divisor = remainder;
    }
    out += "The answer is " + decimal(dividend) + "\n";
    return transcript;
}

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    const int status = euclid::runDialogue(in, out, errors);
    const Transcript expected = transcriptOf(input);
    const std::string written = out.str();

    if (status == euclid::EXIT_COMPLETE) {
        if (written != expected.lines) {
            fail("the dialogue wrote\n" + written + "\nexpected\n" + expected.lines);
        }
        if (!errors.str().empty()) {
            fail("a complete run wrote to the error stream: " + errors.str());
        }
        return 0;
    }
    if (status != euclid::EXIT_TOO_LARGE) {
        fail("exit status " + std::to_string(status));
    }
    if (!expected.mayBeTooLarge) {
        fail("reported an integer too large where all of them fit; it wrote\n" + written);
    }
    if (expected.lines.compare(0, written.size(), written) != 0 ||
        (!written.empty() && written.back() != '\n')) {
        fail("a run stopped as too large wrote what is not a prefix of the transcript\n" + written +
             "\nexpected\n" + expected.lines);
    }
    const char* const message =
        expected.unreadable ? euclid::TOO_LARGE_MESSAGE : euclid::OUT_OF_ROOM_MESSAGE;
    if (errors.str() != std::string(message) + "\n") {
        fail("the error stream holds \"" + errors.str() + "\"");
    }
    return 0;
}
