// Single words: the 32-bit word and its 64-bit double, the sign fill and the size code, and the
// steps of multi-word arithmetic on one word with a double-word intermediate. Each step states
// the equation it computes and why its intermediate cannot overflow. Limb, the unit of the limb
// kernels (limbs.h), is defined here too.
#pragma once

#include <bigint/integer.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace bigint::word {

using Word = std::uint32_t;
using DoubleWord = std::uint64_t;

inline constexpr Word ALL_ONES = 0xFFFFFFFF;
inline constexpr Word TOP_BIT = 0x80000000;

/// The word that extends a value upward: 0 for a non-negative size code, all ones otherwise.
constexpr Word signFill(std::int32_t bitLength) noexcept {
    return bitLength < 0 ? ALL_ONES : 0;
}

/// The sign fill of a two's-complement number whose top word is `top`.
constexpr Word fillOf(Word top) noexcept {
    return (top & TOP_BIT) != 0 ? ALL_ONES : 0;
}

/// The size code from the highest word that is not sign fill (integer.h).
using bigint::detail::codeOfHighest;

/// The size code of the two's-complement number words[0..count), whose sign is bit 31 of
/// words[count - 1]; count >= 1.
constexpr std::int32_t sizeCode(const Word* words, std::uint32_t count) noexcept {
    const Word fill = fillOf(words[count - 1]);
    // Step down past the sign fill; the first word that differs holds the top of the value.
    std::uint32_t i = count;
    while (i > 1 && words[i - 1] == fill) {
        --i;
    }
    return codeOfHighest(fill, words[i - 1], i - 1);
}

constexpr Word low(DoubleWord value) noexcept {
    return static_cast<Word>(value);
}
constexpr Word high(DoubleWord value) noexcept {
    return static_cast<Word>(value >> 32);
}
constexpr DoubleWord join(Word highWord, Word lowWord) noexcept {
    return (DoubleWord{highWord} << 32) | lowWord;
}

/// Returns the low word of a + b + carry and leaves the high word in carry.
/// With carry 0 or 1 the sum is at most 2^33 - 1, so the carry out is again 0 or 1.
constexpr Word addWithCarry(Word a, Word b, Word& carry) noexcept {
    const DoubleWord sum = DoubleWord{a} + b + carry;
    carry = high(sum);
    return low(sum);
}

/// Returns the low word of a * b + carry and leaves the high word in carry.
/// (2^32 - 1)^2 + (2^32 - 1) = 2^64 - 2^32 < 2^64, so the double word cannot overflow.
constexpr Word multiplyAdd(Word a, Word b, Word& carry) noexcept {
    const DoubleWord product = DoubleWord{a} * b + carry;
    carry = high(product);
    return low(product);
}

/// Two adjacent words, the lower first, as one double word.
constexpr DoubleWord loadPair(const Word* words) noexcept {
    if (std::endian::native == std::endian::little && !std::is_constant_evaluated()) {
        DoubleWord pair; // the memory layout already is low word, high word
        std::memcpy(&pair, words, sizeof pair);
        return pair;
    } else {
        return join(words[1], words[0]);
    }
}

/// Stores a double word as two adjacent words, the lower first.
constexpr void storePair(Word* words, DoubleWord pair) noexcept {
    if (std::endian::native == std::endian::little && !std::is_constant_evaluated()) {
        std::memcpy(words, &pair, sizeof pair);
    } else {
        words[0] = low(pair);
        words[1] = high(pair);
    }
}

/// The unsigned type of twice the width of W: the intermediate of a division step on W.
template <class W> struct Wider;
template <> struct Wider<Word> { using type = DoubleWord; };
#if defined(__SIZEOF_INT128__)
/// Where the compiler offers a 128-bit type, division, parsing and formatting work on 64-bit
/// long words: half the steps, each on twice the bits.
using LongWord = std::uint64_t;
__extension__ using DoubleLongWord = unsigned __int128;
template <> struct Wider<LongWord> { using type = DoubleLongWord; };
using Limb = LongWord;
#else
using Limb = Word;
#endif
/// The unit of the division, parsing and formatting loops: a long word where the compiler has
/// a 128-bit type, a word otherwise.
inline constexpr std::uint32_t WORDS_PER_LIMB = sizeof(Limb) / sizeof(Word);

} // namespace bigint::word
