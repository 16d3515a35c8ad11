// The euclid dialogue: two integers, every step of Euclid's algorithm, the answer, and in the
// extended form Bezout's identity. The integers come from standard input after a prompt, or,
// given on the command line, as text (command_line.h decides which).
#pragma once

#include "channels.h"
#include "integer_text.h"

#include <iosfwd>
#include <string_view>

namespace euclid {

/// Exit status of a complete run.
inline constexpr int EXIT_COMPLETE = 0;
/// Exit status when an integer is beyond the range of the arithmetic, or the run reaches the
/// one step whose quotient is.
inline constexpr int EXIT_TOO_LARGE = 1;
/// Exit status when standard output could not take a line.
inline constexpr int EXIT_WRITE_ERROR = 1;
/// Exit status when standard input could not be read.
inline constexpr int EXIT_READ_ERROR = 1;

// The limits of the arithmetic as the dialogue meets them. They change together: another range
// needs a new MAX_DIGITS (integer_text.h) and new texts in both messages.

/// The line written to `errors` when a token or an argument holds an integer beyond the range.
inline constexpr const char* TOO_LARGE_MESSAGE =
    "euclid: integer too large: the integers run from -2^1023 to 2^1023 - 1 (every integer of "
    "up to 307 decimal digits)";

/// The line written to `errors` when the run reaches -2^1023 / -1, which the pairs
/// (-2^1023, -1), (-1, -2^1023) and (2^1023 - 1, -2^1023) do.
inline constexpr const char* QUOTIENT_TOO_LARGE_MESSAGE =
    "euclid: the step -2^1023 / -1 cannot be taken: its quotient, 2^1023, is one above the "
    "largest integer, 2^1023 - 1";

/// What a run writes after the answer.
enum class Form {
    /// Nothing: the lines of the program as it has always been.
    Plain,
    /// One more line, the answer as a combination of the two integers:
    /// "Bezout's identity: g = x * A + y * B".
    Extended,
};

/// Runs one dialogue on standard input: writes the prompt, reads two whitespace-separated
/// tokens from `input`, then writes the header, one line per division step and the answer
/// (and in the extended form the identity) to `output`, each line put whole, newline
/// included, and flushed. A token is the number it starts with (an optional '-' and a run of
/// digits; none is zero), an ended input gives zero, and nothing after the second token is
/// read: once the tokens are read, before the header, `input` gives back what it read ahead.
/// Where it cannot (canGiveBack is false, as on a pipe or a terminal), the second token is
/// read only until its value is decided, at the first character after its number. Returns
///
///   - EXIT_COMPLETE after the last line;
///   - EXIT_TOO_LARGE after writing one line to `errors` (TOO_LARGE_MESSAGE or
///     QUOTIENT_TOO_LARGE_MESSAGE) when an integer is beyond the range or the run reaches
///     -2^1023 / -1;
///   - EXIT_WRITE_ERROR, writing nothing more anywhere, as soon as a flush of `output` fails.
///     The caller, which knows the device behind `output`, says why;
///   - EXIT_READ_ERROR, writing nothing after the prompt, when `input` has failed once the
///     tokens are read. The caller, which knows the device behind `input`, says why.
///
/// Whatever stops a run, the lines on `output` before it are correct, only incomplete.
int runDialogue(Input& input, Output& output, Output& errors, Form form = Form::Plain);

/// The dialogue over C++ streams, as above. A line goes to `output`'s buffer whole and is
/// synchronised at once (pubsync); a buffer that fails leaves `output` bad. `input` is read
/// through its buffer, which gives back what it read ahead through pubsync, and tells whether
/// it can by telling its position (pubseekoff(0, cur, in)); a buffer that throws has failed to
/// read and leaves `input` bad, as the stream's own functions do, and so does a stream that
/// was bad already.
int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors,
                Form form = Form::Plain);

/// The text of an integer on the command line, read strictly: an optional '-', then one or
/// more decimal digits and nothing else (leading zeros allowed).
[[nodiscard]] bool isIntegerText(std::string_view text) noexcept;

/// Runs the dialogue on two integers given as text, without a prompt and without reading
/// anything: the lines from the header on, as runDialogue writes them for the same integers,
/// with the same results. Precondition: isIntegerText holds for both texts.
int runOnIntegers(std::string_view first, std::string_view second, Output& output, Output& errors,
                  Form form = Form::Plain);
/// The same over C++ streams, written as runDialogue's stream form writes them.
int runOnIntegers(std::string_view first, std::string_view second, std::ostream& output,
                  std::ostream& errors, Form form = Form::Plain);

} // namespace euclid
