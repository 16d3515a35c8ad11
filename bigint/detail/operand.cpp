// Reading operands and storing results for the value API; see operand.h.
#include "operand.h"

#include "limbs.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace bigint::operand {

using word::ALL_ONES;
using word::signFill;
using word::TOP_BIT;

void signExtend(const BigInt& value, Word (&out)[WORD_ROOM]) noexcept {
    assertValid(value);
    // Every word is read and then kept or replaced by the fill: no loop bound depends on the
    // value, so the compiler vectorises the selection.
    const std::uint32_t stored = storedWords(value);
    const Word fill = signFill(value.bitLength);
    for (std::uint32_t i = 0; i < MAX_WORDS; ++i) {
        const Word w = value.words[i];
        out[i] = i < stored ? w : fill;
    }
    out[MAX_WORDS] = fill;
    out[MAX_WORDS + 1] = fill;
}

namespace {

/// readMagnitude; the limbs above the magnitude are cleared when CLEAR_ABOVE.
template <bool CLEAR_ABOVE> bool readInto(const BigInt& value, Magnitude& magnitude) noexcept {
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
                       : static_cast<Limb>(word::join(signFill(value.bitLength), value.words[0]));
        }
        magnitude.limbs[0] = negative ? static_cast<Limb>(Limb{0} - limb) : limb;
        magnitude.used = magnitude.limbs[0] != 0 ? 1 : 0;
        if constexpr (CLEAR_ABOVE) {
            std::fill_n(magnitude.limbs + 1, MAGNITUDE_LIMBS - 1, Limb{0});
        }
        return negative;
    }
    // All the words at once; a top limb that takes in a word above `held` gets sign fill there.
    word::arrayToLimbs(value.words, held, magnitude.limbs);
    if (held % word::WORDS_PER_LIMB != 0) {
        magnitude.limbs[limbCount - 1] =
            word::join(signFill(value.bitLength), value.words[held - 1]);
    }
    std::uint32_t used = limbCount;
    if (negative) {
        // A negative value of `held` words is at least -2^(32 held - 1): its magnitude fits the
        // same words read as an unsigned number. It is ~x + 1: every limb of the array is
        // complemented, a loop of fixed length that the compiler vectorises, and the + 1
        // carries only as far as the limbs of all ones at the bottom, never past the value's
        // limbs, since x is not zero.
        for (std::uint32_t i = 0; i < MAGNITUDE_LIMBS; ++i) {
            magnitude.limbs[i] = static_cast<Limb>(~magnitude.limbs[i]);
        }
        limbs::incrementLimbs(magnitude.limbs, limbCount, magnitude.limbs, Limb{1});
    } else {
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

} // namespace

bool readMagnitude(const BigInt& value, Magnitude& magnitude) noexcept {
    return readInto<true>(value, magnitude);
}

bool readMagnitudeLimbs(const BigInt& value, Magnitude& magnitude) noexcept {
    return readInto<false>(value, magnitude);
}

namespace {

/// The bits of a magnitude and the width of the signed value it makes, sign bit included.
struct Widths {
    std::uint32_t bits;
    std::uint32_t width;
};

/// The widths of the value whose magnitude is limbs[0..used), used >= 1 with a non-zero top
/// limb; raises capacity overflow where the value does not fit the type.
Widths signedWidth(bool negative, const Limb* limbs, std::uint32_t used, const char* overflow) {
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

} // namespace

namespace {

/// What a magnitude stored with a sign becomes: its limbs in use (0 for zero), its words and its
/// size code.
struct StoredShape {
    std::uint32_t used;
    std::uint32_t count;
    std::int32_t code;
};

/// The shape of -m when `negative`, m otherwise, m = limbs[0..used); capacity overflow, raised
/// with `overflow`, where the value does not fit.
StoredShape shapeOf(bool negative, const Limb* limbs, std::uint32_t used, const char* overflow) {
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

} // namespace

void storeMagnitude(bool negative, const Limb* limbs, std::uint32_t used, BigInt& result,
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
    Word fillAbove = 0;
    if (negative) {
        Limb negated[MAGNITUDE_LIMBS];
        limbs::negateLimbs(limbs, shape.used, negated);
        word::limbsToArray(negated, shape.used, result.words);
        fillAbove = ALL_ONES; // the magnitude is not zero, so no carry leaves its limbs
    } else {
        word::limbsToArray(limbs, shape.used, result.words);
    }
    if (shape.count > written) {
        result.words[written] = fillAbove;
    }
    result.wordCount = shape.count;
    result.bitLength = shape.code;
}

} // namespace bigint::operand
