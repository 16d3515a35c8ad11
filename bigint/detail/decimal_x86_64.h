// The decimal writer's two inner steps on x86-64: the step of the division by the chunk 10^19,
// in assembly, and sixteen digits of a chunk at once, in SSE2. Kept apart from the portable
// writer (digits.h), which calls these where they exist and which every build with
// BIGINT_PORTABLE_KERNELS runs instead, so that the tests check one against the other.
#pragma once

#include <cassert>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(BIGINT_PORTABLE_KERNELS)
#define BIGINT_HAS_DECIMAL_X86_64 1

#include <emmintrin.h>

namespace bigint::x86_64 {

/// One step of a short division by a divisor with its top bit set, through its reciprocal
/// (Möller and Granlund's 2-by-1 division): (remainder * 2^64 + next) / divisor, remainder
/// below divisor; the remainder becomes that of the step, and the quotient is returned. The
/// estimate is reciprocal * remainder + (remainder + 1) * 2^64 + next, its high limb the
/// quotient or one above it; a remainder one divisor short of the true one is a quotient one
/// below it, which is rare.
///
/// The formatter's chains of such steps wait on each step's remainder. GCC keeps the
/// 128-bit product in memory between its halves when the registers run short, as they do with
/// four chains in a loop, and a store and a load then lie on every chain; here both halves stay
/// in rax and rdx, and the correction for the estimate one too large is a cmov.
inline std::uint64_t divideStepByReciprocal(std::uint64_t& remainder, std::uint64_t next,
                                            std::uint64_t divisor,
                                            std::uint64_t reciprocal) noexcept {
    assert(remainder < divisor && divisor >> 63 == 1);
    std::uint64_t low = remainder;
    std::uint64_t plusOne = remainder + 1;
    std::uint64_t rest = next;
    std::uint64_t quotient;
    std::uint64_t restPlus;
    asm("mulq %[reciprocal]\n\t"     // rdx:rax = reciprocal * remainder
        "addq %[next], %%rax\n\t"    // the estimate's low limb
        "adcq %[plusOne], %%rdx\n\t" // and its high limb, the quotient or one above
        "movq %%rdx, %[quotient]\n\t"
        "imulq %[divisor], %%rdx\n\t"
        "subq %%rdx, %[rest]\n\t" // next - quotient * divisor, modulo 2^64
        "leaq (%[rest], %[divisor]), %[restPlus]\n\t"
        "cmpq %[rest], %%rax\n\t" // above the estimate's low limb: one too large
        "cmovbq %[restPlus], %[rest]\n\t"
        "sbbq $0, %[quotient]"
        : "+&a"(low), [quotient] "=&r"(quotient), [rest] "+&r"(rest), [restPlus] "=&r"(restPlus),
          [plusOne] "+&r"(plusOne)
        : [reciprocal] "r"(reciprocal), [next] "r"(next), [divisor] "r"(divisor)
        : "rdx", "cc");
    if (rest >= divisor) [[unlikely]] {
        ++quotient;
        rest -= divisor;
    }
    remainder = rest;
    return quotient;
}

/// value < 10^16 as exactly sixteen digits, leading zeros included, at out[0..16). The two
/// 8-digit halves are split into 4-digit values, those into 2-digit ones and those into
/// digits, every lane at once; each split is a product by a reciprocal in fixed point that is
/// exact over its range: floor(x * 109951163 / 2^40) = floor(x / 10^4) for x < 10^8,
/// floor(x * 5243 / 2^19) = floor(x / 100) for x < 10^4, floor(x * 6554 / 2^16) = floor(x / 10)
/// for x < 100. Each lane keeps its more significant part in its lower half, which comes first
/// in memory.
inline void writeSixteenDigits(std::uint64_t value, char* out) noexcept {
    assert(value < 10'000'000'000'000'000);
    const std::uint64_t high = value / 100'000'000;
    const std::uint64_t low = value - high * 100'000'000;
    // 64-bit lanes: the high and the low eight digits.
    const __m128i eights =
        _mm_set_epi64x(static_cast<long long>(low), static_cast<long long>(high));
    // 32-bit lanes: four values of four digits.
    const __m128i upperFours =
        _mm_srli_epi64(_mm_mul_epu32(eights, _mm_set1_epi64x(109'951'163)), 40);
    const __m128i lowerFours =
        _mm_sub_epi32(eights, _mm_mul_epu32(upperFours, _mm_set1_epi64x(10'000)));
    const __m128i fours = _mm_or_si128(upperFours, _mm_slli_epi64(lowerFours, 32));
    // 16-bit lanes: eight values of two digits.
    const __m128i upperTwos = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
    const __m128i lowerTwos = _mm_sub_epi16(fours, _mm_mullo_epi16(upperTwos, _mm_set1_epi16(100)));
    const __m128i twos = _mm_or_si128(upperTwos, _mm_slli_epi32(lowerTwos, 16));
    // Bytes: sixteen digits.
    const __m128i tens = _mm_mulhi_epu16(twos, _mm_set1_epi16(6554));
    const __m128i ones = _mm_sub_epi16(twos, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
    const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(ones, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi8(digits, _mm_set1_epi8('0')));
}

} // namespace bigint::x86_64

#endif
