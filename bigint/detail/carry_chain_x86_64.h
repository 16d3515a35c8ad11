// The carry chain of a sum of two word arrays on x86-64, in assembly. Kept apart from the
// portable kernels (word_arrays.h), which call it where it exists and which every build with
// BIGINT_PORTABLE_KERNELS runs instead, so that the tests check one against the other.
#pragma once

#include "word.h"

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(BIGINT_PORTABLE_KERNELS)
#define BIGINT_HAS_CARRY_CHAIN_X86_64 1

namespace bigint::word {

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

} // namespace bigint::word

#endif
