// The page's way into euclid: the two fields in; the run's transcript, its steps, the numbers
// derived from them and the messages out. Every number the page shows is computed here by the
// program's own library, the command line for the transcript, EuclidSteps for the table and
// the back-substitution, and the value API for the lcm and the inverse, so that the page and
// the console program cannot disagree.
//
// JavaScript sees plain C functions and no C++ type: euclid_page_run takes the two fields as
// UTF-8 text and keeps the results until the next run, and the others give them as
// NUL-terminated text that lives until then.
#include "command_line.h"
#include "dialogue.h"
#include "steps.h"

#include <bigint/bigint.h>

#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using bigint::BigInt;

/// What a run gave; page.js reads the same numbers.
enum Outcome : int {
    /// The run ended in the answer and Bezout's identity.
    COMPLETE = 0,
    /// The run stopped at a step it cannot take: the transcript and the steps up to it, and
    /// the reason in the errors.
    STOPPED = 1,
    /// A field is not an integer or is beyond the range: one message per such field, and no
    /// run.
    REJECTED = 2,
};

struct Results {
    std::string transcript;
    /// One line per step: dividend, quotient, divisor and remainder, then the remainder's pair
    /// x and y when it has one, separated by blanks.
    std::string steps;
    /// The number of the transcript's answer line; empty when the run stops before it.
    std::string answer;
    /// The least common multiple of |A| and |B|; empty when it is beyond the range.
    std::string lcm;
    /// The inverse of A modulo |B| in [0, |B|); empty when there is none.
    std::string inverse;
    /// The hand method, from the last non-zero remainder back to A and B: one line per
    /// equation answer = s * p + t * q, as "s p t q", where p and q are the dividend and the
    /// divisor of one step, from the last step but one back to the first.
    std::string backSubstitution;
    /// The messages, one a line.
    std::string errors;
};

Results results;

/// A message quotes at most this much of a field, which may hold any amount of text.
constexpr std::size_t QUOTED_LENGTH = 60;

