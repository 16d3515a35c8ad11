// The rows of products and of division steps on x86-64, in assembly: a[0..n) times one limb
// added to or taken from out[0..n), on 64-bit limbs. Kept apart from the portable kernels
// (limbs.h), which call these where they exist and which every build with
// BIGINT_PORTABLE_KERNELS runs instead, so that the tests check one against the other.
//
// Two forms of each row. Where the processor has BMI2 and ADX (Intel since Broadwell, AMD since
// Zen), mulx multiplies without touching the flags, and adcx and adox add with two separate
// carry flags: one chain carries the high halves of the products into the next limb's low half,
// the other carries the sums with out, and neither waits for the other. Elsewhere, mul and adc
// in one chain: still half the instructions the compiler makes of the portable loop. The form
// is chosen once, at start-up, from what the processor reports. Each asm is volatile: its
// writes to out are told to the compiler only by the memory clobber, and a caller that drops
// the returned limb (which a caller may, knowing it) must not see the whole row dropped.
#pragma once

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(BIGINT_PORTABLE_KERNELS)
#define BIGINT_HAS_MULTIPLY_CHAIN_X86_64 1

#include <cpuid.h>
#include <immintrin.h>

namespace bigint::x86_64 {

/// Whether this processor runs mulx, adcx and adox: BMI2 and ADX, bits 8 and 19 of ebx in
/// cpuid leaf 7 (asked directly, as clang's __builtin_cpu_supports knows no "adx").
inline bool hasMulxAdx() noexcept {
    constexpr unsigned BMI2 = 1U << 8;
    constexpr unsigned ADX = 1U << 19;
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 &&
           (ebx & (BMI2 | ADX)) == (BMI2 | ADX);
}

/// The processor's answer, asked once. A row run before this is initialised (from another
/// static constructor) reads false and takes the mul/adc form, which gives the same limbs.
inline const bool HAS_MULX_ADX = hasMulxAdx();

// The two-chain row of mulx, adcx and adox. Each limb: the product a[i] * factor in
// high:low (mulx reads the factor from rdx), the high half of the previous product (carried)
// added on the overflow chain (adox), and the sum joined to out[i] on the carry chain (STORE).
// The loops count with lea and jrcxz, which leave both flags alone (jrcxz, which reaches only
// 127 bytes, jumps over the loop's back jump alone); the n % 4 single limbs come first, then
// rounds of four. xor clears both flags at the start; at the end both carries join the last
// high half, which cannot overflow: a * factor + out fits n + 1 limbs.
// clang-format off
#define BIGINT_MULX_ROWS(STORE, FIRST_CARRY, LAST_CARRY)                                           \
    "xor %k[carried], %k[carried]\n\t"                                                             \
    FIRST_CARRY                                                                                    \
    "mov %[singles], %%rcx\n\t"                                                                    \
    "jmp 2f\n"                                                                                     \
    "1:\n\t"                                                                                       \
    "mulx (%[a]), %[low], %[high]\n\t"                                                             \
    "adox %[carried], %[low]\n\t"                                                                  \
    STORE(0)                                                                                       \
    "mov %[high], %[carried]\n\t"                                                                  \
    "lea 8(%[a]), %[a]\n\t"                                                                        \
    "lea 8(%[out]), %[out]\n\t"                                                                    \
    "lea -1(%%rcx), %%rcx\n"                                                                       \
    "2:\n\t"                                                                                       \
    "jrcxz 3f\n\t"                                                                                 \
    "jmp 1b\n"                                                                                     \
    "3:\n\t"                                                                                       \
    "mov %[rounds], %%rcx\n\t"                                                                     \
    "jmp 5f\n"                                                                                     \
    "4:\n\t"                                                                                       \
    "mulx (%[a]), %[low], %[high]\n\t"                                                             \
    "adox %[carried], %[low]\n\t"                                                                  \
    STORE(0)                                                                                       \
    "mulx 8(%[a]), %[low], %[carried]\n\t"                                                         \
    "adox %[high], %[low]\n\t"                                                                     \
    STORE(8)                                                                                       \
    "mulx 16(%[a]), %[low], %[high]\n\t"                                                           \
    "adox %[carried], %[low]\n\t"                                                                  \
    STORE(16)                                                                                      \
    "mulx 24(%[a]), %[low], %[carried]\n\t"                                                        \
    "adox %[high], %[low]\n\t"                                                                     \
    STORE(24)                                                                                      \
    "lea 32(%[a]), %[a]\n\t"                                                                       \
    "lea 32(%[out]), %[out]\n\t"                                                                   \
    "lea -1(%%rcx), %%rcx\n"                                                                       \
    "5:\n\t"                                                                                       \
    "jrcxz 6f\n\t"                                                                                 \
    "jmp 4b\n"                                                                                     \
    "6:\n\t"                                                                                       \
    "mov $0, %k[low]\n\t"                                                                          \
    "adox %[low], %[carried]\n\t"                                                                  \
    LAST_CARRY                                                                                     \
    "adcx %[low], %[carried]"
// clang-format on

// out[i] += low, on the carry chain.
#define BIGINT_ADD_TO_OUT(OFFSET)                                                                  \
    "adcx " #OFFSET "(%[out]), %[low]\n\t"                                                         \
    "mov %[low], " #OFFSET "(%[out])\n\t"

// out[i] -= low, on the carry chain, which has no subtraction that leaves the overflow flag
// alone: out - x = out + ~x + 1 - 2^Nn over the row, so the carry chain adds the complements
// from a carry of one (stc), and its carry out is one less the borrow (cmc turns it into the
// borrow).
#define BIGINT_SUBTRACT_FROM_OUT(OFFSET)                                                           \
    "not %[low]\n\t"                                                                               \
    "adcx " #OFFSET "(%[out]), %[low]\n\t"                                                         \
    "mov %[low], " #OFFSET "(%[out])\n\t"

/// out[0..n) += a[0..n) * factor; returns the carry limb. mulx, adcx and adox only.
inline std::uint64_t multiplyAccumulateMulx(const std::uint64_t* a, std::uint32_t n,
                                            std::uint64_t factor, std::uint64_t* out) noexcept {
    std::uint64_t singles = n % 4;
    std::uint64_t rounds = n / 4;
    std::uint64_t low;
    std::uint64_t high;
    std::uint64_t carried;
    asm volatile(BIGINT_MULX_ROWS(BIGINT_ADD_TO_OUT, "", "")
                 : [a] "+r"(a), [out] "+r"(out), [low] "=&r"(low), [high] "=&r"(high),
                   [carried] "=&r"(carried)
                 : [singles] "r"(singles), [rounds] "r"(rounds), "d"(factor)
                 : "rcx", "cc", "memory");
    return carried;
}

/// out[0..n) -= a[0..n) * factor; returns the limb taken from above. mulx, adcx and adox only.
inline std::uint64_t multiplySubtractMulx(const std::uint64_t* a, std::uint32_t n,
                                          std::uint64_t factor, std::uint64_t* out) noexcept {
    std::uint64_t singles = n % 4;
    std::uint64_t rounds = n / 4;
    std::uint64_t low;
    std::uint64_t high;
    std::uint64_t carried;
    asm volatile(BIGINT_MULX_ROWS(BIGINT_SUBTRACT_FROM_OUT, "stc\n\t", "cmc\n\t")
                 : [a] "+r"(a), [out] "+r"(out), [low] "=&r"(low), [high] "=&r"(high),
                   [carried] "=&r"(carried)
                 : [singles] "r"(singles), [rounds] "r"(rounds), "d"(factor)
                 : "rcx", "cc", "memory");
    return carried;
}

#undef BIGINT_MULX_ROWS
#undef BIGINT_ADD_TO_OUT
#undef BIGINT_SUBTRACT_FROM_OUT

// The one-chain row of mul and adc: rdx:rax = a[i] * factor, the carry limb added to it, the
// low half added to or taken from out[i] (ADD_OR_SUBTRACT: add or sub) and its carry into the
// high half, the next carry limb. No flag lives from one limb to the next, so dec counts.
#define BIGINT_MUL_ROW(ADD_OR_SUBTRACT)                                                            \
    "test %[count], %[count]\n\t"                                                                  \
    "jz 2f\n"                                                                                      \
    "1:\n\t"                                                                                       \
    "mov (%[a]), %%rax\n\t"                                                                        \
    "mul %[factor]\n\t"                                                                            \
    "add %[carry], %%rax\n\t"                                                                      \
    "adc $0, %%rdx\n\t" ADD_OR_SUBTRACT " %%rax, (%[out])\n\t"                                     \
    "adc $0, %%rdx\n\t"                                                                            \
    "mov %%rdx, %[carry]\n\t"                                                                      \
    "lea 8(%[a]), %[a]\n\t"                                                                        \
    "lea 8(%[out]), %[out]\n\t"                                                                    \
    "dec %[count]\n\t"                                                                             \
    "jnz 1b\n"                                                                                     \
    "2:"

/// out[0..n) += a[0..n) * factor; returns the carry limb. Any x86-64 processor.
inline std::uint64_t multiplyAccumulateMul(const std::uint64_t* a, std::uint32_t n,
                                           std::uint64_t factor, std::uint64_t* out) noexcept {
    std::uint64_t count = n;
    std::uint64_t carry = 0;
    asm volatile(BIGINT_MUL_ROW("add")
                 : [a] "+r"(a), [out] "+r"(out), [count] "+r"(count), [carry] "+r"(carry)
                 : [factor] "r"(factor)
                 : "rax", "rdx", "cc", "memory");
    return carry;
}

/// out[0..n) -= a[0..n) * factor; returns the limb taken from above. Any x86-64 processor.
inline std::uint64_t multiplySubtractMul(const std::uint64_t* a, std::uint32_t n,
                                         std::uint64_t factor, std::uint64_t* out) noexcept {
    std::uint64_t count = n;
    std::uint64_t carry = 0;
    asm volatile(BIGINT_MUL_ROW("sub")
                 : [a] "+r"(a), [out] "+r"(out), [count] "+r"(count), [carry] "+r"(carry)
                 : [factor] "r"(factor)
                 : "rax", "rdx", "cc", "memory");
    return carry;
}

#undef BIGINT_MUL_ROW

// Two rows of a product in one pass, a[0..n) * (b0 + b1 2^64) added to out[0..n) or written
// over it: each limb of a is loaded, and each limb of out read and written, once for the two
// rows, and a product takes half the passes, each with its turns around the loop. Measured on
// products of 8 by 8 limbs: 26.5 ns with mulx against 28.8 for rows of mulx, adcx and adox, one
// at a time (GMP's mpn_mul_n 24.4); 16 by 16 limbs in mul and adc: 137 against 150 ns.
//
// What a limb leaves for the limbs above it, c0 + c1 2^64, stays in two registers: with
// out[0..i] and a[0..i] below 2^64(i+1) and b below 2^128, the part of the sum at and above
// limb i + 1 is below 2^128. The pair of registers alternates between (c0, c1) and (d0, d1)
// from one limb to the next, so that no limb moves them; the loop takes two limbs a round, and
// an odd n begins with one limb from the pair d, cleared, into the pair c. Each limb takes
// a[i] b1 first, into the next pair, as mul overwrites rdx:rax and the flags; then
// a[i] b0 + c0 (+ out[i]), whose high limb, with c1, joins the next pair's low limb and carries
// into its high limb, which takes every carry (the sum fits two limbs).
// clang-format off
#define BIGINT_MUL_TWO_ROWS_LIMB(STORE, OFFSET, C0, C1, NEXT0, NEXT1)                              \
    "mov " #OFFSET "(%[a]), %%rax\n\t"                                                             \
    "mul %[b1]\n\t"                                                                                \
    "mov %%rax, %[" #NEXT0 "]\n\t"                                                                 \
    "mov %%rdx, %[" #NEXT1 "]\n\t"                                                                 \
    "mov " #OFFSET "(%[a]), %%rax\n\t"                                                             \
    "mul %[b0]\n\t"                                                                                \
    "add %[" #C0 "], %%rax\n\t"                                                                    \
    "adc $0, %%rdx\n\t"                                                                            \
    STORE(OFFSET)                                                                                  \
    "add %%rdx, %[" #NEXT0 "]\n\t"                                                                 \
    "adc $0, %[" #NEXT1 "]\n\t"                                                                    \
    "add %[" #C1 "], %[" #NEXT0 "]\n\t"                                                            \
    "adc $0, %[" #NEXT1 "]\n\t"

#define BIGINT_MUL_TWO_ROWS(STORE)                                                                 \
    "test $1, %b[odd]\n\t"                                                                         \
    "jz 1f\n\t"                                                                                    \
    BIGINT_MUL_TWO_ROWS_LIMB(STORE, 0, d0, d1, c0, c1)                                             \
    "lea 8(%[a]), %[a]\n\t"                                                                        \
    "lea 8(%[out]), %[out]\n"                                                                      \
    "1:\n\t"                                                                                       \
    "test %[rounds], %[rounds]\n\t"                                                                \
    "jz 3f\n"                                                                                      \
    "2:\n\t"                                                                                       \
    BIGINT_MUL_TWO_ROWS_LIMB(STORE, 0, c0, c1, d0, d1)                                             \
    BIGINT_MUL_TWO_ROWS_LIMB(STORE, 8, d0, d1, c0, c1)                                             \
    "lea 16(%[a]), %[a]\n\t"                                                                       \
    "lea 16(%[out]), %[out]\n\t"                                                                   \
    "dec %[rounds]\n\t"                                                                            \
    "jnz 2b\n"                                                                                     \
    "3:"
// clang-format on

// out[i] = rax + out[i], its carry into rdx; or out[i] = rax.
#define BIGINT_ADD_LOW_TO_OUT(OFFSET)                                                              \
    "add %%rax, " #OFFSET "(%[out])\n\t"                                                           \
    "adc $0, %%rdx\n\t"
#define BIGINT_SET_OUT_TO_LOW(OFFSET) "mov %%rax, " #OFFSET "(%[out])\n\t"

#define BIGINT_MUL_TWO_ROWS_OPERANDS                                                               \
    : [a] "+r"(a), [out] "+r"(out), [rounds] "+r"(rounds), [c0] "+r"(c0), [c1] "+r"(c1),           \
      [d0] "+r"(d0), [d1] "+r"(d1)                                                                 \
    : [odd] "q"(static_cast<std::uint8_t>(n)), [b0] "r"(b0), [b1] "r"(b1)                          \
    : "rax", "rdx", "cc", "memory"

/// out[0..n+1) = out[0..n) + a[0..n) * (b0 + b1 2^64) + carry, n at least 1; returns limb
/// n + 1, the top of the sum. Any x86-64 processor.
inline std::uint64_t multiplyAccumulateTwoLimbsMul(const std::uint64_t* a, std::uint32_t n,
                                                   std::uint64_t b0, std::uint64_t b1,
                                                   std::uint64_t* out,
                                                   std::uint64_t carry) noexcept {
    std::uint64_t rounds = n / 2;
    std::uint64_t c0 = carry; // read first by an even n
    std::uint64_t c1 = 0;
    std::uint64_t d0 = carry; // by an odd n
    std::uint64_t d1 = 0;
    asm volatile(BIGINT_MUL_TWO_ROWS(BIGINT_ADD_LOW_TO_OUT) BIGINT_MUL_TWO_ROWS_OPERANDS);
    out[0] = c0; // out has moved on to limb n
    return c1;
}

/// out[0..n+1) = a[0..n) * (b0 + b1 2^64), n at least 1; returns limb n + 1, the top of the
/// product. Any x86-64 processor.
inline std::uint64_t multiplyTwoLimbsMul(const std::uint64_t* a, std::uint32_t n, std::uint64_t b0,
                                         std::uint64_t b1, std::uint64_t* out) noexcept {
    std::uint64_t rounds = n / 2;
    std::uint64_t c0 = 0;
    std::uint64_t c1 = 0;
    std::uint64_t d0 = 0;
    std::uint64_t d1 = 0;
    asm volatile(BIGINT_MUL_TWO_ROWS(BIGINT_SET_OUT_TO_LOW) BIGINT_MUL_TWO_ROWS_OPERANDS);
    out[0] = c0; // out has moved on to limb n
    return c1;
}

#undef BIGINT_MUL_TWO_ROWS_LIMB
#undef BIGINT_MUL_TWO_ROWS
#undef BIGINT_ADD_LOW_TO_OUT
#undef BIGINT_SET_OUT_TO_LOW
#undef BIGINT_MUL_TWO_ROWS_OPERANDS

// The same pass with mulx, which leaves the flags alone and takes a[i] in rdx once for both
// products: per limb the three-limb sum of a[i] (b0 + b1 2^64) and out[i] (ADD_OUT, or
// nothing), then c0 + c1 2^64 added to it, each in its own short chain of add and adc. A pass
// with adcx and adox, its two chains running through every limb, would have to close both of
// them into the top limb at each limb (four sums of a limb where two chains make two), and ran
// slower (8 by 8 limbs: 28.3 against 27.5 ns for single rows).
// clang-format off
#define BIGINT_MULX_TWO_ROWS_LIMB(ADD_OUT, OFFSET, C0, C1, NEXT0, NEXT1)                           \
    "mov " #OFFSET "(%[a]), %%rdx\n\t"                                                             \
    "mulx %[b0], %[low], %[high]\n\t"                                                              \
    "mulx %[b1], %[" #NEXT0 "], %[" #NEXT1 "]\n\t"                                                 \
    ADD_OUT(OFFSET, NEXT0, NEXT1)                                                                  \
    "add %[" #C0 "], %[low]\n\t"                                                                   \
    "adc %[" #C1 "], %[" #NEXT0 "]\n\t"                                                            \
    "adc $0, %[" #NEXT1 "]\n\t"                                                                    \
    "mov %[low], " #OFFSET "(%[out])\n\t"

#define BIGINT_MULX_ADD_OUT(OFFSET, NEXT0, NEXT1)                                                  \
    "add " #OFFSET "(%[out]), %[low]\n\t"                                                          \
    "adc %[high], %[" #NEXT0 "]\n\t"                                                               \
    "adc $0, %[" #NEXT1 "]\n\t"

#define BIGINT_MULX_NO_OUT(OFFSET, NEXT0, NEXT1)                                                   \
    "add %[high], %[" #NEXT0 "]\n\t"                                                               \
    "adc $0, %[" #NEXT1 "]\n\t"

#define BIGINT_MULX_TWO_ROWS(ADD_OUT)                                                              \
    "test $1, %b[odd]\n\t"                                                                         \
    "jz 1f\n\t"                                                                                    \
    BIGINT_MULX_TWO_ROWS_LIMB(ADD_OUT, 0, d0, d1, c0, c1)                                          \
    "lea 8(%[a]), %[a]\n\t"                                                                        \
    "lea 8(%[out]), %[out]\n"                                                                      \
    "1:\n\t"                                                                                       \
    "test %[rounds], %[rounds]\n\t"                                                                \
    "jz 3f\n"                                                                                      \
    "2:\n\t"                                                                                       \
    BIGINT_MULX_TWO_ROWS_LIMB(ADD_OUT, 0, c0, c1, d0, d1)                                          \
    BIGINT_MULX_TWO_ROWS_LIMB(ADD_OUT, 8, d0, d1, c0, c1)                                          \
    "lea 16(%[a]), %[a]\n\t"                                                                       \
    "lea 16(%[out]), %[out]\n\t"                                                                   \
    "dec %[rounds]\n\t"                                                                            \
    "jnz 2b\n"                                                                                     \
    "3:"

#define BIGINT_MULX_TWO_ROWS_OPERANDS                                                              \
    : [a] "+r"(a), [out] "+r"(out), [rounds] "+r"(rounds), [c0] "+r"(c0), [c1] "+r"(c1),           \
      [d0] "+r"(d0), [d1] "+r"(d1), [low] "=&r"(low), [high] "=&r"(high)                           \
    : [odd] "q"(static_cast<std::uint8_t>(n)), [b0] "r"(b0), [b1] "r"(b1)                          \
    : "rdx", "cc", "memory"
// clang-format on

/// out[0..n+1) = out[0..n) + a[0..n) * (b0 + b1 2^64) + carry, n at least 1; returns limb
/// n + 1, the top of the sum. mulx (BMI2) only.
inline std::uint64_t multiplyAccumulateTwoLimbsMulx(const std::uint64_t* a, std::uint32_t n,
                                                    std::uint64_t b0, std::uint64_t b1,
                                                    std::uint64_t* out,
                                                    std::uint64_t carry) noexcept {
    std::uint64_t rounds = n / 2;
    std::uint64_t c0 = carry; // read first by an even n
    std::uint64_t c1 = 0;
    std::uint64_t d0 = carry; // by an odd n
    std::uint64_t d1 = 0;
    std::uint64_t low;
    std::uint64_t high;
    asm volatile(BIGINT_MULX_TWO_ROWS(BIGINT_MULX_ADD_OUT) BIGINT_MULX_TWO_ROWS_OPERANDS);
    out[0] = c0; // out has moved on to limb n
    return c1;
}

/// out[0..n+1) = a[0..n) * (b0 + b1 2^64), n at least 1; returns limb n + 1, the top of the
/// product. mulx (BMI2) only.
inline std::uint64_t multiplyTwoLimbsMulx(const std::uint64_t* a, std::uint32_t n, std::uint64_t b0,
                                          std::uint64_t b1, std::uint64_t* out) noexcept {
    std::uint64_t rounds = n / 2;
    std::uint64_t c0 = 0;
    std::uint64_t c1 = 0;
    std::uint64_t d0 = 0;
    std::uint64_t d1 = 0;
    std::uint64_t low;
    std::uint64_t high;
    asm volatile(BIGINT_MULX_TWO_ROWS(BIGINT_MULX_NO_OUT) BIGINT_MULX_TWO_ROWS_OPERANDS);
    out[0] = c0; // out has moved on to limb n
    return c1;
}

#undef BIGINT_MULX_TWO_ROWS_LIMB
#undef BIGINT_MULX_ADD_OUT
#undef BIGINT_MULX_NO_OUT
#undef BIGINT_MULX_TWO_ROWS
#undef BIGINT_MULX_TWO_ROWS_OPERANDS

// Montgomery's reduction, its n rows in one piece of assembly: row i adds q m to t[i..i+n)
// with q = t[i] inverse mod 2^64, which clears t[i], and leaves its carry out in that limb,
// where it waits; one pass at the end adds the n carries to t[n..2n) at once, as GMP's redc_1
// does. So no row waits for the carry of the one before it, and each row's first two limbs,
// in a plain chain of add and adc, give the next row its factor from a register: the
// processor runs the rows overlapped. The rest of a row is the two-chain row of
// multiplyAccumulateMulx. rdx holds the row's factor; each row begins at label 1.
// clang-format off
// Limbs 0 and 1 of a row, their sum t[1] + q m[1] + the high half of q m[0] + a carry in two
// limbs (it is below 2^128): limb 0 becomes zero, and limb 1 gives the next row its factor,
// by an imul that would break the two chains, which start after it (xor clears both flags)
// with the high limb carried.
#define BIGINT_MONTGOMERY_FIRST_LIMBS(M)                                                           \
    "1:\n\t"                                                                                       \
    "mulx (%[" #M "]), %[low], %[carried]\n\t"                                                     \
    "add (%[row]), %[low]\n\t"                                                                     \
    "mulx 8(%[" #M "]), %[low], %[high]\n\t"                                                       \
    "adc %[carried], %[low]\n\t"                                                                   \
    "adc $0, %[high]\n\t"                                                                          \
    "add 8(%[row]), %[low]\n\t"                                                                    \
    "adc $0, %[high]\n\t"                                                                          \
    "mov %[low], 8(%[row])\n\t"                                                                    \
    "mov %[low], %[next]\n\t"                                                                      \
    "imul %[inverse], %[next]\n\t"                                                                 \
    "mov %[high], %[carried]\n\t"                                                                  \
    "xor %k[low], %k[low]\n\t"

// One limb on the two chains: t[j] += the low half of q m[j] and the high half carried from
// the limb before, which HIGH takes over.
#define BIGINT_MONTGOMERY_LIMB(OFFSET, M, T, CARRIED, HIGH)                                        \
    "mulx " #OFFSET "(%[" #M "]), %[low], %[" #HIGH "]\n\t"                                        \
    "adox %[" #CARRIED "], %[low]\n\t"                                                             \
    "adcx " #OFFSET "(%[" #T "]), %[low]\n\t"                                                      \
    "mov %[low], " #OFFSET "(%[" #T "])\n\t"

// The end of a row: both chains join the last high half in `carried`, which cannot overflow
// (t[i..i+n) + q m fits n + 1 limbs), and that carry waits in t[i]; then the next row.
#define BIGINT_MONTGOMERY_LAST_LIMB                                                                \
    "mov $0, %k[low]\n\t"                                                                          \
    "adox %[low], %[carried]\n\t"                                                                  \
    "adcx %[low], %[carried]\n\t"                                                                  \
    "mov %[carried], (%[row])\n\t"                                                                 \
    "lea 8(%[row]), %[row]\n\t"                                                                    \
    "mov %[next], %%rdx\n\t"                                                                       \
    "dec %[rows]\n\t"                                                                              \
    "jnz 1b\n\t"

// t[n + j] += t[j], the carry of row j, on the carry flag.
#define BIGINT_MONTGOMERY_ADD_CARRY(OFFSET)                                                        \
    "mov " #OFFSET "(%[t]), %[low]\n\t"                                                            \
    "adc %[low], " #OFFSET "(%[row])\n\t"
// clang-format on

/// t[n..2n) + carry 2^64n = (t[0..2n) + q m) / 2^64n, where q < 2^64n makes the sum a multiple of
/// 2^64n; returns the carry, 0 or 1. t[0..n) is left holding the rows' carries. n at least 2,
/// inverse = -m[0]^-1 mod 2^64. mulx, adcx and adox only.
inline std::uint64_t montgomeryRowsMulx(std::uint64_t* t, const std::uint64_t* m, std::uint32_t n,
                                        std::uint64_t inverse) noexcept {
    std::uint64_t* row = t;
    std::uint64_t rows = n;
    // The limbs after the first two: (n - 2) % 4 single ones, then rounds of four.
    const std::uint64_t oneSingle = (n - 2) & 1;
    const std::uint64_t twoSingles = (n - 2) & 2;
    const std::uint64_t rounds = (n - 2) / 4;
    const std::uint64_t count = n;
    const std::uint64_t* mp;
    std::uint64_t* tp;
    std::uint64_t low;
    std::uint64_t high;
    std::uint64_t carried;
    std::uint64_t next;
    // clang-format off
    asm volatile(
        "mov (%[row]), %%rdx\n\t"
        "imul %[inverse], %%rdx\n"
        BIGINT_MONTGOMERY_FIRST_LIMBS(m)
        "lea 16(%[m]), %[mp]\n\t"
        "lea 16(%[row]), %[tp]\n\t"
        // The single limbs, as one limb and then two, if any (jrcxz leaves the flags alone).
        "mov %[oneSingle], %%rcx\n\t"
        "jrcxz 2f\n\t"
        BIGINT_MONTGOMERY_LIMB(0, mp, tp, carried, high)
        "mov %[high], %[carried]\n\t"
        "lea 8(%[mp]), %[mp]\n\t"
        "lea 8(%[tp]), %[tp]\n"
        "2:\n\t"
        "mov %[twoSingles], %%rcx\n\t"
        "jrcxz 4f\n\t"
        BIGINT_MONTGOMERY_LIMB(0, mp, tp, carried, high)
        BIGINT_MONTGOMERY_LIMB(8, mp, tp, high, carried)
        "lea 16(%[mp]), %[mp]\n\t"
        "lea 16(%[tp]), %[tp]\n"
        "4:\n\t"
        "mov %[rounds], %%rcx\n\t"
        "jmp 6f\n"
        "5:\n\t"
        BIGINT_MONTGOMERY_LIMB(0, mp, tp, carried, high)
        BIGINT_MONTGOMERY_LIMB(8, mp, tp, high, carried)
        BIGINT_MONTGOMERY_LIMB(16, mp, tp, carried, high)
        BIGINT_MONTGOMERY_LIMB(24, mp, tp, high, carried)
        "lea 32(%[mp]), %[mp]\n\t"
        "lea 32(%[tp]), %[tp]\n\t"
        "lea -1(%%rcx), %%rcx\n"
        "6:\n\t"
        "jrcxz 7f\n\t"
        "jmp 5b\n"
        "7:\n\t"
        BIGINT_MONTGOMERY_LAST_LIMB
        // row is now t + n: t[n..2n) += t[0..n), the carries, in one chain (dec keeps CF).
        "mov %[t], %[mp]\n\t"
        "mov %[row], %[tp]\n\t"
        "mov %[count], %%rcx\n\t"
        "clc\n"
        "8:\n\t"
        "mov (%[mp]), %[low]\n\t"
        "adc %[low], (%[tp])\n\t"
        "lea 8(%[mp]), %[mp]\n\t"
        "lea 8(%[tp]), %[tp]\n\t"
        "dec %%rcx\n\t"
        "jnz 8b\n\t"
        "mov $0, %k[carried]\n\t"
        "setc %b[carried]"
        : [row] "+&r"(row), [rows] "+&r"(rows), [mp] "=&r"(mp), [tp] "=&r"(tp), [low] "=&r"(low),
          [high] "=&r"(high), [carried] "=&r"(carried), [next] "=&r"(next)
        : [m] "r"(m), [t] "rm"(t), [inverse] "rm"(inverse), [oneSingle] "rm"(oneSingle),
          [twoSingles] "rm"(twoSingles), [rounds] "rm"(rounds), [count] "rm"(count)
        : "rcx", "rdx", "cc", "memory");
    // clang-format on
    return carried;
}

/// montgomeryRowsMulx for n = 16, a modulus of more than 960 bits: each row's 14 limbs after
/// the first two and the final addition of the carries written out, without a loop or a
/// moving pointer.
inline std::uint64_t montgomeryRows16Mulx(std::uint64_t* t, const std::uint64_t* m,
                                          std::uint64_t inverse) noexcept {
    std::uint64_t* row = t;
    std::uint64_t rows = 16;
    std::uint64_t low;
    std::uint64_t high;
    std::uint64_t carried;
    std::uint64_t next;
    // clang-format off
    asm volatile(
        "mov (%[row]), %%rdx\n\t"
        "imul %[inverse], %%rdx\n"
        BIGINT_MONTGOMERY_FIRST_LIMBS(mp)
        BIGINT_MONTGOMERY_LIMB(16, mp, row, carried, high)
        BIGINT_MONTGOMERY_LIMB(24, mp, row, high, carried)
        BIGINT_MONTGOMERY_LIMB(32, mp, row, carried, high)
        BIGINT_MONTGOMERY_LIMB(40, mp, row, high, carried)
        BIGINT_MONTGOMERY_LIMB(48, mp, row, carried, high)
        BIGINT_MONTGOMERY_LIMB(56, mp, row, high, carried)
        BIGINT_MONTGOMERY_LIMB(64, mp, row, carried, high)
        BIGINT_MONTGOMERY_LIMB(72, mp, row, high, carried)
        BIGINT_MONTGOMERY_LIMB(80, mp, row, carried, high)
        BIGINT_MONTGOMERY_LIMB(88, mp, row, high, carried)
        BIGINT_MONTGOMERY_LIMB(96, mp, row, carried, high)
        BIGINT_MONTGOMERY_LIMB(104, mp, row, high, carried)
        BIGINT_MONTGOMERY_LIMB(112, mp, row, carried, high)
        BIGINT_MONTGOMERY_LIMB(120, mp, row, high, carried)
        BIGINT_MONTGOMERY_LAST_LIMB
        // row is now t + 16: t[16..32) += t[0..16), the carries.
        "mov (%[t]), %[low]\n\t"
        "add %[low], (%[row])\n\t"
        BIGINT_MONTGOMERY_ADD_CARRY(8)
        BIGINT_MONTGOMERY_ADD_CARRY(16)
        BIGINT_MONTGOMERY_ADD_CARRY(24)
        BIGINT_MONTGOMERY_ADD_CARRY(32)
        BIGINT_MONTGOMERY_ADD_CARRY(40)
        BIGINT_MONTGOMERY_ADD_CARRY(48)
        BIGINT_MONTGOMERY_ADD_CARRY(56)
        BIGINT_MONTGOMERY_ADD_CARRY(64)
        BIGINT_MONTGOMERY_ADD_CARRY(72)
        BIGINT_MONTGOMERY_ADD_CARRY(80)
        BIGINT_MONTGOMERY_ADD_CARRY(88)
        BIGINT_MONTGOMERY_ADD_CARRY(96)
        BIGINT_MONTGOMERY_ADD_CARRY(104)
        BIGINT_MONTGOMERY_ADD_CARRY(112)
        BIGINT_MONTGOMERY_ADD_CARRY(120)
        "mov $0, %k[carried]\n\t"
        "setc %b[carried]"
        : [row] "+&r"(row), [rows] "+&r"(rows), [low] "=&r"(low), [high] "=&r"(high),
          [carried] "=&r"(carried), [next] "=&r"(next)
        : [mp] "r"(m), [t] "r"(t), [inverse] "rm"(inverse)
        : "rdx", "cc", "memory");
    // clang-format on
    return carried;
}

#undef BIGINT_MONTGOMERY_FIRST_LIMBS
#undef BIGINT_MONTGOMERY_LIMB
#undef BIGINT_MONTGOMERY_LAST_LIMB
#undef BIGINT_MONTGOMERY_ADD_CARRY

// The last pass of a square, out[0..2n) = 2 out[0..2n) + the squares a[i]^2 at limb 2i, in two
// chains: adcx of a limb with itself doubles it and takes in the top bit of the limb below it
// (the carry flag), and adox adds the squares on the overflow flag. Neither chain carries out
// of the top limb: the square is below 2^128n. An odd limb of a goes first, then rounds of two
// (a square of 16 limbs: 61.6 ns, against 63.0 with one limb a round).
// clang-format off
#define BIGINT_SQUARE_DIAGONAL_LIMB(OFFSET)                                                        \
    "mov " #OFFSET "(%[a]), %%rdx\n\t"                                                             \
    "mulx %%rdx, %[low], %[high]\n\t"                                                              \
    "mov 2*" #OFFSET "(%[out]), %[x]\n\t"                                                          \
    "mov 2*" #OFFSET "+8(%[out]), %[y]\n\t"                                                        \
    "adcx %[x], %[x]\n\t"                                                                          \
    "adox %[low], %[x]\n\t"                                                                        \
    "adcx %[y], %[y]\n\t"                                                                          \
    "adox %[high], %[y]\n\t"                                                                       \
    "mov %[x], 2*" #OFFSET "(%[out])\n\t"                                                          \
    "mov %[y], 2*" #OFFSET "+8(%[out])\n\t"
// clang-format on

/// out[0..2n) = 2 out[0..2n) + a[0..n)^2 limb by limb, the doubled products a[i] a[j], i < j,
/// with the squares; the sum must be below 2^128n. n at least 1. mulx, adcx and adox only.
inline void addDoubledSquaresMulx(const std::uint64_t* a, std::uint32_t n,
                                  std::uint64_t* out) noexcept {
    const std::uint64_t odd = n % 2;
    const std::uint64_t rounds = n / 2;
    std::uint64_t low;
    std::uint64_t high;
    std::uint64_t x;
    std::uint64_t y;
    // clang-format off
    asm volatile(
        "xor %k[low], %k[low]\n\t"
        "mov %[odd], %%rcx\n\t"
        "jrcxz 1f\n\t"
        BIGINT_SQUARE_DIAGONAL_LIMB(0)
        "lea 8(%[a]), %[a]\n\t"
        "lea 16(%[out]), %[out]\n"
        "1:\n\t"
        "mov %[rounds], %%rcx\n\t"
        "jrcxz 3f\n"
        "2:\n\t"
        BIGINT_SQUARE_DIAGONAL_LIMB(0)
        BIGINT_SQUARE_DIAGONAL_LIMB(8)
        "lea 16(%[a]), %[a]\n\t"
        "lea 32(%[out]), %[out]\n\t"
        "lea -1(%%rcx), %%rcx\n\t"
        "jrcxz 3f\n\t"
        "jmp 2b\n"
        "3:"
        : [a] "+r"(a), [out] "+r"(out), [low] "=&r"(low), [high] "=&r"(high), [x] "=&r"(x),
          [y] "=&r"(y)
        : [odd] "rm"(odd), [rounds] "rm"(rounds)
        : "rcx", "rdx", "cc", "memory");
    // clang-format on
}

#undef BIGINT_SQUARE_DIAGONAL_LIMB

/// out[0..n+1) = out[0..n) + a[0..n) * (b0 + b1 2^64) + carry in the form this processor runs
/// fastest.
inline std::uint64_t multiplyAccumulateTwoLimbs(const std::uint64_t* a, std::uint32_t n,
                                                std::uint64_t b0, std::uint64_t b1,
                                                std::uint64_t* out, std::uint64_t carry) noexcept {
    return HAS_MULX_ADX ? multiplyAccumulateTwoLimbsMulx(a, n, b0, b1, out, carry)
                        : multiplyAccumulateTwoLimbsMul(a, n, b0, b1, out, carry);
}

/// out[0..n+1) = a[0..n) * (b0 + b1 2^64) in the form this processor runs fastest.
inline std::uint64_t multiplyTwoLimbs(const std::uint64_t* a, std::uint32_t n, std::uint64_t b0,
                                      std::uint64_t b1, std::uint64_t* out) noexcept {
    return HAS_MULX_ADX ? multiplyTwoLimbsMulx(a, n, b0, b1, out)
                        : multiplyTwoLimbsMul(a, n, b0, b1, out);
}

/// out[0..n) += a[0..n) * factor in the form this processor runs fastest.
inline std::uint64_t multiplyAccumulate(const std::uint64_t* a, std::uint32_t n,
                                        std::uint64_t factor, std::uint64_t* out) noexcept {
    return HAS_MULX_ADX ? multiplyAccumulateMulx(a, n, factor, out)
                        : multiplyAccumulateMul(a, n, factor, out);
}

/// out[0..n) -= a[0..n) * factor in the form this processor runs fastest.
inline std::uint64_t multiplySubtract(const std::uint64_t* a, std::uint32_t n, std::uint64_t factor,
                                      std::uint64_t* out) noexcept {
    return HAS_MULX_ADX ? multiplySubtractMulx(a, n, factor, out)
                        : multiplySubtractMul(a, n, factor, out);
}

// Single steps of a carry chain for the kernels of fixed length (limbs.h), which unroll them:
// the carry lives in the processor's flag from one step to the next, where the portable loops
// rebuild it from comparisons.

/// a + b + flag; leaves the carry out in flag. One adc.
inline std::uint64_t addWithCarry(std::uint64_t a, std::uint64_t b, unsigned char& flag) noexcept {
    unsigned long long sum;
    flag = _addcarry_u64(flag, a, b, &sum);
    return sum;
}

/// a - b - flag; leaves the borrow out in flag. One sbb.
inline std::uint64_t subtractWithBorrow(std::uint64_t a, std::uint64_t b,
                                        unsigned char& flag) noexcept {
    unsigned long long difference;
    flag = _subborrow_u64(flag, a, b, &difference);
    return difference;
}

/// low + middle 2^64 = a * b: the first column, one mul.
inline void multiplyIntoColumn(std::uint64_t a, std::uint64_t b, std::uint64_t& low,
                               std::uint64_t& middle) noexcept {
    __extension__ using Double = unsigned __int128;
    const Double product = Double{a} * b;
    low = static_cast<std::uint64_t>(product);
    middle = static_cast<std::uint64_t>(product >> 64);
}

/// low + middle 2^64 + high 2^128 += a * b: one mul, one add and two adc.
inline void accumulateProduct(std::uint64_t a, std::uint64_t b, std::uint64_t& low,
                              std::uint64_t& middle, std::uint64_t& high) noexcept {
    __extension__ using Double = unsigned __int128;
    const Double product = Double{a} * b;
    unsigned char flag = 0;
    low = addWithCarry(low, static_cast<std::uint64_t>(product), flag);
    middle = addWithCarry(middle, static_cast<std::uint64_t>(product >> 64), flag);
    high = addWithCarry(high, 0, flag);
}

} // namespace bigint::x86_64

#endif
