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
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
[[nodiscard]] constexpr std::uint32_t extent(const BigInt& value) noexcept {
    const std::uint32_t needed = value.wordsNeeded();
    return needed < MAX_WORDS + 1 ? needed : MAX_WORDS + 1;
}

/// Words of a buffer that holds any operand sign-extended: a full-width positive value of
/// MAX_WORDS words and the sign word it lacks, and one word more, in which every sum of two
/// operands fits.
inline constexpr std::uint32_t WORD_ROOM = MAX_WORDS + 2;

/// The words of the array that hold the value with its sign bit, the full-width positive form
/// without it: min(wordsNeeded(), stored words), but 1 for zero, whose word 0 is 0. Without a
/// branch: bitLength ^ (bitLength >> 31) is n for a positive code n and w - 1 for a negative -w.
[[nodiscard]] constexpr std::uint32_t heldWords(const BigInt& value) noexcept {
    const auto code = static_cast<std::uint32_t>(value.bitLength ^ (value.bitLength >> 31));
    return std::min(code / 32 + 1, operand::storedWords(value));
}

/// Word i of the two's-complement form of infinite width.
[[nodiscard]] constexpr Word wordAt(const BigInt& value, std::uint32_t i) noexcept {
    return i < storedWords(value) ? value.words[i] : word::signFill(value.bitLength);
}

/// An unsigned number below 2^1024 in limbs, least significant first, with one limb of room
/// to spare (the limb division needs it).
struct Magnitude {
    /// Nothing is set at run time. Constant evaluation, which may read no limb that was never
    /// written, starts from zero: the run-time code may copy or complement limbs above `used`.
    constexpr Magnitude() noexcept {
        if (std::is_constant_evaluated()) {
            std::fill_n(limbs, MAGNITUDE_LIMBS + 1, Limb{0});
            used = 0;
        }
    }

    /// The number in limbs[0..used), zeros above it up to limb MAGNITUDE_LIMBS - 1; the limb
    /// to spare is not set.
    Limb limbs[MAGNITUDE_LIMBS + 1];
    /// Limbs in use: the top one is not zero; 0 for zero.
    std::uint32_t used;
};

using limbs::trimmed;

/// Constant evaluation may read no word that was never written, where the run-time code copies
/// whole buffers, set or not: there a buffer starts cleared. At run time nothing happens.
template <class T, std::size_t N>
constexpr void clearInConstantEvaluation(T (&buffer)[N]) noexcept {
    if (std::is_constant_evaluated()) {
        std::fill_n(buffer, N, T{0});
    }
}

/// out[0..WORD_ROOM) = the two's-complement form of the value, extended with its sign fill.
constexpr void signExtend(const BigInt& value, Word (&out)[WORD_ROOM]) noexcept {
    assertValid(value);
    const std::uint32_t stored = storedWords(value);
    const Word fill = word::signFill(value.bitLength);
    if (std::is_constant_evaluated()) {
        // Words above the stored ones may never have been written, which constant evaluation
        // may not read.
        for (std::uint32_t i = 0; i < WORD_ROOM; ++i) {
            out[i] = i < stored ? value.words[i] : fill;
        }
        return;
    }
    // The whole array as one copy of fixed length, then every word kept or replaced by the
    // fill: no loop bound depends on the value, so the compiler vectorises the selection, where
    // a copy of `stored` words would become a string instruction, slow to start.
    word::copyInBlocks<sizeof value.words>(out, value.words);
    for (std::uint32_t i = 0; i < MAX_WORDS; ++i) {
        out[i] = i < stored ? out[i] : fill;
    }
    out[MAX_WORDS] = fill;
    out[MAX_WORDS + 1] = fill;
}

