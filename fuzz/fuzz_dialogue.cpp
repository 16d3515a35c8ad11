// euclid's command line and dialogue under arbitrary arguments and standard input, against the
// run worked out with GMP (tests/program/transcript.h): the same options, tokens and integers,
// floor division steps, Bezout pairs, the same lines.
//
// The input is split at its NUL bytes: every piece but the last is an argument, the last one
// is standard input, so an input without a NUL is the dialogue alone. Every outcome is exact:
// a complete run has the reference's lines and nothing on the error stream; an integer beyond
// the range -2^1023 .. 2^1023 - 1 writes no more than the prompt and the too-large line; a run
// that reaches -2^1023 / -1 writes the steps before it and its line; a usage error writes two
// lines to the error stream and nothing else, the first of them plain text whatever the
// argument it quotes; help and version write their text. No run raises a fault inside the
// library.
#include "oracle.h"

#include <program/transcript.h>

#include <command_line.h>
#include <dialogue.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {
namespace {

using euclid::Form;

struct Outcome {
    int status = euclid::EXIT_COMPLETE;
    std::string output;
    std::string errors;
};

bool inRange(const mpz_class& value) {
    return value >= euclid::testing::mostNegative() && value <= euclid::testing::largest();
}

/// The run on two integers from the header on, with the prompt before it when they were read
/// from standard input.
Outcome runOf(const mpz_class& first, const mpz_class& second, Form form, bool prompted) {
    Outcome outcome;
    const std::string prompt = prompted ? euclid::testing::PROMPT_LINE : "";
    if (!inRange(first) || !inRange(second)) {
        outcome.status = euclid::EXIT_TOO_LARGE;
        outcome.output = prompt;
        outcome.errors = std::string(euclid::TOO_LARGE_MESSAGE) + "\n";
        return outcome;
    }
    const euclid::testing::ReferenceLines lines =
        euclid::testing::referenceLines(first, second, form);
    outcome.output = prompt + lines.text;
    if (!lines.complete) {
        outcome.status = euclid::EXIT_TOO_LARGE;
        outcome.errors = std::string(euclid::QUOTIENT_TOO_LARGE_MESSAGE) + "\n";
    }
    return outcome;
}

/// What the command line must do, or the usage error's status with empty texts, or the help
/// and version status with empty texts (checked apart).
enum class Kind { Run, Usage, Help, Version };

struct Expected {
    Kind kind = Kind::Run;
    Outcome outcome;
};

bool isStrictInteger(std::string_view text) {
    if (!text.empty() && text[0] == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

Expected expectedOf(const std::vector<std::string>& arguments, const std::string& input) {
    Form form = Form::Plain;
    std::size_t at = 0;
    bool optionsEnded = false;
    for (; at < arguments.size() && !optionsEnded; ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument.size() < 2 || argument[0] != '-' ||
                   (argument[1] >= '0' && argument[1] <= '9')) {
            break;
        } else if (argument == "-h" || argument == "--help") {
            return {Kind::Help, {}};
        } else if (argument == "--version") {
            return {Kind::Version, {}};
        } else if (argument == "-x" || argument == "--extended") {
            form = Form::Extended;
        } else {
            return {Kind::Usage, {}};
        }
    }
    std::vector<std::string> integers(arguments.begin() + static_cast<std::ptrdiff_t>(at),
                                      arguments.end());
    for (const std::string& integer : integers) {
        if (!isStrictInteger(integer)) {
            return {Kind::Usage, {}};
        }
    }
    if (integers.empty()) {
        const auto [first, second] = euclid::testing::referenceIntegers(input);
        return {Kind::Run, runOf(first, second, form, true)};
    }
    if (integers.size() != 2) {
        return {Kind::Usage, {}};
    }
    return {Kind::Run, runOf(mpz_class(integers[0], 10), mpz_class(integers[1], 10), form, false)};
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

/// The line shows on a terminal as it is: valid UTF-8 without a C0 control (but its final
/// newline), DEL or a C1 control, whatever the argument it quotes.
bool isPlainLine(std::string_view line) {
    if (line.empty() || line.back() != '\n') {
        return false;
    }
    line.remove_suffix(1);
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        if (lead < 0x20 || lead == 0x7F) {
            return false;
        }
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead >= 0x80 && lead < 0xC2) {
            return false;
        }
        if (lead > 0xF4 || at + length > line.size()) {
            return false;
        }
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(line[at + i]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        constexpr std::uint32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < SHORTEST[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code <= 0x9F)) {
            return false;
        }
        at += length;
    }
    return true;
}

/// Faults raised inside the library during a run: the program gives each call to the layer
/// that can take its values, so there must be none.
int faults = 0;

void countFault(bigint::Fault) {
    ++faults;
}

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        arguments.push_back(bytes.substr(start, end - start));
    }
    const std::string input = bytes.substr(start);
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());

    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    faults = 0;
    const bigint::FaultHandler previous = bigint::setFaultHandler(countFault);
    const int status = euclid::runCommandLine(views, in, out, errors);
    bigint::setFaultHandler(previous);
    if (faults != 0) {
        fail("the run raised " + std::to_string(faults) + " faults");
    }
    const Expected expected = expectedOf(arguments, input);
    const std::string written = out.str();
    const std::string complaints = errors.str();

    switch (expected.kind) {
    case Kind::Run:
        if (status != expected.outcome.status || written != expected.outcome.output ||
            complaints != expected.outcome.errors) {
            fail("status " + std::to_string(status) + ", wrote\n" + written + "\nand\n" +
                 complaints + "\nexpected status " + std::to_string(expected.outcome.status) +
                 ",\n" + expected.outcome.output + "\nand\n" + expected.outcome.errors);
        }
        break;
    case Kind::Usage:
        if (status != euclid::EXIT_USAGE || !written.empty() || lineCount(complaints) != 2 ||
            complaints.rfind("euclid: ", 0) != 0 ||
            !complaints.ends_with("\nTry 'euclid --help'.\n") ||
            !isPlainLine(complaints.substr(0, complaints.find('\n') + 1))) {
            fail("a usage error gave status " + std::to_string(status) + " and wrote\n" + written +
                 "\nand\n" + complaints);
        }
        break;
    case Kind::Help:
    case Kind::Version: {
        const std::string start = expected.kind == Kind::Help ? "Usage: euclid " : "euclid ";
        if (status != euclid::EXIT_COMPLETE || !complaints.empty() ||
            written.rfind(start, 0) != 0 ||
            (expected.kind == Kind::Version && lineCount(written) != 1)) {
            fail("help or version gave status " + std::to_string(status) + " and wrote\n" +
                 written + "\nand\n" + complaints);
        }
        break;
    }
    }
    return 0;
}
