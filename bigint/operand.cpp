// Reading operands and storing results for the value API; see operand.h.
#include "operand.h"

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
    Word words[MAX_WORDS];
    const bool negative = value.bitLength < 0;
    if (!negative) {
        // The words as an unsigned number: this reads the full-width positive form right too.
        const std::uint32_t stored = storedWords(value);
        std::copy_n(value.words, stored, words);
        std::fill(words + stored, words + MAX_WORDS, Word{0});
    } else {
        // -x over MAX_WORDS words: -2^1023, the most negative, gives 2^1023 as an unsigned
        // number of the same words.
        signExtend(value, words, MAX_WORDS);
        Word carry = 1;
        for (Word& w : words) {
            w = word::addWithCarry(~w, 0, carry);
        }
    }
    word::toLimbs(words, MAX_WORDS, magnitude.limbs);
    magnitude.used = trimmed(magnitude.limbs, MAGNITUDE_LIMBS);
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
    // 2^1023 itself fits only as -2^1023: its one bit is the top bit of MAX_WORDS words.
    const bool powerOfTwo = std::has_single_bit(limbs[used - 1]) &&
                            std::all_of(limbs, limbs + used - 1, [](Limb l) { return l == 0; });
    const std::uint32_t limit = negative && powerOfTwo ? 1024 : 1023;
    if (bits > limit) {
        raiseCapacityOverflow();
    }
    // A positive value of n bits needs n + 1 with its sign; -2^k needs k + 1, any other
    // negative value of n bits n + 1.
    const std::uint32_t width = negative && powerOfTwo ? bits : bits + 1;
    const std::uint32_t count = (width + 31) / 32;
    Word words[MAX_WORDS + 2] = {};
    word::toWords(limbs, used, words);
    if (negative) {
        Word carry = 1;
        for (std::uint32_t i = 0; i < count; ++i) {
            words[i] = word::addWithCarry(~words[i], 0, carry);
        }
    }
    std::copy_n(words, count, result.words);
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
