// The euclid dialogue: prompt, two integers, every step of Euclid's algorithm, the answer.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace euclid {

/// Exit status of a complete run.
inline constexpr int EXIT_COMPLETE = 0;
/// Exit status when an integer, or a division step on the integers, is beyond what the
/// arithmetic can hold.
inline constexpr int EXIT_TOO_LARGE = 1;
/// Exit status when standard output could not take a line.
inline constexpr int EXIT_WRITE_ERROR = 1;

// The limits of the arithmetic as the dialogue meets them. They change together: a wider
// readable range needs a new MAX_DIGITS and new texts in both messages.

/// The most significant digits of any integer the arithmetic can read: its largest readable
/// magnitude is 2^991 + 1, which has 299. A token whose number has more is too large however
/// it goes on, so the dialogue stops reading it there.
inline constexpr std::size_t MAX_DIGITS = 299;

/// The line written to `errors` when a token holds an integer that cannot be read.
inline constexpr const char* TOO_LARGE_MESSAGE =
    "euclid: integer too large: integers below 2^990 in magnitude (up to 298 decimal digits) "
    "always work, and no magnitude above 2^991 + 1 can be read";

/// The line written to `errors` when both integers were read but a division step on them needs
/// more than the 1024 bits of the arithmetic.
inline constexpr const char* OUT_OF_ROOM_MESSAGE =
    "euclid: a division step needs more than the 1024 bits of the arithmetic: integers below "
    "2^990 in magnitude (up to 298 decimal digits) always work";

/// Runs one dialogue: reads two whitespace-separated tokens from `input`, writes the prompt,
/// the header, one line per division step and the answer to `output`, each line ended by a
/// newline and a flush. Reads nothing after the second token. Returns
///
///   - EXIT_COMPLETE after the answer;
///   - EXIT_TOO_LARGE after writing one line to `errors` (TOO_LARGE_MESSAGE or
///     OUT_OF_ROOM_MESSAGE) when the arithmetic cannot hold an integer or a step;
///   - EXIT_WRITE_ERROR, writing nothing more anywhere, as soon as a flush leaves `output`
///     failed. The caller, which knows the device behind `output`, says why.
///
/// Whatever stops a run, the lines on `output` before it are correct, only incomplete.
int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors);

} // namespace euclid