/// readMagnitude; the limbs above the magnitude are cleared when CLEAR_ABOVE.
template <bool CLEAR_ABOVE>
constexpr bool readInto(const BigInt& value, Magnitude& magnitude) noexcept {
    assertValid(value);
    // The value lies in its first `held` words, with its sign bit (in the full-width positive
    // form without it); above them it is sign fill, and the array may hold anything.
    const std::uint32_t held = std::min(extent(value), storedWords(value));
    const std::uint32_t limbCount = (held + word::WORDS_PER_LIMB - 1) / word::WORDS_PER_LIMB;
    const bool negative = value.bitLength < 0;
    if (limbCount <= 1) {
        // One limb, as most factors and divisors given as built-in integers are: no copy of
        // the array.
        Limb limb = 0;
        if (held != 0) {
            limb = held == word::WORDS_PER_LIMB
                       ? static_cast<Limb>(word::loadPair(value.words))
                       : static_cast<Limb>(
                             word::join(word::signFill(value.bitLength), value.words[0]));
        }
        magnitude.limbs[0] = negative ? static_cast<Limb>(Limb{0} - limb) : limb;
        magnitude.used = magnitude.limbs[0] != 0 ? 1 : 0;
        if constexpr (CLEAR_ABOVE) {
            std::fill_n(magnitude.limbs + 1, MAGNITUDE_LIMBS - 1, Limb{0});
        }
        return negative;
    }
    // All the words at once; a top limb that takes in a word above `held` gets sign fill there.
    std::uint32_t used = limbCount;
    if (negative) {
        // A negative value of `held` words is at least -2^(32 held - 1): its magnitude fits the
        // same words read as an unsigned number. It is ~x + 1: every limb of the array is
        // complemented, in the one pass that reads it where it can (a loop of fixed length
        // that the compiler vectorises), and the + 1 carries only as far as the limbs of all
        // ones at the bottom, never past the value's limbs, since x is not zero.
        if (std::endian::native == std::endian::little && !std::is_constant_evaluated()) {
            word::complementArrayToLimbs(value.words, magnitude.limbs);
        } else {
            word::arrayToLimbs(value.words, held, magnitude.limbs);
            for (std::uint32_t i = 0; i < MAGNITUDE_LIMBS; ++i) {
                magnitude.limbs[i] = static_cast<Limb>(~magnitude.limbs[i]);
            }
        }
        if (held % word::WORDS_PER_LIMB != 0) {
            // The complement of the sign fill above the top word is 0.
            magnitude.limbs[limbCount - 1] = static_cast<Word>(~value.words[held - 1]);
        }
        limbs::incrementLimbs(magnitude.limbs, limbCount, magnitude.limbs, Limb{1});
    } else {
        word::arrayToLimbs(value.words, held, magnitude.limbs);
        if (held % word::WORDS_PER_LIMB != 0) {
            magnitude.limbs[limbCount - 1] = value.words[held - 1]; // the sign fill above is 0
        }
        // The size code tells where the top limb lies; the trim below only guards against a
        // code that does not match the words.
        constexpr std::uint32_t LIMB_BITS = 8 * sizeof(Limb);
        used = std::min(used,
                        (static_cast<std::uint32_t>(value.bitLength) + LIMB_BITS - 1) / LIMB_BITS);
    }
    magnitude.used = trimmed(magnitude.limbs, used);
    if constexpr (CLEAR_ABOVE) {
        // The limbs above hold what the array held above the value: zeros instead. Every limb
        // is kept or cleared, with no loop bound that depends on the value.
        for (std::uint32_t i = 0; i < MAGNITUDE_LIMBS; ++i) {
            const Limb limb = magnitude.limbs[i];
            magnitude.limbs[i] = i < magnitude.used ? limb : 0;
        }
    }
    return negative;
}

/// |value| into `magnitude`; returns whether the value is negative. Only the words that hold
/// the value are read and converted, so a small value costs little whatever its wordCount.
constexpr bool readMagnitude(const BigInt& value, Magnitude& magnitude) noexcept {
    return readInto<true>(value, magnitude);
}

/// readMagnitude for the kernels that read no limb above a number's length (multiplySchoolbook,
/// divideKnuth): the limbs from magnitude.used up to MAGNITUDE_LIMBS - 1 are left holding
/// anything, which saves clearing them.
constexpr bool readMagnitudeLimbs(const BigInt& value, Magnitude& magnitude) noexcept {
    return readInto<false>(value, magnitude);
}

/// Sets the fewest words and the size code of a result whose words[0..top] hold a two's-
/// complement number, top < MAX_WORDS (integer.h).
using detail::setFewestWords;

/// The bits of a magnitude and the width of the signed value it makes, sign bit included.
struct Widths {
    std::uint32_t bits;
    std::uint32_t width;
};

/// The widths of the value whose magnitude is limbs[0..used), used >= 1 with a non-zero top
/// limb; raises capacity overflow where the value does not fit the type.
constexpr Widths signedWidth(bool negative, const Limb* limbs, std::uint32_t used,
                             const char* overflow) {
    constexpr std::uint32_t LIMB_BITS = 8 * sizeof(Limb);
    const Limb top = limbs[used - 1];
    const std::uint32_t bits = LIMB_BITS * (used - 1) + std::bit_width(top);
    // -2^k is the one negative value whose width equals its magnitude's bits (k + 1); it
    // alone reaches 2^1023, as -2^1023. Every other value needs one bit more than its
    // magnitude has, for the sign.
    const bool negativePower = negative && (top & (top - 1)) == 0 &&
                               std::all_of(limbs, limbs + used - 1, [](Limb l) { return l == 0; });
    const std::uint32_t width = negativePower ? bits : bits + 1;
    if (width > 32 * MAX_WORDS) {
        raiseCapacityOverflow(overflow);
    }
    return {bits, width};
}

