// Words and limbs: a number held in 32-bit words, least significant first, read as limbs and
// written back. A limb is a word, or two words where the compiler has a 128-bit type (word.h).
//
// Copies of whole arrays of a fixed size are used wherever they are correct: for a copy whose
// length is known only at run time the compiler emits a string instruction or a library call
// whose start-up costs more than the copy of all 32 words. copyInBlocks is the one place that
// keeps such copies in vector moves. In constant evaluation, where no object may be read as
// another type, the words are moved one by one.
#pragma once

#include "word.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace bigint::word {

/// words[0..count) as limbs, least significant first; returns the number of limbs. The top
/// limb of an odd count of words has a zero high half.
constexpr std::uint32_t toLimbs(const Word* words, std::uint32_t count, Limb* limbs) noexcept {
    if constexpr (WORDS_PER_LIMB == 1) {
        std::copy_n(words, count, limbs);
        return count;
    } else {
        const std::uint32_t pairs = count / 2;
        for (std::uint32_t i = 0; i < pairs; ++i) {
            limbs[i] = loadPair(words + 2 * i);
        }
        if (count % 2 != 0) {
            limbs[pairs] = words[count - 1];
        }
        return (count + 1) / 2;
    }
}

/// limbs[0..limbCount) as words, WORDS_PER_LIMB words per limb.
constexpr void toWords(const Limb* limbs, std::uint32_t limbCount, Word* words) noexcept {
    if constexpr (WORDS_PER_LIMB == 1) {
        std::copy_n(limbs, limbCount, words);
    } else {
        for (std::uint32_t i = 0; i < limbCount; ++i) {
            storePair(words + 2 * i, limbs[i]);
        }
    }
}

/// Stores limb i of a number held in words: words[i], or the words 2i and 2i + 1.
template <std::uint32_t ARRAY_WORDS>
constexpr void storeLimb(Word (&words)[ARRAY_WORDS], std::uint32_t i, Limb limb) noexcept {
    assert((i + 1) * WORDS_PER_LIMB <= ARRAY_WORDS);
    if constexpr (WORDS_PER_LIMB == 1) {
        words[i] = limb;
    } else {
        storePair(words + 2 * i, limb);
    }
}

/// Copies BYTES, a multiple of 32, in blocks of 32: vector moves, where one copy of the whole
/// may be compiled to a string instruction that is slow to start. The blocks are spelled out,
/// so that no loop counts them.
template <std::size_t BYTES>
inline void copyInBlocks(void* destination, const void* source) noexcept {
    static_assert(BYTES % 32 == 0);
    [&]<std::size_t... BLOCK>(std::index_sequence<BLOCK...>) {
        (std::memcpy(static_cast<char*>(destination) + 32 * BLOCK,
                     static_cast<const char*>(source) + 32 * BLOCK, 32),
         ...);
    }
    (std::make_index_sequence<BYTES / 32>());
}

/// toLimbs for words[0..count) that lie at the start of an array whose every word may be read:
/// the whole array is copied at once, a copy of fixed length that compiles to a few vector
/// moves where a copy of `count` words would become a string instruction. limbs needs room
/// for the whole array; the limbs from the returned count upward hold whatever the array did
/// (in constant evaluation, which copies `count` words alone, what they held before).
template <std::uint32_t ARRAY_WORDS>
constexpr std::uint32_t arrayToLimbs(const Word (&array)[ARRAY_WORDS], std::uint32_t count,
                                     Limb* limbs) noexcept {
    static_assert(ARRAY_WORDS % WORDS_PER_LIMB == 0);
    assert(count <= ARRAY_WORDS);
    if (std::endian::native == std::endian::little && !std::is_constant_evaluated()) {
        copyInBlocks<sizeof array>(limbs, array);
        if (WORDS_PER_LIMB > 1 && count % 2 != 0) {
            limbs[count / 2] = array[count - 1]; // the word above is not the number's
        }
        return (count + WORDS_PER_LIMB - 1) / WORDS_PER_LIMB;
    } else {
        return toLimbs(array, count, limbs);
    }
}

/// The complement of the whole array as limbs, ~array, into limbs[0..ARRAY_WORDS /
/// WORDS_PER_LIMB), for a little-endian processor at run time: one loop of fixed length, which
/// the compiler vectorises, where a copy would be complemented in a second pass.
template <std::uint32_t ARRAY_WORDS>
inline void complementArrayToLimbs(const Word (&array)[ARRAY_WORDS], Limb* limbs) noexcept {
    static_assert(ARRAY_WORDS % WORDS_PER_LIMB == 0);
    for (std::uint32_t i = 0; i < ARRAY_WORDS / WORDS_PER_LIMB; ++i) {
        Limb limb;
        std::memcpy(&limb, array + WORDS_PER_LIMB * i, sizeof limb);
        limbs[i] = static_cast<Limb>(~limb);
    }
}

/// toWords into a whole array: limbs[0..limbCount) are its first words, and the rest of the
/// array may receive what the limbs above them hold, which must be room of the buffer, written
/// or not. One copy of fixed length, as in arrayToLimbs, or for a single limb (a small quotient
/// or remainder) its own words.
template <std::uint32_t ARRAY_WORDS>
constexpr void limbsToArray(const Limb* limbs, std::uint32_t limbCount,
                            Word (&array)[ARRAY_WORDS]) noexcept {
    static_assert(ARRAY_WORDS % WORDS_PER_LIMB == 0);
    assert(limbCount * WORDS_PER_LIMB <= ARRAY_WORDS);
    if (limbCount > 1 && std::endian::native == std::endian::little &&
        !std::is_constant_evaluated()) {
        copyInBlocks<sizeof array>(array, limbs);
    } else {
        toWords(limbs, limbCount, array);
    }
}

/// The whole of `destination` from source[0..ARRAY_WORDS): copyInBlocks at run time.
template <std::uint32_t ARRAY_WORDS>
constexpr void copyWords(Word (&destination)[ARRAY_WORDS], const Word* source) noexcept {
    if (std::is_constant_evaluated()) {
        std::copy_n(source, ARRAY_WORDS, destination);
    } else {
        copyInBlocks<sizeof destination>(destination, source);
    }
}

} // namespace bigint::word
