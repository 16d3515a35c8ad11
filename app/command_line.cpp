#include "command_line.h"

#include "dialogue.h"
#include "integer_text.h"
#include "version.h"

#include <cstddef>
#include <istream>
#include <ostream>

namespace euclid {
namespace {

constexpr std::string_view HELP_TEXT =
    "Usage: euclid [--extended] [A B]\n"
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
    "the run reaches -2^1023 / -1, or standard output fails; 2 for a usage error.\n"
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
template <class... Pieces> int writeOutput(std::ostream& output, const Pieces&... pieces) {
    (output << ... << pieces);
    output.flush();
    return output ? EXIT_COMPLETE : EXIT_WRITE_ERROR;
}

/// An argument as a usage error shows it, between single quotes: a control character (a
/// newline, say, or the escape that starts a terminal's command) as \xHH and a backslash as
/// \\, so that the message stays one line and the terminal shows it as it is.
struct Quoted {
    std::string_view argument;
};

std::ostream& operator<<(std::ostream& stream, Quoted quoted) {
    constexpr char HEX[] = "0123456789ABCDEF";
    stream << '\'';
    for (const char character : quoted.argument) {
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x20 || code == 0x7F) {
            stream << "\\x" << HEX[code >> 4] << HEX[code & 0xF];
        } else if (character == '\\') {
            stream << "\\\\";
        } else {
            stream << character;
        }
    }
    return stream << '\'';
}

/// Writes the two lines of a usage error, the first one "euclid: " and the pieces.
template <class... Pieces> int usageError(std::ostream& errors, const Pieces&... pieces) {
    errors << "euclid: ";
    (errors << ... << pieces);
    errors << "\nTry 'euclid --help'.\n";
    errors.flush();
    return EXIT_USAGE;
}

} // namespace

int runCommandLine(std::span<const std::string_view> arguments, std::istream& input,
                   std::ostream& output, std::ostream& errors) {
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
