// Word-level kernels: the arithmetic of single 32-bit words with a 64-bit intermediate.
//
// Everything above this file is built from these few steps. Each one states the equation it
// computes and why its intermediate cannot overflow.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bigint::word {

using Word = std::uint32_t;
using DoubleWord = std::uint64_t;

inline constexpr Word ALL_ONES = 0xFFFFFFFF;
inline constexpr Word TOP_BIT = 0x80000000;

/// The word that extends a value upward: 0 for a non-negative size code, all ones otherwise.
constexpr Word signFill(std::int32_t bitLength) noexcept {
    return bitLength < 0 ? ALL_ONES : 0;
}

/// The size code (see bigint.h) of the two's-complement number words[0..count), whose sign is
/// bit 31 of words[count - 1]; count >= 1.
constexpr std::int32_t sizeCode(const Word* words, std::uint32_t count) noexcept {
    const Word fill = (words[count - 1] & TOP_BIT) != 0 ? ALL_ONES : 0;
    // Step down past the sign fill; the first word that differs holds the top of the value.
    std::uint32_t i = count;
    while (i > 0 && words[i - 1] == fill) {
        --i;
    }
    if (i == 0) {
        return fill == 0 ? 0 : -1;
    }
    const Word highest = words[i - 1];
    const auto below = static_cast<std::int32_t>(32 * (i - 1));
    if (fill == 0) {
        return below + std::bit_width(highest);
    }
    // The significant bits of the complement, plus the sign bit.
    return -(below + std::bit_width(static_cast<Word>(~highest)) + 1);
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
inline DoubleWord loadPair(const Word* words) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        DoubleWord pair; // the memory layout already is low word, high word
        std::memcpy(&pair, words, sizeof pair);
        return pair;
    } else {
        return join(words[1], words[0]);
    }
}

