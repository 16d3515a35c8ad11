// How the value API reads its operands and stores its results.
//
// Operands: every value operation reads a BigInt through the functions here and nowhere else.
// They accept the normalised form of any wordCount and the full-width positive form, whose top
// word has bit 31 set while bitLength says positive: both are read as the number they are, up
// to 2^1024 - 1 for a full-width value of 32 words. They read the words below wordCount and
// never more than MAX_WORDS of them, taking the sign fill from bitLength above that, so an
// object whose public fields were set to anything at all is read as some value without a read
// outside its array; debug builds assert the whole invariant instead.
//
// Results: an operation forms its result in locals and stores it with one of the functions
// here, which give the fewest words (max(1, wordsNeeded())) and raise capacity overflow, before
// the result object is touched, when the value lies outside -2^1023 .. 2^1023 - 1.
#pragma once

#include <bigint/bigint.h>

#include "word.h"

#include <cstdint>

namespace bigint::operand {

using word::Limb;
using word::Word;

/// Limbs of a magnitude below 2^1024: 16 of 64 bits, or 32 of 32 bits.
inline constexpr std::uint32_t MAGNITUDE_LIMBS = MAX_WORDS / word::WORDS_PER_LIMB;

/// Asserts, in a debug build, that `value` is in the normalised form or the full-width
/// positive form.
void assertValid(const BigInt& value) noexcept;

/// The words of the array that hold the value: wordCount, at most MAX_WORDS.
[[nodiscard]] inline std::uint32_t storedWords(const BigInt& value) noexcept {
    return value.wordCount < MAX_WORDS ? value.wordCount : MAX_WORDS;
}

/// How many words hold the value with its sign bit: wordsNeeded(), which is wordCount + 1 for
/// the full-width positive form; at most MAX_WORDS + 1.
[[nodiscard]] inline std::uint32_t extent(const BigInt& value) noexcept {
    const std::uint32_t needed = value.wordsNeeded();
    return needed < MAX_WORDS + 1 ? needed : MAX_WORDS + 1;
}

/// out[0..count) = the two's-complement form of the value, extended with its sign fill.
void signExtend(const BigInt& value, Word* out, std::uint32_t count) noexcept;

/// Word i of the two's-complement form of infinite width.
[[nodiscard]] inline Word wordAt(const BigInt& value, std::uint32_t i) noexcept {
    return i < storedWords(value) ? value.words[i] : word::signFill(value.bitLength);
}

/// An unsigned number below 2^1024 in limbs, least significant first, with one limb of room
/// to spare (the limb division needs it).
struct Magnitude {
    /// The number in limbs[0..used); the limbs above are not set.
    Limb limbs[MAGNITUDE_LIMBS + 1];
    /// Limbs in use: the top one is not zero; 0 for zero.
    std::uint32_t used;
};

/// |value| into `magnitude`; returns whether the value is negative. Only the words that hold
/// the value are read and converted, so a small value costs little whatever its wordCount.
bool readMagnitude(const BigInt& value, Magnitude& magnitude) noexcept;

/// Drops the zero limbs (or words) at the top: the count of them in use.
template <class L>
[[nodiscard]] std::uint32_t trimmed(const L* limbs, std::uint32_t used) noexcept {
    while (used > 0 && limbs[used - 1] == 0) {
        --used;
    }
    return used;
}

/// result = -m when `negative`, m otherwise, for m = limbs[0..used) (zero limbs at the top
/// allowed; -0 is 0). Capacity overflow when the value lies outside the range. The limbs must
/// not lie in `result`.
void storeMagnitude(bool negative, const Limb* limbs, std::uint32_t used, BigInt& result);

/// result = the two's-complement number words[0..count), its sign bit 31 of words[count - 1],
/// count at least 1. Capacity overflow when the value lies outside the range.
void storeWords(const Word* words, std::uint32_t count, BigInt& result);

} // namespace bigint::operand