/// What a magnitude stored with a sign becomes: its limbs in use (0 for zero), its words and its
/// size code.
struct StoredShape {
    std::uint32_t used;
    std::uint32_t count;
    std::int32_t code;
};

/// The shape of -m when `negative`, m otherwise, m = limbs[0..used); capacity overflow, raised
/// with `overflow`, where the value does not fit.
constexpr StoredShape shapeOf(bool negative, const Limb* limbs, std::uint32_t used,
                              const char* overflow) {
    used = trimmed(limbs, used);
    if (used == 0) {
        return {0, 1, 0};
    }
    const auto [bits, width] = signedWidth(negative, limbs, used, overflow);
    // The top word may lie one above the magnitude's limbs (a positive value of 64 bits needs a
    // third word).
    return {used, (width + 31) / 32,
            negative ? -static_cast<std::int32_t>(width) : static_cast<std::int32_t>(bits)};
}

/// result = -m when `negative`, m otherwise, for m = limbs[0..used) (zero limbs at the top
/// allowed; -0 is 0). Capacity overflow, raised with the message `overflow` (detail/raise.h), when
/// the value lies outside the range. The limbs lie at the start of a buffer of MAGNITUDE_LIMBS
/// limbs at least, each of which may be read, written or not (a single limb may stand alone):
/// the words of a positive value go to the result as one copy of fixed length (see
/// limb_layout.h), and a negative value is negated on limbs, half the steps of words, on the way
/// into the result's words. The limbs must not lie in `result`.
constexpr void storeMagnitude(bool negative, const Limb* limbs, std::uint32_t used, BigInt& result,
                              const char* overflow) {
    const StoredShape shape = shapeOf(negative, limbs, used, overflow);
    if (shape.used == 0) {
        result.setInt(0);
        return;
    }
    // The value fits, so used <= MAGNITUDE_LIMBS: one block of MAGNITUDE_LIMBS limbs carries
    // it, with whatever the buffer holds above, which lands above the result's wordCount.
    const std::uint32_t written = shape.used * word::WORDS_PER_LIMB;
    static_assert(sizeof result.words == MAGNITUDE_LIMBS * sizeof(Limb));
    if (negative) {
        // -m = ~m + 1, negated on the way into the words. Every limb is complemented: at run
        // time, past one limb, the whole buffer, a loop of fixed length that the compiler
        // vectorises (what lands above the value lies above the result's wordCount). Then the
        // + 1 carries through the zero limbs at the bottom, whose complements are all ones, and
        // stops at the first that is not, which exists since m is not zero.
        const std::uint32_t complemented =
            shape.used > 1 && !std::is_constant_evaluated() ? MAGNITUDE_LIMBS : shape.used;
        for (std::uint32_t i = 0; i < complemented; ++i) {
            word::storeLimb(result.words, i, static_cast<Limb>(~limbs[i]));
        }
        std::uint32_t i = 0;
        for (; limbs[i] == 0; ++i) {
            word::storeLimb(result.words, i, 0);
        }
        word::storeLimb(result.words, i, static_cast<Limb>(Limb{0} - limbs[i]));
    } else {
        word::limbsToArray(limbs, shape.used, result.words);
    }
    if (shape.count > written) {
        result.words[written] = word::signFill(shape.code);
    }
    result.wordCount = shape.count;
    result.bitLength = shape.code;
}

/// result = the two's-complement number words[0..count), its sign bit 31 of words[count - 1],
/// 1 <= count <= WORD_ROOM. Capacity overflow when the value lies outside the range. `words`
/// must be readable up to MAX_WORDS words at least, whatever `count` is, and must not lie in
/// `result`.
constexpr void storeWords(const Word* words, std::uint32_t count, BigInt& result,
                          const char* overflow) {
    assert(count >= 1 && count <= WORD_ROOM);
    // Above MAX_WORDS the words must be the sign fill of word MAX_WORDS - 1.
    const Word fill = word::fillOf(words[MAX_WORDS - 1]);
    for (std::uint32_t i = MAX_WORDS; i < count; ++i) {
        if (words[i] != fill) {
            raiseCapacityOverflow(overflow);
        }
    }
    word::copyWords(result.words, words);
    setFewestWords(result, std::min(count, MAX_WORDS) - 1);
}

} // namespace bigint::operand
