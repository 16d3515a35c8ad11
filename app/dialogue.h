// The euclid dialogue: prompt, two integers, every step of Euclid's algorithm, the answer.
#pragma once

#include <iosfwd>

namespace euclid {

/// Exit status of a complete run.
inline constexpr int EXIT_COMPLETE = 0;
/// Exit status when an integer is beyond what the arithmetic can hold.
inline constexpr int EXIT_TOO_LARGE = 1;

/// The message written to `errors` when an integer is too large.
inline constexpr const char* TOO_LARGE_MESSAGE =
    "euclid: integer too large: integers below 2^990 in magnitude (up to 298 decimal digits) "
    "always work, and no magnitude above 2^991 + 1 can be read";

/// Runs one dialogue: reads two whitespace-separated tokens from `input`, writes the prompt,
/// the header, one line per division step and the answer to `output`, each line ended by a
/// newline and a flush. Returns EXIT_COMPLETE, or EXIT_TOO_LARGE after writing one line to
/// `errors` when an integer meets the capacity of the arithmetic; nothing on `output` is then
/// wrong, only incomplete.
int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors);

} // namespace euclid
