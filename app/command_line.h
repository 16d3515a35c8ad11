// euclid's command line: `euclid [--extended] [A B]`, options before the integers.
#pragma once

#include "channels.h"

#include <iosfwd>
#include <span>
#include <string_view>

namespace euclid {

/// Exit status of a command line that euclid cannot run: an unknown option, one integer or
/// more than two, or an argument that is not an integer.
inline constexpr int EXIT_USAGE = 2;

/// Runs euclid on `arguments`, the words of its command line after the program name:
///
///   -h, --help       writes the usage text to `output`; EXIT_COMPLETE
///   --version        writes "euclid " and the version on a line of its own; EXIT_COMPLETE
///   -x, --extended   the run ends with Bezout's identity (Form::Extended)
///   --               ends the options
///   A B              two integers in the strict form of isIntegerText: the run on them,
///                    without a prompt, and `input` is never read (runOnIntegers)
///   (no integers)    the dialogue on `input` (runDialogue)
///
/// An argument that begins with '-' and a character other than a digit is an option until the
/// first integer or "--"; help and version act as soon as they are met, so that what follows
/// them does not matter. A usage error writes two lines to `errors`, writes nothing to `output`
/// and returns EXIT_USAGE: the first line begins "euclid: " and names the problem, with the
/// argument at fault between single quotes (each byte of its C0 and C1 control characters
/// and each byte that is not valid UTF-8 as \xHH, and its backslashes doubled, so that the
/// line stays one line and shows as it is), the second is
/// "Try 'euclid --help'.". Every other status is the one the run returns.
int runCommandLine(std::span<const std::string_view> arguments, Input& input, Output& output,
                   Output& errors);

/// The same over C++ streams, read and written as runDialogue's stream form does: the form
/// of the tests, the fuzzer and the page.
int runCommandLine(std::span<const std::string_view> arguments, std::istream& input,
                   std::ostream& output, std::ostream& errors);

} // namespace euclid
