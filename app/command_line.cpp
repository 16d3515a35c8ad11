#include "command_line.h"

#include "dialogue.h"
#include "integer_text.h"
#include "version.h"

#include <cassert>
#include <charconv>
#include <cstddef>

namespace euclid {
namespace {

constexpr std::string_view HELP_TEXT =
    "Usage: euclid [-x | --extended] [--] [A B]\n"
    "       euclid -h | --help\n"
    "       euclid --version\n"
    "Shows every division step of Euclid's algorithm on the integers A and B, then\n"
    "their greatest common divisor. Without A and B it asks for them and reads them\n"
    "from standard input.\n"
    "\n"
    "A and B are decimal integers from -2^1023 to 2^1023 - 1 with an optional '-'\n"
    "(-12 is an integer, not an option).\n"
    "\n"
    "Options:\n"
    "  -x, --extended  also write the answer as a combination of A and B,\n"
    "                  Bezout's identity: g = x * A + y * B\n"
    "  -h, --help      write this help and exit\n"
    "      --version   write the version and exit\n"
    "  --              end the options\n"
    "\n"
    "Exit status: 0 when the run completed; 1 when an integer is beyond the range,\n"
    "the run reaches -2^1023 / -1, or standard input or output fails; 2 for a\n"
    "usage error.\n"
    "\n"
    "Example:\n"
    "  $ euclid --extended 252 105\n"
    "  Finding the greatest common denominator of 252 and 105 using Euclid's algorithm...\n"
    "  252\t = 2 * 105 + 42...\n"
    "  105\t = 2 * 42 + 21...\n"
    "  42\t = 2 * 21 + 0...\n"
    "  The answer is 21\n"
    "  Bezout's identity: 21 = -2 * 252 + 5 * 105\n";

/// An argument that is read as an option while options are read: '-' and then anything but a
/// digit, so that a negative integer never is one.
bool looksLikeOption(std::string_view argument) {
    return argument.size() >= 2 && argument[0] == '-' && !isDigit(argument[1]);
}

/// Writes the pieces to `output` and flushes it.
template <class... Pieces> int writeOutput(Output& output, const Pieces&... pieces) {
    (output.put(pieces), ...);
    return output.flush() ? EXIT_COMPLETE : EXIT_WRITE_ERROR;
}

/// The length of the valid UTF-8 sequence at the start of `text` (not empty): 1 to 4, or 0
/// when its first byte starts none. Valid means the shortest form of a code point up to
/// U+10FFFF other than a surrogate: the second byte's range depends on the first, and every
/// later byte is 0x80 to 0xBF.
std::size_t validSequenceLength(std::string_view text) {
    const auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned secondLow = 0x80;
    unsigned secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : secondLow;   // no overlong form
        secondHigh = lead == 0xED ? 0x9F : secondHigh; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : secondLow;   // no overlong form
        secondHigh = lead == 0xF4 ? 0x8F : secondHigh; // nothing above U+10FFFF
    } else {
        return 0; // a continuation byte, an overlong lead (0xC0, 0xC1), or 0xF5 and above
    }
    if (text.size() < length || byte(1) < secondLow || byte(1) > secondHigh) {
        return 0;
    }
    for (std::size_t at = 2; at < length; ++at) {
        if ((byte(at) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

/// A code point that a terminal may take for a command: a C0 control, DEL or a C1 control
/// (U+0080 to U+009F, whose UTF-8 form is 0xC2 and 0x80 to 0x9F).
bool isControl(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead < 0x20 || lead == 0x7F;
    }
    return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

/// An argument as a usage error shows it, between single quotes: each byte of a control
/// character (a newline, say, or the CSI that starts a terminal's command) and each byte that
/// is not part of valid UTF-8 as \xHH, and a backslash as \\, so that the message stays one
/// line and the terminal shows it as it is. Other characters, such as é, are written as they
/// are.
struct Quoted {
    std::string_view argument;
};

/// Writes each byte as \xHH.
void writeEscaped(Output& output, std::string_view bytes) {
    constexpr char HEX[] = "0123456789ABCDEF";
    for (const char character : bytes) {
        const auto code = static_cast<unsigned char>(character);
        const char escape[] = {'\\', 'x', HEX[code >> 4], HEX[code & 0xF]};
        output.put({escape, sizeof escape});
    }
}

// The pieces of a usage error's first line: text, a quoted argument and a count.

void writePiece(Output& output, std::string_view text) {
    output.put(text);
}

void writePiece(Output& output, Quoted quoted) {
    output.put("'");
    for (std::string_view rest = quoted.argument; !rest.empty();) {
        const std::size_t length = validSequenceLength(rest);
        const std::string_view sequence = rest.substr(0, length == 0 ? 1 : length);
        if (length == 0 || isControl(sequence)) {
            writeEscaped(output, sequence);
        } else if (sequence == "\\") {
            output.put("\\\\");
        } else {
            output.put(sequence);
        }
        rest.remove_prefix(sequence.size());
    }
    output.put("'");
}

void writePiece(Output& output, std::size_t count) {
    char digits[20];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, count);
    assert(error == std::errc());
    output.put({digits, static_cast<std::size_t>(end - digits)});
}

/// Writes the two lines of a usage error, the first one "euclid: " and the pieces.
template <class... Pieces> int usageError(Output& errors, const Pieces&... pieces) {
    errors.put("euclid: ");
    (writePiece(errors, pieces), ...);
    errors.put("\nTry 'euclid --help'.\n");
    errors.flush();
    return EXIT_USAGE;
}

} // namespace

int runCommandLine(std::span<const std::string_view> arguments, Input& input, Output& output,
                   Output& errors) {
    Form form = Form::Plain;
    std::size_t at = 0;
    bool endMarked = false;
    for (; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        if (argument == "--") {
            endMarked = true;
            ++at;
            break;
        }
        if (!looksLikeOption(argument)) {
            break;
        }
        if (argument == "-h" || argument == "--help") {
            return writeOutput(output, HELP_TEXT);
        }
        if (argument == "--version") {
            return writeOutput(output, "euclid ", VERSION, "\n");
        }
        if (argument == "-x" || argument == "--extended") {
            form = Form::Extended;
        } else {
            return usageError(errors, "unknown option ", Quoted{argument});
        }
    }

    const std::span<const std::string_view> integers = arguments.subspan(at);
    for (const std::string_view argument : integers) {
        if (!isIntegerText(argument)) {
            // Without "--", an option after the first integer is taken for an integer.
            if (!endMarked && looksLikeOption(argument)) {
                return usageError(errors, Quoted{argument},
                                  " is not an integer: options come before the integers");
            }
            return usageError(errors, Quoted{argument}, " is not an integer");
        }
    }
    switch (integers.size()) {
    case 0:
        return runDialogue(input, output, errors, form);
    case 2:
        return runOnIntegers(integers[0], integers[1], output, errors, form);
    default:
        return usageError(errors, integers.size(), integers.size() == 1 ? " integer" : " integers",
                          " given: give two, or none to type them");
    }
}

} // namespace euclid