/// Stores a double word as two adjacent words, the lower first.
inline void storePair(Word* words, DoubleWord pair) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(words, &pair, sizeof pair);
    } else {
        words[0] = low(pair);
        words[1] = high(pair);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
/// The carry chain of addVectors on x86-64, written out in assembly as Go's math/big and GMP
/// write theirs: compilers keep the intrinsics' sums in memory and their carry in a register
/// between the steps, where this keeps both in registers and the carry in the processor's flag
/// from the first word to the last. A sum adds with carry; a difference (SUBTRACT: flip all
/// ones, a + ~b + carry = a - b - (1 - carry)) subtracts with borrow, the borrow being the
/// complement of the carry. Pairs of words are one 64-bit step each, four to a round; then the
/// pairs left over, then an odd last word. Each step reads its words before it writes the same
/// index, so out may be a or b; only dec and lea, which leave the carry flag alone, count the
/// rounds and move the pointers.
#define BIGINT_CARRY_CHAIN(STEP)                                                                   \
    "bt $0, %k[carry]\n\t"                                                                         \
    "dec %[rounds]\n\t"                                                                            \
    "js 2f\n"                                                                                      \
    "1:\n\t"                                                                                       \
    "mov (%[a]), %[t0]\n\t"                                                                        \
    "mov 8(%[a]), %[t1]\n\t" STEP " (%[b]), %[t0]\n\t" STEP " 8(%[b]), %[t1]\n\t"                  \
    "mov %[t0], (%[out])\n\t"                                                                      \
    "mov %[t1], 8(%[out])\n\t"                                                                     \
    "mov 16(%[a]), %[t0]\n\t"                                                                      \
    "mov 24(%[a]), %[t1]\n\t" STEP " 16(%[b]), %[t0]\n\t" STEP " 24(%[b]), %[t1]\n\t"              \
    "mov %[t0], 16(%[out])\n\t"                                                                    \
    "mov %[t1], 24(%[out])\n\t"                                                                    \
    "lea 32(%[a]), %[a]\n\t"                                                                       \
    "lea 32(%[b]), %[b]\n\t"                                                                       \
    "lea 32(%[out]), %[out]\n\t"                                                                   \
    "dec %[rounds]\n\t"                                                                            \
    "jns 1b\n"                                                                                     \
    "2:\n\t"                                                                                       \
    "dec %[pairs]\n\t"                                                                             \
    "js 4f\n"                                                                                      \
    "3:\n\t"                                                                                       \
    "mov (%[a]), %[t0]\n\t" STEP " (%[b]), %[t0]\n\t"                                              \
    "mov %[t0], (%[out])\n\t"                                                                      \
    "lea 8(%[a]), %[a]\n\t"                                                                        \
    "lea 8(%[b]), %[b]\n\t"                                                                        \
    "lea 8(%[out]), %[out]\n\t"                                                                    \
    "dec %[pairs]\n\t"                                                                             \
    "jns 3b\n"                                                                                     \
    "4:\n\t"                                                                                       \
    "dec %[odd]\n\t"                                                                               \
    "js 5f\n\t"                                                                                    \
    "mov (%[a]), %k[t0]\n\t" STEP " (%[b]), %k[t0]\n\t"                                            \
    "mov %k[t0], (%[out])\n"                                                                       \
    "5:\n\t"                                                                                       \
    "setc %b[carry]"

template <bool SUBTRACT>
inline Word carryChain(const Word* a, const Word* b, Word* out, std::uint32_t count,
                       Word carry) noexcept {
    std::uint64_t rounds = count / 8;
    std::uint64_t pairs = count / 2 % 4;
    std::uint64_t odd = count % 2;
    std::uint64_t t0;
    std::uint64_t t1;
    Word flag = SUBTRACT ? carry ^ 1 : carry; // 0 or 1, so setc leaves the whole of it
    if constexpr (SUBTRACT) {
        asm(BIGINT_CARRY_CHAIN("sbb")
            : [a] "+r"(a), [b] "+r"(b), [out] "+r"(out), [rounds] "+r"(rounds), [pairs] "+r"(pairs),
              [odd] "+r"(odd), [carry] "+r"(flag), [t0] "=&r"(t0), [t1] "=&r"(t1)
            :
            : "cc", "memory");
        return flag ^ 1;
    } else {
        asm(BIGINT_CARRY_CHAIN("adc")
            : [a] "+r"(a), [b] "+r"(b), [out] "+r"(out), [rounds] "+r"(rounds), [pairs] "+r"(pairs),
              [odd] "+r"(odd), [carry] "+r"(flag), [t0] "=&r"(t0), [t1] "=&r"(t1)
            :
            : "cc", "memory");
        return flag;
    }
}
#undef BIGINT_CARRY_CHAIN
#endif

/// out[i] = a[i] + (b[i] ^ flip) + carry for i in 0..count-1, flip 0 or ALL_ONES, carry 0 or 1
/// in and out. With flip = ALL_ONES and carry 1 this adds -b. out may be a or b: each index is
/// read before it is written. Pairs of words are added as one 64-bit number, which halves the carry
/// chain; on x86-64 the chain is the processor's own carry flag.
inline Word addVectors(const Word* a, const Word* b, Word flip, Word* out, std::uint32_t count,
                       Word carry) noexcept {
    assert(flip == 0 || flip == ALL_ONES);
#if defined(__x86_64__) && defined(__GNUC__)
    return flip == 0 ? carryChain<false>(a, b, out, count, carry)
                     : carryChain<true>(a, b, out, count, carry);
#else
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
#endif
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

/// words[0..count) as limbs, least significant first; returns the number of limbs. The top
/// limb of an odd count of words has a zero high half.
inline std::uint32_t toLimbs(const Word* words, std::uint32_t count, Limb* limbs) noexcept {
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
inline void toWords(const Limb* limbs, std::uint32_t limbCount, Word* words) noexcept {
    if constexpr (WORDS_PER_LIMB == 1) {
        std::copy_n(limbs, limbCount, words);
    } else {
        for (std::uint32_t i = 0; i < limbCount; ++i) {
            storePair(words + 2 * i, limbs[i]);
        }
    }
}

/// Copies `bytes`, a multiple of 32 known at compile time, in blocks of 32: vector moves, where
/// one copy of the whole may be compiled to a string instruction that is slow to start.
inline void copyInBlocks(void* destination, const void* source, std::size_t bytes) noexcept {
    assert(bytes % 32 == 0);
    for (std::size_t offset = 0; offset < bytes; offset += 32) {
        std::memcpy(static_cast<char*>(destination) + offset,
                    static_cast<const char*>(source) + offset, 32);
    }
}

/// toLimbs for words[0..count) that lie at the start of an array whose every word may be read:
/// the whole array is copied at once, a copy of fixed length that compiles to a few vector
/// moves where a copy of `count` words would become a string instruction. limbs needs room
/// for the whole array; the limbs from the returned count upward hold whatever the array did.
template <std::uint32_t ARRAY_WORDS>
inline std::uint32_t arrayToLimbs(const Word (&array)[ARRAY_WORDS], std::uint32_t count,
                                  Limb* limbs) noexcept {
    static_assert(ARRAY_WORDS % WORDS_PER_LIMB == 0);
    assert(count <= ARRAY_WORDS);
    if constexpr (std::endian::native == std::endian::little) {
        copyInBlocks(limbs, array, sizeof array);
        if (WORDS_PER_LIMB > 1 && count % 2 != 0) {
            limbs[count / 2] = array[count - 1]; // the word above is not the number's
        }
        return (count + WORDS_PER_LIMB - 1) / WORDS_PER_LIMB;
    } else {
        return toLimbs(array, count, limbs);
    }
}

/// toWords into a whole array: limbs[0..limbCount) are its first words, and the rest of the
/// array receives what the limbs above them hold, which must be room of the buffer, written or
/// not. One copy of fixed length, as in arrayToLimbs.
template <std::uint32_t ARRAY_WORDS>
inline void limbsToArray(const Limb* limbs, [[maybe_unused]] std::uint32_t limbCount,
                         Word (&array)[ARRAY_WORDS]) noexcept {
    static_assert(ARRAY_WORDS % WORDS_PER_LIMB == 0);
    assert(limbCount * WORDS_PER_LIMB <= ARRAY_WORDS);
    if constexpr (std::endian::native == std::endian::little) {
        copyInBlocks(array, limbs, sizeof array);
    } else {
        toWords(limbs, limbCount, array);
    }
}

/// out[0..count) = a[0..count) * factor + carry, word by word from the bottom; returns the
/// final carry, which is below factor when carry is. out may be a. Where a 128-bit type
/// exists, pairs of words are multiplied as one 64-bit number: half the steps.
inline Word multiplyVector(const Word* a, std::uint32_t count, Word factor, Word* out,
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

/// out[0..count) += a[0..count) * factor; returns the carry out of word count - 1, one word:
/// (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1, so each step fits the double word. out and a must
/// not overlap.
inline Word multiplyAccumulate(const Word* a, std::uint32_t count, Word factor,
                               Word* out) noexcept {
    Word carry = 0;
    std::uint32_t i = 0;
#if defined(__SIZEOF_INT128__)
    // (2^64 - 1)(2^32 - 1) + (2^64 - 1) + (2^32 - 1) < 2^96 likewise.
    for (; i + 2 <= count; i += 2) {
        const DoubleLongWord product =
            DoubleLongWord{loadPair(a + i)} * factor + loadPair(out + i) + carry;
        storePair(out + i, static_cast<DoubleWord>(product));
        carry = static_cast<Word>(product >> 64);
    }
#endif
    for (; i < count; ++i) {
        const DoubleWord step = DoubleWord{a[i]} * factor + out[i] + carry;
        out[i] = low(step);
        carry = high(step);
    }
    return carry;
}

/// Division of double words by one fixed word through a precomputed reciprocal, the 2-by-1
/// division of Möller and Granlund ("Improved division by invariant integers", 2011), for
/// words W of 32 or 64 bits.
///
/// The divisor d is shifted left until its top bit is set (dn = d << shift). For such a divisor
/// the reciprocal v = floor((2^2N - 1) / dn) - 2^N (N the word's bits) fits one word, and a
/// double word u1:u0 with u1 < dn is divided by one multiplication, a few additions and at most
/// two corrections: the estimate q = v * u1 + u1:u0 (its high word plus one) is at most one too
/// large or one too small, which the two comparisons of the remainder against dn repair. A
/// dividend that is scaled by 2^shift along with the divisor gives the same quotient and a
/// remainder scaled by 2^shift, so the running remainder of a division by d is kept scaled
/// throughout.
template <class W> class Divisor {
    using Double = typename Wider<W>::type;
    static constexpr int BITS = 8 * sizeof(W);

public:
    explicit constexpr Divisor(W divisor) noexcept
        : shift_(std::countl_zero(divisor)), normalized_(static_cast<W>(divisor << shift_)),
          // floor((2^2N - 1) / dn) - 2^N = floor(((2^N - 1 - dn) * 2^N + 2^N - 1) / dn): a
          // dividend whose high word ~dn is below dn, so the quotient fits one word and the
          // compiler's double-word division can take its one-instruction path.
          reciprocal_(static_cast<W>(
              ((Double{static_cast<W>(~normalized_)} << BITS) | static_cast<W>(~W{0})) /
              normalized_)) {
        assert(divisor != 0);
    }

    /// The divisor, as given.
    [[nodiscard]] constexpr W divisor() const noexcept { return normalized_ >> shift_; }

    /// Scales a remainder below the divisor to the form that divideStep carries.
    [[nodiscard]] constexpr W scale(W remainder) const noexcept {
        return static_cast<W>(remainder << shift_);
    }
    /// Undoes scale.
    [[nodiscard]] constexpr W unscale(W scaledRemainder) const noexcept {
        return scaledRemainder >> shift_;
    }

    /// One step of a division from the top word down: divides (remainder * 2^N + next) by the
    /// divisor, returns the quotient word and leaves the new remainder in `scaledRemainder`.
    /// The remainder is held scaled (see scale) and must be below the scaled divisor; then the
    /// quotient fits one word.
    constexpr W divideStep(W& scaledRemainder, W next) const noexcept {
        // The dividend scaled by 2^shift: the remainder's top bits come in from `next`. The
        // high word stays below dn because remainder <= d - 1 leaves room for shift bits.
        const W high = shift_ == 0 ? scaledRemainder
                                   : static_cast<W>(scaledRemainder | (next >> (BITS - shift_)));
        const W lowWord = static_cast<W>(next << shift_);
        return divideNormalized(scaledRemainder, high, lowWord);
    }

private:
    /// (u1 * 2^N + u0) / dn with u1 < dn: returns the quotient, writes the remainder.
    constexpr W divideNormalized(W& remainder, W u1, W u0) const noexcept {
        const Double estimate = Double{reciprocal_} * u1 + ((Double{u1} << BITS) | u0);
        W quotient = static_cast<W>((estimate >> BITS) + 1);
        W rest = static_cast<W>(u0 - quotient * normalized_); // exact modulo 2^N
        if (rest > static_cast<W>(estimate)) {                // the estimate was one too large
            --quotient;
            rest += normalized_;
        }
        if (rest >= normalized_) { // rare: one too small
            ++quotient;
            rest -= normalized_;
        }
        remainder = rest;
        return quotient;
    }

    int shift_;
    W normalized_;
    W reciprocal_;
};

using WordDivisor = Divisor<Word>;

} // namespace bigint::word
