// Reading operands and storing results for the value API; see operand.h.
#include "operand.h"

#include "limbs.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace bigint::operand {

using word::ALL_ONES;
using word::signFill;
using word::TOP_BIT;

void assertValid([[maybe_unused]] const BigInt& value) noexcept {
#ifndef NDEBUG
    assert(value.wordCount >= 1 && value.wordCount <= MAX_WORDS && "wordCount out of range");
    assert(value.bitLength >= -1024 && value.bitLength <= 1024 && "bitLength out of range");
    const bool fullWidthPositive =
        value.bitLength == static_cast<std::int32_t>(32 * value.wordCount) &&
        (value.words[value.wordCount - 1] & TOP_BIT) != 0;
    if (!fullWidthPositive) {
        BigInt copy(value);
        copy.normalize();
        assert(copy.bitLength == value.bitLength && "bitLength is not the code of the words");
    }
#endif
}

void signExtend(const BigInt& value, Word* out, std::uint32_t count) noexcept {
    assertValid(value);
    const std::uint32_t stored = std::min(storedWords(value), count);
    std::copy_n(value.words, stored, out);
    std::fill(out + stored, out + count, signFill(value.bitLength));
}

bool readMagnitude(const BigInt& value, Magnitude& magnitude) noexcept {
    assertValid(value);
    // The value with its sign bit fits `count` words, so its magnitude does too, read as an
    // unsigned number: the most negative value of those words, -2^(32 count - 1), gives
    // 2^(32 count - 1). A full-width positive value of 32 words needs a 33rd word for its sign
    // alone; its magnitude is its 32 words.
    const std::uint32_t count = std::min(extent(value), MAX_WORDS);
    Word words[MAX_WORDS];
    signExtend(value, words, count);
    const bool negative = value.bitLength < 0;
    if (negative) {
        limbs::negateLimbs(words, count, words);
    }
    magnitude.used = trimmed(magnitude.limbs, word::toLimbs(words, count, magnitude.limbs));
    return negative;
}

void storeMagnitude(bool negative, const Limb* limbs, std::uint32_t used, BigInt& result) {
    used = trimmed(limbs, used);
    if (used == 0) {
        result.setInt(0);
        return;
    }
    constexpr std::uint32_t LIMB_BITS = 8 * sizeof(Limb);
    const std::uint32_t bits = LIMB_BITS * (used - 1) + std::bit_width(limbs[used - 1]);
    // -2^k is the one negative value whose width equals its magnitude's bits (k + 1); it
    // alone reaches 2^1023, as -2^1023. Every other value needs one bit more than its
    // magnitude has, for the sign.
    const bool negativePower = negative && std::has_single_bit(limbs[used - 1]) &&
                               std::all_of(limbs, limbs + used - 1, [](Limb l) { return l == 0; });
    const std::uint32_t width = negativePower ? bits : bits + 1;
    if (width > 32 * MAX_WORDS) {
        raiseCapacityOverflow();
    }
    // From here the value fits: the words are written straight into the result. The top word
    // may lie above the magnitude's limbs (a positive value of 64 bits needs a third word).
    const std::uint32_t count = (width + 31) / 32;
    const std::uint32_t written = used * word::WORDS_PER_LIMB;
    word::toWords(limbs, used, result.words);
    std::fill(result.words + std::min(written, count), result.words + count, Word{0});
    if (negative) {
        limbs::negateLimbs(result.words, count, result.words);
    }
    result.wordCount = count;
    result.bitLength =
        negative ? -static_cast<std::int32_t>(width) : static_cast<std::int32_t>(bits);
}

void storeWords(const Word* words, std::uint32_t count, BigInt& result) {
    assert(count >= 1);
    // Drop the words at the top that only repeat the sign of the word below them.
    const Word fill = (words[count - 1] & TOP_BIT) != 0 ? ALL_ONES : 0;
    std::uint32_t needed = count;
    while (needed > 1 && words[needed - 1] == fill &&
           ((words[needed - 2] & TOP_BIT) != 0) == (fill != 0)) {
        --needed;
    }
    if (needed > MAX_WORDS) {
        raiseCapacityOverflow();
    }
    std::copy_n(words, needed, result.words);
    result.wordCount = needed;
    result.normalize();
}

} // namespace bigint::operand
