// How the value API reads its operands and stores its results.
//
// Operands: every value operation reads a BigInt through the functions here and nowhere else.
// They accept the normalised form of any wordCount and the full-width positive form, whose top
// word has bit 31 set while bitLength says positive: both are read as the number they are, up
// to 2^1024 - 1 for a full-width value of 32 words. They take the words below wordCount, never
// more than MAX_WORDS of them, and the sign fill from bitLength above that (a copy may take in
// the whole array and then drop what lies above), so an object whose public fields were set to
// anything at all is read as some value without a read outside its array; debug builds assert
// the whole invariant instead.
//
// Results: an operation forms its result in locals and stores it with one of the functions
// here, which give the fewest words (max(1, wordsNeeded())) and raise capacity overflow, before
// the result object is touched, when the value lies outside -2^1023 .. 2^1023 - 1.
//
// Words are moved as whole arrays of a fixed size wherever that is correct: for a copy whose
// length is known only at run time the compiler emits a string instruction or a library call
// whose start-up costs more than the copy of all 32 words. Words above a result's wordCount may
// then hold anything, which the representation allows.
#pragma once

#include <bigint/integer.h>

#include "raise.h"

#include "invariant.h"
#include "limb_layout.h"
#include "limbs.h"
#include "word.h"
#include "word_arrays.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace bigint::operand {

using word::Limb;
using word::Word;

/// Limbs of a magnitude below 2^1024: 16 of 64 bits, or 32 of 32 bits.
inline constexpr std::uint32_t MAGNITUDE_LIMBS = MAX_WORDS / word::WORDS_PER_LIMB;

// The checks that both layers make of an object: see invariant.h.
using invariant::assertValid;
using invariant::storedWords;

/// How many words hold the value with its sign bit: wordsNeeded(), which is wordCount + 1 for
/// the full-width positive form; at most MAX_WORDS + 1.
[[nodiscard]] inline std::uint32_t extent(const BigInt& value) noexcept {
    const std::uint32_t needed = value.wordsNeeded();
    return needed < MAX_WORDS + 1 ? needed : MAX_WORDS + 1;
}

/// Words of a buffer that holds any operand sign-extended: a full-width positive value of
/// MAX_WORDS words and the sign word it lacks, and one word more, in which every sum of two
/// operands fits.
inline constexpr std::uint32_t WORD_ROOM = MAX_WORDS + 2;

/// out[0..WORD_ROOM) = the two's-complement form of the value, extended with its sign fill.
/// The whole buffer is written whatever the value's size: a fixed number of words costs less
/// than a loop that has to find out how many to copy.
void signExtend(const BigInt& value, Word (&out)[WORD_ROOM]) noexcept;

/// The words of the array that hold the value with its sign bit, the full-width positive form
/// without it: min(wordsNeeded(), stored words), but 1 for zero, whose word 0 is 0. Without a
/// branch: bitLength ^ (bitLength >> 31) is n for a positive code n and w - 1 for a negative -w.
[[nodiscard]] inline std::uint32_t heldWords(const BigInt& value) noexcept {
    const auto code = static_cast<std::uint32_t>(value.bitLength ^ (value.bitLength >> 31));
    return std::min(code / 32 + 1, operand::storedWords(value));
}

/// Word i of the two's-complement form of infinite width.
[[nodiscard]] inline Word wordAt(const BigInt& value, std::uint32_t i) noexcept {
    return i < storedWords(value) ? value.words[i] : word::signFill(value.bitLength);
}

/// An unsigned number below 2^1024 in limbs, least significant first, with one limb of room
/// to spare (the limb division needs it).
struct Magnitude {
    /// The number in limbs[0..used), zeros above it up to limb MAGNITUDE_LIMBS - 1; the limb
    /// to spare is not set.
    Limb limbs[MAGNITUDE_LIMBS + 1];
    /// Limbs in use: the top one is not zero; 0 for zero.
    std::uint32_t used;
};

/// |value| into `magnitude`; returns whether the value is negative. Only the words that hold
/// the value are read and converted, so a small value costs little whatever its wordCount.
bool readMagnitude(const BigInt& value, Magnitude& magnitude) noexcept;

/// readMagnitude for the kernels that read no limb above a number's length (multiplySchoolbook,
/// divideKnuth): the limbs from magnitude.used up to MAGNITUDE_LIMBS - 1 are left holding
/// anything, which saves clearing them.
bool readMagnitudeLimbs(const BigInt& value, Magnitude& magnitude) noexcept;

using limbs::trimmed;

/// Sets the fewest words and the size code of a result whose words[0..top] hold a two's-
/// complement number, top < MAX_WORDS (integer.h).
using detail::setFewestWords;

/// result = -m when `negative`, m otherwise, for m = limbs[0..used) (zero limbs at the top
/// allowed; -0 is 0). Capacity overflow, raised with the message `overflow` (detail/raise.h), when
/// the value lies outside the range. The limbs lie at the start of a buffer of MAGNITUDE_LIMBS
/// limbs at least, each of which may be read, written or not (a single limb may stand alone):
/// the words go to the result as one copy of fixed length (see limb_layout.h), and a negative
/// value is negated on limbs, half the steps of words. The limbs must not lie in `result`.
void storeMagnitude(bool negative, const Limb* limbs, std::uint32_t used, BigInt& result,
                    const char* overflow);

/// result = the two's-complement number words[0..count), its sign bit 31 of words[count - 1],
/// 1 <= count <= WORD_ROOM. Capacity overflow when the value lies outside the range. `words`
/// must be readable up to MAX_WORDS words at least, whatever `count` is, and must not lie in
/// `result`.
inline void storeWords(const Word* words, std::uint32_t count, BigInt& result,
                       const char* overflow) {
    assert(count >= 1 && count <= WORD_ROOM);
    // Above MAX_WORDS the words must be the sign fill of word MAX_WORDS - 1.
    const Word fill = word::fillOf(words[MAX_WORDS - 1]);
    for (std::uint32_t i = MAX_WORDS; i < count; ++i) {
        if (words[i] != fill) {
            raiseCapacityOverflow(overflow);
        }
    }
    word::copyInBlocks(result.words, words, sizeof result.words);
    setFewestWords(result, std::min(count, MAX_WORDS) - 1);
}

} // namespace bigint::operand