/// A line of the console's standard error without the program's name, which a page has no
/// use for.
std::string_view withoutProgramName(std::string_view line) {
    constexpr std::string_view PROGRAM = "euclid: ";
    if (line.starts_with(PROGRAM)) {
        line.remove_prefix(PROGRAM.size());
    }
    while (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    return line;
}

/// Adds a message, on a line of its own, to the errors.
void addMessage(std::initializer_list<std::string_view> pieces) {
    std::string& errors = results.errors;
    if (!errors.empty()) {
        errors += '\n';
    }
    for (const std::string_view piece : pieces) {
        errors.append(piece);
    }
}

/// The start of `text` that a message quotes: all of it, or its first QUOTED_LENGTH bytes
/// and "..." (cut before a character, not inside one: the field is UTF-8).
std::string quoted(std::string_view text) {
    if (text.size() <= QUOTED_LENGTH) {
        return std::string(text);
    }
    std::size_t length = QUOTED_LENGTH;
    // Continuation bytes of UTF-8 are 10xxxxxx.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return std::string(text.substr(0, length)) + "...";
}

/// Reads the field `name` as the command line reads an argument into `value`; false, with a
/// message, when it cannot be one of the two integers.
bool readField(std::string_view name, std::string_view text, BigInt& value) {
    if (!euclid::isIntegerText(text)) {
        addMessage({name, ": '", quoted(text), "' is not an integer"});
        return false;
    }
    const std::from_chars_result end =
        bigint::fromChars(text.data(), text.data() + text.size(), value);
    assert(end.ec != std::errc{} || end.ptr == text.data() + text.size());
    if (end.ec != std::errc{}) {
        addMessage({name, ": ", withoutProgramName(euclid::TOO_LARGE_MESSAGE)});
        return false;
    }
    return true;
}

/// What `euclid --extended A B` writes to standard output, and to standard error when it
/// stops; its exit status.
int writeTranscript(std::string_view first, std::string_view second) {
    // "--" ends the options, so that a field is never taken for one; the integers are read
    // as without it.
    const std::array<std::string_view, 4> arguments = {"--extended", "--", first, second};
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    const int status = euclid::runCommandLine(arguments, input, output, errors);
    results.transcript = std::move(output).str();
    if (status != euclid::EXIT_COMPLETE) {
        addMessage({withoutProgramName(errors.str())});
    }
    return status;
}

void appendValue(std::string& line, const BigInt& value) {
    std::array<char, euclid::DECIMAL_TEXT_SIZE> text;
    line.append(euclid::formatDecimal(value, text));
}

/// Adds the values to `lines` as one line, separated by blanks.
void appendLine(std::string& lines, std::initializer_list<const BigInt*> values) {
    for (const BigInt* value : values) {
        appendValue(lines, *value);
        lines += ' ';
    }
    lines.back() = '\n';
}

/// What the back-substitution needs of a step.
struct Step {
    BigInt dividend;
    BigInt quotient;
    BigInt divisor;
};

/// Back-substitution, the hand method for Bezout's identity. The last step but one,
/// dividend = quotient * divisor + answer, gives the first line, answer = 1 * dividend +
/// (-quotient) * divisor. A line answer = s * p + t * q of a step, with p and q its dividend
/// and divisor, leads to the line of the step before it, whose divisor is p and whose
/// remainder, p' - q' * p, is q:
///
///     s * p + t * q = s * p + t * (p' - q' * p) = t * p' + (s - t * q') * p.
///
/// The line of the first step is answer = s * A + t * B with the pair that the run carried
/// forward: both are the one combination that the run's quotients define. No coefficient
/// leaves the range, since each line's pair is the answer pair of the run that starts at its
/// step.
void writeBackSubstitution(const std::vector<Step>& steps) {
    if (steps.size() < 2) {
        return;
    }
    std::size_t index = steps.size() - 2;
    BigInt s = 1;
    BigInt t = -steps[index].quotient;
    std::string& lines = results.backSubstitution;
    appendLine(lines, {&s, &steps[index].dividend, &t, &steps[index].divisor});
    while (index > 0) {
        --index;
        BigInt next = s - t * steps[index].quotient;
        s = std::move(t);
        t = std::move(next);
        appendLine(lines, {&s, &steps[index].dividend, &t, &steps[index].divisor});
    }
}

/// Writes the run's steps for the table and, when the run reaches its answer, the answer and
/// the back-substitution.
void writeSteps(const BigInt& first, const BigInt& second) {
    euclid::EuclidSteps steps(first, second, euclid::Coefficients::Carry);
    std::vector<Step> taken;
    euclid::EuclidSteps::Progress progress;
    while ((progress = steps.next()) == euclid::EuclidSteps::Progress::Step) {
        taken.push_back({steps.dividend(), steps.quotient(), steps.divisor()});
        if (steps.hasRemainderPair()) {
            appendLine(results.steps,
                       {&steps.dividend(), &steps.quotient(), &steps.divisor(), &steps.remainder(),
                        &steps.remainderPair().x, &steps.remainderPair().y});
        } else {
            appendLine(results.steps, {&steps.dividend(), &steps.quotient(), &steps.divisor(),
                                       &steps.remainder()});
        }
    }
    if (progress == euclid::EuclidSteps::Progress::Finished) {
        appendValue(results.answer, steps.answer());
        writeBackSubstitution(taken);
    }
}

/// The lcm and the inverse, which need no step of the run.
void writeNumberTheory(const BigInt& first, const BigInt& second) {
    try {
        appendValue(results.lcm, bigint::lcm(first, second));
    } catch (const bigint::CapacityOverflow&) {
        // Beyond the range: the page says so in words.
    }
    if (second.isZero()) {
        return;
    }
    try {
        appendValue(results.inverse, bigint::inverseMod(first, second));
    } catch (const std::domain_error&) {
        // The gcd is not 1: no inverse.
    }
}

Outcome run(std::string_view first, std::string_view second) {
    BigInt a;
    BigInt b;
    // Both fields are read, so that a message names every field that is wrong.
    const bool readA = readField("A", first, a);
    const bool readB = readField("B", second, b);
    if (!readA || !readB) {
        return REJECTED;
    }
    const int status = writeTranscript(first, second);
    writeSteps(a, b);
    writeNumberTheory(a, b);
    return status == euclid::EXIT_COMPLETE ? COMPLETE : STOPPED;
}

} // namespace

extern "C" {

/// Runs euclid on the fields A (`first`, `firstSize` bytes) and B; the results stay until the
/// next call.
int euclid_page_run(const char* first, std::size_t firstSize, const char* second,
                    std::size_t secondSize) {
    results = Results{};
    try {
        return run({first, firstSize}, {second, secondSize});
    } catch (const std::exception& failure) {
        // Memory, at worst, for a field of many megabytes: say so, and show nothing else.
        results = Results{};
        results.errors = std::string("The page could not run: ") + failure.what();
        return REJECTED;
    }
}

const char* euclid_page_transcript() {
    return results.transcript.c_str();
}

const char* euclid_page_steps() {
    return results.steps.c_str();
}

const char* euclid_page_answer() {
    return results.answer.c_str();
}

const char* euclid_page_lcm() {
    return results.lcm.c_str();
}

const char* euclid_page_inverse() {
    return results.inverse.c_str();
}

const char* euclid_page_back_substitution() {
    return results.backSubstitution.c_str();
}

const char* euclid_page_errors() {
    return results.errors.c_str();
}

} // extern "C"
