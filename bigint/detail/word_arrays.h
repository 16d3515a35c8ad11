// Kernels over arrays of 32-bit words: the carry chain of a sum or a difference, and a
// multiplication by one word. The specified layer's sums and one-word products and the value
// API's run on them.
#pragma once

#include "carry_chain_x86_64.h"
#include "word.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace bigint::word {

/// out[i] = a[i] + (b[i] ^ flip) + carry for i in 0..count-1, flip 0 or ALL_ONES, carry 0 or 1
/// in and out. With flip = ALL_ONES and carry 1 this adds -b. out may be a or b: each index is
/// read before it is written. Pairs of words are added as one 64-bit number, which halves the carry
/// chain; on x86-64 the chain is the processor's own carry flag.
constexpr Word addVectors(const Word* a, const Word* b, Word flip, Word* out, std::uint32_t count,
                          Word carry) noexcept {
    assert(flip == 0 || flip == ALL_ONES);
#if defined(BIGINT_HAS_CARRY_CHAIN_X86_64)
    if (!std::is_constant_evaluated()) {
        return flip == 0 ? carryChain<false>(a, b, out, count, carry)
                         : carryChain<true>(a, b, out, count, carry);
    }
#endif
    std::uint32_t i = 0;
    const DoubleWord flipPair = join(flip, flip);
    for (; i + 2 <= count; i += 2) {
        const DoubleWord x = loadPair(a + i);
        const DoubleWord partial = x + (loadPair(b + i) ^ flipPair);
        const DoubleWord sum = partial + carry;
        // x + y wraps exactly when the sum falls below x, and adding the carry wraps exactly
        // when it falls below the partial sum; both cannot happen at once.
        carry = static_cast<Word>((partial < x) | (sum < partial));
        storePair(out + i, sum);
    }
    if (i < count) {
        out[i] = addWithCarry(a[i], b[i] ^ flip, carry);
    }
    return carry;
}
/// The sum of two two's-complement numbers over `width` words: a is a[0..countA) extended with
/// its sign fill fillA, b is b[0..countB) extended with fillB, and b's words and fill are read
/// as (b ^ flip), flip 0 or ALL_ONES, so that flip = ALL_ONES with carry 1 adds -b. Writes the
/// low `width` words of a + (b ^ flip) + carry to out and returns the word at `width` of the
/// exact sum, fillA + (fillB ^ flip) + the carry out, which alone decides whether the sum
/// needs that word. out may be a or b: each index is read before it is written.
constexpr Word addSignExtended(const Word* a, std::uint32_t countA, Word fillA, const Word* b,
                               std::uint32_t countB, Word fillB, Word flip, Word* out,
                               std::uint32_t width, Word carry) noexcept {
    const std::uint32_t both = std::min({countA, countB, width});
    carry = addVectors(a, b, flip, out, both, carry);
    const Word flippedFillB = fillB ^ flip;
    for (std::uint32_t i = both; i < width; ++i) {
        const Word wordA = i < countA ? a[i] : fillA;
        const Word wordB = i < countB ? b[i] ^ flip : flippedFillB;
        out[i] = addWithCarry(wordA, wordB, carry);
    }
    return fillA + flippedFillB + carry;
}

/// out[0..count) = a[0..count) * factor + carry, word by word from the bottom; returns the
/// final carry, which is below factor when carry is. out may be a. Where a 128-bit type
/// exists, pairs of words are multiplied as one 64-bit number: half the steps.
constexpr Word multiplyVector(const Word* a, std::uint32_t count, Word factor, Word* out,
                              Word carry) noexcept {
    std::uint32_t i = 0;
#if defined(__SIZEOF_INT128__)
    // (2^64 - 1)(2^32 - 1) + (2^32 - 1) < 2^96: the product and carry fit the 128-bit type and
    // the new carry is one word.
    for (; i + 2 <= count; i += 2) {
        const DoubleLongWord product = DoubleLongWord{loadPair(a + i)} * factor + carry;
        storePair(out + i, static_cast<DoubleWord>(product));
        carry = static_cast<Word>(product >> 64);
    }
#endif
    for (; i < count; ++i) {
        out[i] = multiplyAdd(a[i], factor, carry);
    }
    return carry;
}

} // namespace bigint::word
