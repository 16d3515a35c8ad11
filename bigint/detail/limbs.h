// Kernels on unsigned numbers held in limbs (see word.h), least significant first: the pieces
// of multi-limb arithmetic that the specified operations and the value API share. Each is
// usable in constant expressions, where the portable loops stand in for the assembly.
#pragma once

#include "multiply_chain_x86_64.h"
#include "reciprocal.h"
#include "word.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace bigint::limbs {

/// Drops the zero limbs (or words) at the top of a[0..used): the count of them in use.
template <class L>
[[nodiscard]] constexpr std::uint32_t trimmed(const L* a, std::uint32_t used) noexcept {
    while (used > 0 && a[used - 1] == 0) {
        --used;
    }
    return used;
}

/// out[0..n) = a[0..n) + b[0..n) + carry; returns the carry out, 0 or 1. out may be a or b.
template <class L>
constexpr L addLimbs(const L* a, const L* b, std::uint32_t n, L* out, L carry = 0) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Double sum = Double{a[i]} + b[i] + carry;
        out[i] = static_cast<L>(sum);
        carry = static_cast<L>(sum >> BITS);
    }
    return carry;
}

/// out[0..n) = a[0..n) - b[0..n) - borrow; returns the borrow out, 0 or 1. out may be a or b.
template <class L>
constexpr L subtractLimbs(const L* a, const L* b, std::uint32_t n, L* out, L borrow = 0) noexcept {
    for (std::uint32_t i = 0; i < n; ++i) {
        const L difference = static_cast<L>(a[i] - b[i]);
        // A borrow out when b exceeds a, or when the incoming borrow takes a zero difference
        // below zero; never both.
        const L borrowOut = static_cast<L>((a[i] < b[i]) | (difference < borrow));
        out[i] = static_cast<L>(difference - borrow);
        borrow = borrowOut;
    }
    return borrow;
}

/// out[0..n) -= a[0..n) * factor; returns the limb that the subtraction takes from above
/// limb n - 1 (the high half of the product and the borrow). One carry chain serves the
/// products and the borrows: the borrow of each limb joins the high half of its product, as
/// a * factor + carry is at most 2^2N - 2^N, whose high half reaches 2^N - 1 only with a low
/// half of zero, which borrows nothing. out and a must not overlap. The portable loop; see
/// multiplySubtractLimb.
template <class L>
[[gnu::noinline]] constexpr L multiplySubtractLimbPortable(const L* a, std::uint32_t n, L factor,
                                                           L* out) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    L carry = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The carry is added to the product's low half by hand: single-limb steps, which keep
        // the loop in registers where a double-limb sum may not.
        const Double product = Double{a[i]} * factor;
        const auto low = static_cast<L>(static_cast<L>(product) + carry);
        const auto high = static_cast<L>(static_cast<L>(product >> BITS) + (low < carry));
        const L minuend = out[i];
        out[i] = static_cast<L>(minuend - low);
        carry = static_cast<L>(high + (minuend < low));
    }
    return carry;
}

/// out[0..n) += a[0..n) * factor; returns the high limb, the carry out of limb n - 1:
/// (2^N - 1)^2 + 2 (2^N - 1) = 2^2N - 1 fits the double limb. out and a must not overlap. The
/// portable loop; see multiplyAccumulateLimb.
template <class L>
constexpr L multiplyAccumulateLimbPortable(const L* a, std::uint32_t n, L factor, L* out) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    L carry = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Double step = Double{a[i]} * factor + out[i] + carry;
        out[i] = static_cast<L>(step);
        carry = static_cast<L>(step >> BITS);
    }
    return carry;
}

/// out[0..n) -= a[0..n) * factor, as multiplySubtractLimbPortable, in assembly on x86-64's
/// 64-bit limbs (multiply_chain_x86_64.h).
template <class L>
constexpr L multiplySubtractLimb(const L* a, std::uint32_t n, L factor, L* out) noexcept {
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated()) {
            return x86_64::multiplySubtract(a, n, factor, out);
        }
    }
#endif
    return multiplySubtractLimbPortable(a, n, factor, out);
}

/// out[0..n) += a[0..n) * factor, as multiplyAccumulateLimbPortable, in assembly on x86-64's
/// 64-bit limbs (multiply_chain_x86_64.h).
template <class L>
constexpr L multiplyAccumulateLimb(const L* a, std::uint32_t n, L factor, L* out) noexcept {
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated()) {
            return x86_64::multiplyAccumulate(a, n, factor, out);
        }
    }
#endif
    return multiplyAccumulateLimbPortable(a, n, factor, out);
}

/// The 3-by-2 division of Möller and Granlund ("Improved division by invariant integers",
/// 2011): the quotient of three limbs u2:u1:u0 by two, d1:d0, with d1's top bit set and u2:u1
/// below d1:d0, so that the quotient fits one limb. The reciprocal v = floor((2^3N - 1) /
/// d1:d0) - 2^N turns each division into two multiplications and a few additions; its one
/// frequent correction is made without a branch.
template <class L> class TwoLimbDivisor {
    using Double = typename word::Wider<L>::type;
    static constexpr int BITS = 8 * sizeof(L);

public:
    constexpr TwoLimbDivisor(L d1, L d0) noexcept : d1_(d1), d0_(d0), v_(reciprocal(d1, d0)) {
        assert(d1 >> (BITS - 1) == 1);
    }

    /// floor(u2:u1:u0 / d1:d0), for u2:u1 below d1:d0.
    [[nodiscard]] constexpr L quotient(L u2, L u1, L u0) const noexcept {
        L r1;
        L r0;
        return divide(u2, u1, u0, r1, r0);
    }

    /// floor(u2:u1:u0 / d1:d0), for u2:u1 below d1:d0; writes the remainder, below d1:d0, to
    /// r1:r0.
    constexpr L divide(L u2, L u1, L u0, L& r1, L& r0) const noexcept {
        assert(((Double{u2} << BITS) | u1) < ((Double{d1_} << BITS) | d0_));
        // An estimate from the top limb and the reciprocal, whose remainder is then formed
        // modulo 2^2N: it is right, one too large (which the remainder's sign, read against the
        // estimate's low limb, shows), or rarely one too small. The double limbs are taken
        // apart into limbs with their carries: one step of each, in registers.
        const Double product = Double{v_} * u2;
        const auto q0 = static_cast<L>(static_cast<L>(product) + u1);
        auto q = static_cast<L>(static_cast<L>(product >> BITS) + u2 + (q0 < u1));
        // (u1 - q d1):u0 - q d0 - d1:d0, modulo 2^2N.
        const Double qd0 = Double{d0_} * q;
        const auto qd0Low = static_cast<L>(qd0);
        L high = static_cast<L>(u1 - q * d1_ - static_cast<L>(qd0 >> BITS) - (u0 < qd0Low));
        L low = static_cast<L>(u0 - qd0Low);
        high = static_cast<L>(high - d1_ - (low < d0_));
        low = static_cast<L>(low - d0_);
        q = static_cast<L>(q + 1);
        // The first correction, taken about as often as not: with a mask, not a branch.
        const L tooLarge = static_cast<L>(0 - static_cast<L>(high >= q0));
        q = static_cast<L>(q + tooLarge);
        const auto addedLow = static_cast<L>(d0_ & tooLarge);
        low = static_cast<L>(low + addedLow);
        high = static_cast<L>(high + (d1_ & tooLarge) + (low < addedLow));
        // One comparison of double limbs, one branch: a test of the limbs one by one would
        // branch on the low limbs, as often one way as the other.
        if (((Double{high} << BITS) | low) >= ((Double{d1_} << BITS) | d0_)) [[unlikely]] {
            ++q;
            high = static_cast<L>(high - d1_ - (low < d0_));
            low = static_cast<L>(low - d0_);
        }
        r1 = high;
        r0 = low;
        return q;
    }

private:
    /// floor((2^3N - 1) / d1:d0) - 2^N from the reciprocal of d1 alone, corrected by d0: the
    /// paper's Algorithm 6.
    static constexpr L reciprocal(L d1, L d0) noexcept {
        auto v = word::reciprocalOf(d1); // floor((2^2N - 1) / d1) - 2^N
        auto p = static_cast<L>(d1 * v);
        p = static_cast<L>(p + d0);
        if (p < d0) {
            --v;
            if (p >= d1) {
                --v;
                p = static_cast<L>(p - d1);
            }
            p = static_cast<L>(p - d1);
        }
        const Double t = Double{v} * d0;
        const auto t1 = static_cast<L>(t >> BITS);
        const auto t0 = static_cast<L>(t);
        p = static_cast<L>(p + t1);
        if (p < t1) {
            --v;
            if (p > d1 || (p == d1 && t0 >= d0)) {
                --v;
            }
        }
        return v;
    }

    L d1_;
    L d0_;
    L v_;
};

/// floor(u2:u1:u0 / top:second) for top's top bit set and u2:u1 below top:second, as Knuth's
/// step D3 finds it: the estimate u2:u1 / top by the processor's division, at most two too
/// large, then lowered while the second limb shows it too large.
template <class L> constexpr L quotientByDivision(L u2, L u1, L u0, L top, L second) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    constexpr L ALL_ONES = ~L{0};
    L estimate;
    Double rest; // u2:u1 - estimate * top
    if (u2 >= top) {
        estimate = ALL_ONES;
        rest = Double{u1} + top; // (top * 2^N + u1) - (2^N - 1) * top
    } else {
        L remainder = 0;
        estimate = word::divideDouble(u2, u1, top, remainder);
        rest = remainder;
    }
    while (rest <= ALL_ONES && Double{estimate} * second > ((rest << BITS) | u0)) {
        --estimate;
        rest += top;
    }
    return estimate;
}

template <class L>
constexpr L shiftLeftLimbs(const L* a, std::uint32_t n, int shift, L* out) noexcept;
template <class L>
constexpr L shiftRightLimbs(const L* a, std::uint32_t n, int shift, L* out) noexcept;
template <class L> constexpr int compareLimbs(const L* a, const L* b, std::uint32_t n) noexcept;

/// The longest divisor of divideKnuth that has more than one limb of quotient: a 1024-bit
/// number and a limb more in 32-bit limbs, with room to spare.
inline constexpr std::uint32_t KNUTH_MAX_DIVISOR_LIMBS = 40;

/// Knuth's division for a quotient of one limb: divides u[0..n) by divisor[0..n), whose top
/// limb is not zero, n >= 2; returns the quotient and leaves the remainder in u[0..n).
///
/// One estimate does not repay normalising both numbers, so only the top limbs that enter it
/// are shifted, as windows read on the fly, and the multiply-subtract works on the numbers as
/// they are: shifting both by the same amount changes neither the quotient nor whether a
/// difference is negative. The window's top limb holds the bits that the shift would carry
/// out of u, fewer than the divisor's, so the estimate (quotientByDivision) is always made.
template <class L>
constexpr L divideKnuthOneLimb(L* u, const L* divisor, std::uint32_t n) noexcept {
    constexpr int BITS = 8 * sizeof(L);
    assert(n >= 2);
    // Limb i of a number shifted left by `shift`: its own low bits and the top of limb i - 1.
    const int shift = std::countl_zero(divisor[n - 1]);
    auto normalised = [shift](L limb, L below) {
        return shift == 0 ? limb : static_cast<L>((limb << shift) | (below >> (BITS - shift)));
    };
    const L top = normalised(divisor[n - 1], divisor[n - 2]);
    const L second = normalised(divisor[n - 2], n >= 3 ? divisor[n - 3] : 0);
    // The lowest window limb takes its low bits from the limb below, which may lie below the
    // window; the floor quotient is the same, and the estimate is at most one too large.
    const L u2 = normalised(0, u[n - 1]);
    const L u1 = normalised(u[n - 1], u[n - 2]);
    const L u0 = normalised(u[n - 2], n >= 3 ? u[n - 3] : 0);
    L estimate = quotientByDivision(u2, u1, u0, top, second);
    // u is below 2^Nn, so any limb taken from above it is a borrow: one too large.
    if (multiplySubtractLimb(divisor, n, estimate, u) != 0) {
        --estimate;
        addLimbs(u, divisor, n, u); // the carry out cancels the borrow
    }
    return estimate;
}

/// Knuth's algorithm D on a normalised divisor d[0..n), n >= 2, whose top limb has its top bit
/// set: divides u[0..length], length >= n, whose top n limbs are below d, writes the quotient to
/// quotient[0..length-n] and leaves the remainder in u[0..n).
///
/// Each quotient limb q is the 3-by-2 division of the running remainder's top three limbs by
/// d's top two (TwoLimbDivisor), which also yields the top two limbs of the remainder of that
/// division: so q d is taken only from the n - 2 limbs below them, and the limb it takes from
/// above is taken from those two, held in registers from one step to the next. q is then right
/// or, rarely, one too large, when the limbs below d's top two take the remainder below zero;
/// adding d back repairs it. Where the remainder's top two limbs equal d's, the 3-by-2 division
/// does not apply: the quotient limb is then 2^N - 1, and exactly so, and q d is taken from the
/// whole window.
template <class L>
constexpr void divideKnuthNormalised(L* u, std::uint32_t length, const L* d, std::uint32_t n,
                                     L* quotient) noexcept {
    constexpr L ALL_ONES = ~L{0};
    assert(n >= 2 && length >= n && d[n - 1] >> (8 * sizeof(L) - 1) == 1);
    const L d1 = d[n - 1];
    const L d0 = d[n - 2];
    const TwoLimbDivisor<L> byTop(d1, d0);
    std::uint32_t steps = length - n + 1;
    if (u[length] == 0) {
        // The top quotient limb is then 0 or 1, as u[length-n..length) < 2d: a comparison, not
        // a step. Always so for a divisor that needs no shift.
        --steps;
        const bool atLeast = compareLimbs(u + steps, d, n) >= 0;
        if (atLeast) {
            subtractLimbs(u + steps, d, n, u + steps);
        }
        quotient[steps] = static_cast<L>(atLeast);
    }
    // Limbs j + n and j + n - 1 of the running remainder, kept in registers from one step to
    // the next; the lower is stored as well, for the steps that read the whole window.
    L top = u[steps + n - 1];
    L next = u[steps + n - 2];
    for (std::uint32_t j = steps; j-- > 0;) {
        L q = ALL_ONES;
        if (top == d1 && next == d0) [[unlikely]] {
            multiplySubtractLimb(d, n, q, u + j); // takes exactly `top` from above
            top = u[j + n - 1];
            next = u[j + n - 2];
        } else {
            L r0;
            q = byTop.divide(top, next, u[j + n - 2], top, r0);
            const L taken = n > 2 ? multiplySubtractLimb(d, n - 2, q, u + j) : 0;
            const auto borrow = static_cast<L>(r0 < taken);
            next = static_cast<L>(r0 - taken);
            u[j + n - 2] = next;
            const bool tooLarge = top < borrow;
            top = static_cast<L>(top - borrow);
            if (tooLarge) [[unlikely]] {
                --q;
                // The carry out of the top limb cancels the borrow.
                top = static_cast<L>(top + d1 + addLimbs(u + j, d, n - 1, u + j));
                next = u[j + n - 2];
            }
        }
        quotient[j] = q;
    }
    u[n - 1] = top;
}

/// Knuth's algorithm D on limbs of type L (32 or 64 bits): divides u[0..length) by
/// divisor[0..n), whose top limbs are not zero, length >= n >= 1. Writes the quotient to
/// quotient[0..length-n] and, with KEEP_REMAINDER, leaves the remainder in u[0..n); without it,
/// for a caller that reads the quotient alone, u is left holding nothing of use, and the
/// remainder is not shifted back. u needs room for length + 1 limbs. A one-limb divisor is a
/// short division.
///
/// Knuth normalises both numbers, shifting them left until the divisor's top limb has its top
/// bit set, so that the estimate of each quotient limb from the top limbs is good; shifting
/// both by the same amount leaves the quotient as it is and the remainder shifted. Here the
/// dividend is shifted in place, once, into its limb of room, and the divisor into a copy; a
/// quotient of one limb is estimated from windows read shifted instead (divideKnuthOneLimb).
template <bool KEEP_REMAINDER, class L>
constexpr void divideKnuthLimbs(L* u, std::uint32_t length, const L* divisor, std::uint32_t n,
                                L* quotient) noexcept {
    assert(length >= n && n >= 1 && divisor[n - 1] != 0);
    if (n == 1) {
        const word::Divisor<L> by(divisor[0]);
        L scaled = 0;
        for (std::uint32_t i = length; i-- > 0;) {
            quotient[i] = by.divideStep(scaled, u[i]);
        }
        if constexpr (KEEP_REMAINDER) {
            u[0] = by.unscale(scaled);
        }
        return;
    }
    if (length == n) {
        quotient[0] = divideKnuthOneLimb(u, divisor, n);
        return;
    }
    assert(n <= KNUTH_MAX_DIVISOR_LIMBS);
    // The bits shifted out of u's top limb are fewer than the divisor's top limb has below its
    // top bit, so u's top n limbs, shifted, are below the shifted divisor.
    const int shift = std::countl_zero(divisor[n - 1]);
    if (shift == 0) {
        u[length] = 0;
        divideKnuthNormalised(u, length, divisor, n, quotient);
        return;
    }
    constexpr int BITS = 8 * sizeof(L);
    // The divisor's copy shifted here, not by shiftLeftLimbs, whose loop GCC does not see
    // write every limb of it (-Wmaybe-uninitialized).
    L shifted[KNUTH_MAX_DIVISOR_LIMBS];
    for (std::uint32_t i = n - 1; i > 0; --i) {
        shifted[i] = static_cast<L>((divisor[i] << shift) | (divisor[i - 1] >> (BITS - shift)));
    }
    shifted[0] = static_cast<L>(divisor[0] << shift);
    u[length] = shiftLeftLimbs(u, length, shift, u);
    divideKnuthNormalised(u, length, shifted, n, quotient);
    if constexpr (KEEP_REMAINDER) {
        shiftRightLimbs(u, n, shift, u);
    }
}

/// divideKnuthLimbs, the remainder left in u[0..n).
template <class L>
constexpr void divideKnuth(L* u, std::uint32_t length, const L* divisor, std::uint32_t n,
                           L* quotient) noexcept {
    divideKnuthLimbs<true>(u, length, divisor, n, quotient);
}

/// divideKnuthLimbs for the quotient alone; u is left holding nothing of use.
template <class L>
constexpr void divideKnuthQuotient(L* u, std::uint32_t length, const L* divisor, std::uint32_t n,
                                   L* quotient) noexcept {
    divideKnuthLimbs<false>(u, length, divisor, n, quotient);
}

/// out[0..n) = -a[0..n) modulo 2^(N n): the two's-complement negation, ~a + 1. The + 1 carries
/// through the zero limbs at the bottom and stops at the first limb that is not zero, which
/// becomes its own negation; every limb above it is only inverted, with no carry to wait for.
/// out may be a.
template <class L> constexpr void negateLimbs(const L* a, std::uint32_t n, L* out) noexcept {
    std::uint32_t i = 0;
    while (i < n && a[i] == 0) {
        out[i++] = 0;
    }
    if (i < n) {
        out[i] = static_cast<L>(L{0} - a[i]);
        ++i;
    }
    for (; i < n; ++i) {
        out[i] = static_cast<L>(~a[i]);
    }
}

/// out[0..n) = a[0..n) + carry, a carry limb added into a longer number; returns the carry
/// out. The carry travels only through the limbs it wraps and stops at the first that does
/// not; in place (out == a) nothing above that is touched. out may be a.
template <class L>
constexpr L incrementLimbs(const L* a, std::uint32_t n, L* out, L carry) noexcept {
    std::uint32_t i = 0;
    for (; i < n && carry != 0; ++i) {
        out[i] = static_cast<L>(a[i] + carry);
        carry = static_cast<L>(out[i] < carry);
    }
    if (out != a) {
        std::copy(a + i, a + n, out + i);
    }
    return carry;
}

/// out[0..n) = a[0..n) - borrow, a borrow limb taken from a longer number; returns the borrow
/// out. out may be a.
template <class L>
constexpr L decrementLimbs(const L* a, std::uint32_t n, L* out, L borrow) noexcept {
    for (std::uint32_t i = 0; i < n; ++i) {
        const L limb = a[i];
        out[i] = static_cast<L>(limb - borrow);
        borrow = static_cast<L>(limb < borrow);
    }
    return borrow;
}

/// out[0..n) = a[0..n) * factor + carry; returns the high limb. (2^N - 1)^2 + (2^N - 1) is
/// below 2^2N, so each step fits the double limb. out may be a.
template <class L>
constexpr L multiplyLimb(const L* a, std::uint32_t n, L factor, L* out, L carry = 0) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Double product = Double{a[i]} * factor + carry;
        out[i] = static_cast<L>(product);
        carry = static_cast<L>(product >> BITS);
    }
    return carry;
}

/// out[0..n+1) = (out[0..n) when ACCUMULATE) + a[0..n) * (b0 + b1 2^N) + carry; returns limb
/// n + 1, the top of the sum. Two rows of a product in one pass over out. What limb i leaves for
/// the limbs above it stays below 2^2N, as out[0..i] + carry + a[0..i] (b0 + b1 2^N) <
/// 2^N(i+3), so it is carried as two limbs, c0 + c1 2^N.
template <bool ACCUMULATE, class L>
constexpr L multiplyTwoRowsPortable(const L* a, std::uint32_t n, L b0, L b1, L* out,
                                    L carry) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    L c0 = carry;
    L c1 = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each sum is at most (2^N - 1)^2 + 2 (2^N - 1) = 2^2N - 1.
        const Double low = Double{a[i]} * b0 + (ACCUMULATE ? out[i] : L{0}) + c0;
        out[i] = static_cast<L>(low);
        const Double high = Double{a[i]} * b1 + c1 + static_cast<L>(low >> BITS);
        c0 = static_cast<L>(high);
        c1 = static_cast<L>(high >> BITS);
    }
    out[n] = c0;
    return c1;
}

/// out[0..n+1) = out[0..n) + a[0..n) * (b0 + b1 2^N) + carry; returns limb n + 1, the top of
/// the sum. The portable loop; see multiplyAccumulateTwoLimbs.
template <class L>
constexpr L multiplyAccumulateTwoLimbsPortable(const L* a, std::uint32_t n, L b0, L b1, L* out,
                                               L carry = 0) noexcept {
    return multiplyTwoRowsPortable<true>(a, n, b0, b1, out, carry);
}

/// out[0..n+1) = a[0..n) * (b0 + b1 2^N); returns limb n + 1, the top of the product. The first
/// pass of multiplyAccumulateTwoLimbsPortable, over no out: the portable loop; see
/// multiplyTwoLimbs.
template <class L>
constexpr L multiplyTwoLimbsPortable(const L* a, std::uint32_t n, L b0, L b1, L* out) noexcept {
    return multiplyTwoRowsPortable<false>(a, n, b0, b1, out, L{0});
}

/// out[0..n+1) = out[0..n) + a[0..n) * (b0 + b1 2^N) + carry, n at least 1; returns limb
/// n + 1. As multiplyAccumulateTwoLimbsPortable, in assembly on x86-64's 64-bit limbs
/// (multiply_chain_x86_64.h). out must not overlap a.
template <class L>
constexpr L multiplyAccumulateTwoLimbs(const L* a, std::uint32_t n, L b0, L b1, L* out,
                                       L carry = 0) noexcept {
    assert(n >= 1);
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated()) {
            return x86_64::multiplyAccumulateTwoLimbs(a, n, b0, b1, out, carry);
        }
    }
#endif
    return multiplyAccumulateTwoLimbsPortable(a, n, b0, b1, out, carry);
}

/// out[0..n+1) = a[0..n) * (b0 + b1 2^N), n at least 1; returns limb n + 1. As
/// multiplyTwoLimbsPortable, in assembly on x86-64's 64-bit limbs. out must not overlap a.
template <class L>
constexpr L multiplyTwoLimbs(const L* a, std::uint32_t n, L b0, L b1, L* out) noexcept {
    assert(n >= 1);
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated()) {
            return x86_64::multiplyTwoLimbs(a, n, b0, b1, out);
        }
    }
#endif
    return multiplyTwoLimbsPortable(a, n, b0, b1, out);
}

/// out[0..na+nb) = a[0..na) * b[0..nb), schoolbook, na and nb at least 1. out must not
/// overlap a or b; a and b may be the same. At up to 16 limbs a side one pass over out per two
/// limbs of b costs less than any splitting.
template <class L>
constexpr void multiplySchoolbook(const L* a, std::uint32_t na, const L* b, std::uint32_t nb,
                                  L* out) noexcept {
    assert(na >= 1 && nb >= 1);
    // Two rows a pass, as GMP's mul_basecase takes them: each limb of a is loaded, and each
    // limb of out read and written, once for two limbs of b. An odd limb of b goes first,
    // alone.
    std::uint32_t j = 0;
    if (nb % 2 == 1) {
        out[na] = multiplyLimb(a, na, b[0], out);
        j = 1;
    } else {
        out[na + 1] = multiplyTwoLimbs(a, na, b[0], b[1], out);
        j = 2;
    }
    for (; j < nb; j += 2) {
        out[na + j + 1] = multiplyAccumulateTwoLimbs(a, na, b[j], b[j + 1], out + j);
    }
}

/// Calls step(std::integral_constant<std::uint32_t, I>{}) for I = 0, 1, ..., N - 1 in turn: a
/// loop of a length known at compile time, unrolled at every optimisation level, whose index
/// is a constant in each step.
template <std::uint32_t N, class Step> constexpr void unrolled(Step&& step) {
    [&]<std::uint32_t... I>(std::integer_sequence<std::uint32_t, I...>) {
        (step(std::integral_constant<std::uint32_t, I>{}), ...);
    }
    (std::make_integer_sequence<std::uint32_t, N>{});
}

/// out[0..NA+NB) = a[0..NA) * b[0..NB) for lengths known at compile time, by columns (product
/// scanning): column k sums the products a[i] b[k-i] into an accumulator of three limbs, whose
/// low limb is limb k of out. With the lengths fixed the loops unroll in full, and every limb
/// of the product stays in registers until it is stored, once: no pass reads out back, and no
/// loop counts. out must not overlap a or b; a and b may be the same. The portable form; see
/// multiplyColumns.
template <std::uint32_t NA, std::uint32_t NB, class L>
constexpr void multiplyColumnsPortable(const L* a, const L* b, L* out) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    static_assert(NA >= 1 && NB >= 1);
    // Column k has at most min(NA, NB) products, each below 2^2N - 2^(N+1) + 1, so the column
    // and the limbs carried into it stay below 2^3N: `column` takes two limbs, `above` the third.
    Double column = 0;
    L above = 0;
    unrolled<NA + NB - 1>([&](auto k) {
        unrolled<NA>([&](auto i) {
            if constexpr (i <= k && k - i < NB) {
                const Double product = Double{a[i]} * b[k - i];
                column += product;
                above = static_cast<L>(above + (column < product));
            }
        });
        out[k] = static_cast<L>(column);
        column = (column >> BITS) | (Double{above} << BITS);
        above = 0;
    });
    out[NA + NB - 1] = static_cast<L>(column);
}

/// out[0..NA+NB) = a[0..NA) * b[0..NB) by columns, as multiplyColumnsPortable, with the
/// accumulator's carries in add-with-carry on x86-64's 64-bit limbs (multiply_chain_x86_64.h).
template <std::uint32_t NA, std::uint32_t NB, class L>
constexpr void multiplyColumns(const L* a, const L* b, L* out) noexcept {
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated()) {
            std::uint64_t low = 0;
            std::uint64_t middle = 0;
            std::uint64_t high = 0;
            unrolled<NA + NB - 1>([&](auto k) {
                unrolled<NA>([&](auto i) {
                    if constexpr (k == 0) {
                        x86_64::multiplyIntoColumn(a[0], b[0], low, middle);
                    } else if constexpr (i <= k && k - i < NB) {
                        x86_64::accumulateProduct(a[i], b[k - i], low, middle, high);
                    }
                });
                out[k] = low;
                low = middle;
                middle = high;
                high = 0;
            });
            out[NA + NB - 1] = low;
            return;
        }
    }
#endif
    multiplyColumnsPortable<NA, NB>(a, b, out);
}

/// The longest factors that multiplyBaseCase hands to multiplyColumns: the parts of a 1024-bit
/// factor whose product fits a BigInt, and the sums of two of them, in 64-bit limbs.
inline constexpr std::uint32_t COLUMNS_MAX_LIMBS = 5;

/// multiplyColumns<NA, NB> for every pair of lengths up to COLUMNS_MAX_LIMBS, by NA and NB.
template <class L> struct ColumnKernels {
    using Kernel = void (*)(const L*, const L*, L*) noexcept;
    Kernel byLengths[COLUMNS_MAX_LIMBS][COLUMNS_MAX_LIMBS];
};

template <class L, std::size_t... PAIR>
constexpr ColumnKernels<L> makeColumnKernels(std::index_sequence<PAIR...>) noexcept {
    constexpr std::uint32_t M = COLUMNS_MAX_LIMBS;
    ColumnKernels<L> kernels{};
    ((kernels.byLengths[PAIR / M][PAIR % M] = &multiplyColumns<PAIR / M + 1, PAIR % M + 1, L>),
     ...);
    return kernels;
}

template <class L>
inline constexpr ColumnKernels<L> COLUMN_KERNELS =
    makeColumnKernels<L>(std::make_index_sequence<COLUMNS_MAX_LIMBS * COLUMNS_MAX_LIMBS>{});

/// out[0..na+nb) = a[0..na) * b[0..nb), na and nb at least 1: by columns, unrolled for the
/// lengths at hand, where both are at most COLUMNS_MAX_LIMBS, and by the schoolbook pass
/// otherwise. out must not overlap a or b; a and b may be the same.
template <class L>
constexpr void multiplyBaseCase(const L* a, std::uint32_t na, const L* b, std::uint32_t nb,
                                L* out) noexcept {
    assert(na >= 1 && nb >= 1);
    if (na <= COLUMNS_MAX_LIMBS && nb <= COLUMNS_MAX_LIMBS) {
        COLUMN_KERNELS<L>.byLengths[na - 1][nb - 1](a, b, out);
    } else {
        multiplySchoolbook(a, na, b, nb, out);
    }
}

/// Products whose shorter factor has fewer limbs than this are formed by the base case (by
/// columns or one schoolbook pass): below it the three half-size products and the additions
/// around them cost more than the four-times-larger product (measured in bench/README.md). The
/// parts of a BigInt's factors have at most 17 limbs, so in the library every product of the
/// split is a base case; the tests take the recursion deeper with a smaller one.
inline constexpr std::uint32_t KARATSUBA_MIN_LIMBS = 20;

/// The longest factor of multiplyKaratsubaLimbs: a part of a 1024-bit factor in 32-bit limbs,
/// with room to spare.
inline constexpr std::uint32_t KARATSUBA_MAX_LIMBS = 40;

/// out[0..max(na, nb) + 1) = a[0..na) + b[0..nb); returns that length. out may be a or b.
template <class L>
constexpr std::uint32_t addUnequalLimbs(const L* a, std::uint32_t na, const L* b, std::uint32_t nb,
                                        L* out) noexcept {
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    const L carry = addLimbs(a, b, nb, out);
    out[na] = incrementLimbs(a + nb, na - nb, out + nb, carry);
    return na + 1;
}

/// out[0..n + m) = x[0..n) * y[0..m) by Karatsuba's method, 1 <= n, m <= KARATSUBA_MAX_LIMBS:
/// split at limb half = max(n, m) / 2, three products of about half the size, each formed the
/// same way down to a shorter factor of fewer than MIN_LIMBS limbs, which multiplyBaseCase
/// multiplies. out must not overlap x or y.
template <std::uint32_t MIN_LIMBS = KARATSUBA_MIN_LIMBS, class L>
constexpr void multiplyKaratsubaLimbs(const L* x, std::uint32_t n, const L* y, std::uint32_t m,
                                      L* out) noexcept {
    // From four limbs on, half is at least 2, so the sums of the parts, of n - half + 1 limbs,
    // are shorter than x: every product of the recursion is smaller than this one.
    static_assert(MIN_LIMBS >= 4, "a split of fewer limbs would not shorten the factors");
    assert(n >= 1 && m >= 1 && n <= KARATSUBA_MAX_LIMBS && m <= KARATSUBA_MAX_LIMBS);
    constexpr std::uint32_t PART_LIMBS = KARATSUBA_MAX_LIMBS / 2 + 2;
    constexpr std::uint32_t PRODUCT_LIMBS = 2 * PART_LIMBS;
    if (n < m) {
        std::swap(x, y);
        std::swap(n, m);
    }
    if (m < MIN_LIMBS) {
        multiplyBaseCase(x, n, y, m, out);
        return;
    }
    // x = xHigh B + xLow and y = yHigh B + yLow with B = 2^(N half); yHigh is zero when y has
    // no limb at or above half.
    const std::uint32_t half = n / 2;
    const std::uint32_t yLowLength = std::min(m, half);
    const std::uint32_t yHighLength = m - yLowLength;
    const std::uint32_t loLength = half + yLowLength;
    const std::uint32_t hiLength = (n - half) + yHighLength;

    // mid = (xHigh + xLow)(yHigh + yLow), over enough limbs to take lo and hi off it. The carry
    // limb of a sum is often zero, and is left out of the product.
    L xSum[PART_LIMBS];
    L ySum[PART_LIMBS];
    const std::uint32_t xSumLength = addUnequalLimbs(x + half, n - half, x, half, xSum);
    const L* const yHigh = yHighLength > 0 ? y + half : y; // no pointer past y's end
    const std::uint32_t ySumLength = addUnequalLimbs(yHigh, yHighLength, y, yLowLength, ySum);
    const std::uint32_t xSumUsed = std::max(trimmed(xSum, xSumLength), 1U);
    const std::uint32_t ySumUsed = std::max(trimmed(ySum, ySumLength), 1U);
    const std::uint32_t midLength = xSumLength + ySumLength; // at least loLength and hiLength
    L mid[PRODUCT_LIMBS];
    multiplyKaratsubaLimbs<MIN_LIMBS>(xSum, xSumUsed, ySum, ySumUsed, mid);
    std::fill(mid + xSumUsed + ySumUsed, mid + midLength, L{0});

    // lo at the bottom of out and hi from B^2 up, above lo's limbs; mid - hi - lo is added in
    // between.
    std::fill(out, out + n + m, L{0});
    multiplyKaratsubaLimbs<MIN_LIMBS>(x, half, y, yLowLength, out);
    L borrow = subtractLimbs(mid, out, loLength, mid);
    decrementLimbs(mid + loLength, midLength - loLength, mid + loLength, borrow);
    if (yHighLength > 0) {
        L* const hi = out + 2 * half; // 2 half + hiLength = n + m
        multiplyKaratsubaLimbs<MIN_LIMBS>(x + half, n - half, y + half, yHighLength, hi);
        borrow = subtractLimbs(mid, hi, hiLength, mid);
        decrementLimbs(mid + hiLength, midLength - hiLength, mid + hiLength, borrow);
    }
    // mid - hi - lo = xHigh yLow + xLow yHigh, at most the product over B: the limbs of mid
    // above n + m - half are zero.
    const std::uint32_t added = std::min(midLength, n + m - half);
    const L carry = addLimbs(out + half, mid, added, out + half);
    incrementLimbs(out + half + added, n + m - half - added, out + half + added, carry);
}

/// out[0..N) = a[0..N) + b[0..N) + carry for a length known at compile time; returns the carry
/// out, 0 or 1. As addLimbs, in one add-with-carry a limb on x86-64's 64-bit limbs
/// (multiply_chain_x86_64.h). out may be a or b.
template <std::uint32_t N, class L>
constexpr L addFixedLimbs(const L* a, const L* b, L* out, L carry = 0) noexcept {
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated()) {
            auto flag = static_cast<unsigned char>(carry);
            unrolled<N>([&](auto i) { out[i] = x86_64::addWithCarry(a[i], b[i], flag); });
            return flag;
        }
    }
#endif
    return addLimbs(a, b, N, out, carry);
}

/// out[0..N) = a[0..N) - b[0..N) - borrow for a length known at compile time; returns the
/// borrow out, 0 or 1. As subtractLimbs, in one subtract-with-borrow a limb on x86-64's 64-bit
/// limbs. out may be a or b.
template <std::uint32_t N, class L>
constexpr L subtractFixedLimbs(const L* a, const L* b, L* out, L borrow = 0) noexcept {
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated()) {
            auto flag = static_cast<unsigned char>(borrow);
            unrolled<N>([&](auto i) { out[i] = x86_64::subtractWithBorrow(a[i], b[i], flag); });
            return flag;
        }
    }
#endif
    return subtractLimbs(a, b, N, out, borrow);
}

/// out[0..4S) = x[0..2S) * y[0..2S) by one split of Karatsuba's method at limb S, B = 2^(NS),
/// for a length S known at compile time: lo = x0 y0, hi = x1 y1 and mid = (x1 + x0)(y1 + y0),
/// the three by columns, and x y = hi B^2 + (mid - hi - lo) B + lo. Leaves lo in lo[0..2S) as
/// well. out must not overlap x, y or lo.
///
/// The sums of the halves have a carry limb, c = 0 or 1, that their product leaves out: with
/// x1 + x0 = xs + cx B and y1 + y0 = ys + cy B, mid = xs ys + (cx ys + cy xs) B + cx cy B^2,
/// the middle terms added under a mask, without a branch on the carries. Every pass has a
/// length known at compile time.
template <std::uint32_t S, class L>
constexpr void multiplyKaratsubaOnce(const L* x, const L* y, L* out, L* lo) noexcept {
    static_assert(S >= 1 && S <= COLUMNS_MAX_LIMBS);
    // lo and hi side by side in out: lo B^0 + hi B^2.
    multiplyColumns<S, S>(x, y, lo);
    multiplyColumns<S, S>(x + S, y + S, out + 2 * S);
    for (std::uint32_t i = 0; i < 2 * S; ++i) {
        out[i] = lo[i];
    }

    L xSum[S];
    L ySum[S];
    const L xCarry = addFixedLimbs<S>(x + S, x, xSum);
    const L yCarry = addFixedLimbs<S>(y + S, y, ySum);
    L mid[2 * S + 1];
    multiplyColumns<S, S>(xSum, ySum, mid);
    L xMasked[S];
    L yMasked[S];
    for (std::uint32_t i = 0; i < S; ++i) {
        xMasked[i] = static_cast<L>(xSum[i] & (0 - yCarry));
        yMasked[i] = static_cast<L>(ySum[i] & (0 - xCarry));
    }
    L top = static_cast<L>(xCarry & yCarry);
    top = static_cast<L>(top + addFixedLimbs<S>(mid + S, yMasked, mid + S));
    top = static_cast<L>(top + addFixedLimbs<S>(mid + S, xMasked, mid + S));
    mid[2 * S] = top;

    // mid - lo - hi = x1 y0 + x0 y1, which is not negative, then added at B: the product fits
    // 4S limbs, so the carry stops below limb 4S.
    mid[2 * S] = static_cast<L>(mid[2 * S] - subtractFixedLimbs<2 * S>(mid, lo, mid));
    mid[2 * S] = static_cast<L>(mid[2 * S] - subtractFixedLimbs<2 * S>(mid, out + 2 * S, mid));
    const L carry = addFixedLimbs<2 * S + 1>(out + S, mid, out + S);
    incrementLimbs(out + 3 * S + 1, S - 1, out + 3 * S + 1, carry);
}

/// -1, 0 or +1 as a[0..n) is below, equal to or above b[0..n).
template <class L> constexpr int compareLimbs(const L* a, const L* b, std::uint32_t n) noexcept {
    for (std::uint32_t i = n; i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

/// out[0..n) = a[0..n) * 2^shift with 0 <= shift < N; returns the bits shifted out of the top,
/// as the low bits of a limb. out may be a, as the limbs are taken from the top down.
template <class L>
constexpr L shiftLeftLimbs(const L* a, std::uint32_t n, int shift, L* out) noexcept {
    constexpr int BITS = 8 * sizeof(L);
    if (shift == 0) {
        for (std::uint32_t i = n; i-- > 0;) {
            out[i] = a[i];
        }
        return 0;
    }
    L carried = 0;
    for (std::uint32_t i = n; i-- > 0;) {
        const L limb = a[i];
        out[i] = static_cast<L>(limb << shift) |
                 (i > 0 ? static_cast<L>(a[i - 1] >> (BITS - shift)) : 0);
        if (i == n - 1) {
            carried = static_cast<L>(limb >> (BITS - shift));
        }
    }
    return carried;
}

/// out[0..n) = floor(a[0..n) / 2^shift) with 0 <= shift < N; returns the bits shifted out of
/// the bottom, in the high bits of a limb. out may be a, as the limbs are taken from the
/// bottom up.
template <class L>
constexpr L shiftRightLimbs(const L* a, std::uint32_t n, int shift, L* out) noexcept {
    constexpr int BITS = 8 * sizeof(L);
    if (shift == 0) {
        for (std::uint32_t i = 0; i < n; ++i) {
            out[i] = a[i];
        }
        return 0;
    }
    const L dropped = n > 0 ? static_cast<L>(a[0] << (BITS - shift)) : 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        out[i] = static_cast<L>(a[i] >> shift) |
                 (i + 1 < n ? static_cast<L>(a[i + 1] << (BITS - shift)) : 0);
    }
    return dropped;
}

/// out[0..2n) = 2 out[0..2n) + the squares a[i]^2 at limb 2i, the last pass of squareLimbs
/// over the products a[i] a[j], i < j; the sum must be below 2^2Nn. One pass: each limb doubled
/// takes in the top bit of the limb below it. The portable loop; see addDoubledSquares.
template <class L>
constexpr void addDoubledSquaresPortable(const L* a, std::uint32_t n, L* out) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    L shiftedIn = 0;
    L carry = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const L low = out[2 * i];
        const L high = out[2 * i + 1];
        const Double square = Double{a[i]} * a[i];
        const Double lowSum =
            Double{static_cast<L>((low << 1) | shiftedIn)} + static_cast<L>(square) + carry;
        out[2 * i] = static_cast<L>(lowSum);
        const Double highSum = Double{static_cast<L>((high << 1) | (low >> (BITS - 1)))} +
                               static_cast<L>(square >> BITS) + static_cast<L>(lowSum >> BITS);
        out[2 * i + 1] = static_cast<L>(highSum);
        carry = static_cast<L>(highSum >> BITS);
        shiftedIn = high >> (BITS - 1);
    }
}

/// out[0..2n) = 2 out[0..2n) + the squares, as addDoubledSquaresPortable, n at least 1; in
/// assembly where x86-64's processor has mulx, adcx and adox (multiply_chain_x86_64.h).
template <class L> constexpr void addDoubledSquares(const L* a, std::uint32_t n, L* out) noexcept {
    assert(n >= 1);
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated() && x86_64::HAS_MULX_ADX) {
            x86_64::addDoubledSquaresMulx(a, n, out);
            return;
        }
    }
#endif
    addDoubledSquaresPortable(a, n, out);
}

/// out[0..2n) = a[0..n)^2, n at least 1. out must not overlap a. The products a[i] a[j] with
/// i < j are formed once and doubled, then the squares a[i]^2 are added: about half the
/// multiplications of multiplySchoolbook(a, n, a, n, out).
template <class L> constexpr void squareLimbs(const L* a, std::uint32_t n, L* out) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    // The sum of a[i] a[j] 2^N(i+j) over i < j lies below 2^N(2n-1): limbs 1 to 2n-2. Row i,
    // a[i] times a[i+1..n), starts at limb 2i + 1, and its high limb is the first to reach
    // limb n + i.
    out[0] = 0;
    out[2 * n - 1] = 0;
    if (n > 1) {
        out[n] = multiplyLimb(a + 1, n - 1, a[0], out + 1);
        // Rows i and i + 1 in one pass: a[i] a[i+1] at limb 2i + 1, then a[i+2..n) times
        // a[i] + a[i+1] 2^N from limb 2i + 2 on, the high limb of the first product carried
        // into the pass. A last row of one limb goes alone.
        std::uint32_t i = 1;
        for (; i + 2 < n; i += 2) {
            const Double first = Double{a[i]} * a[i + 1] + out[2 * i + 1];
            out[2 * i + 1] = static_cast<L>(first);
            out[n + i + 1] =
                multiplyAccumulateTwoLimbs(a + i + 2, n - i - 2, a[i], a[i + 1], out + 2 * i + 2,
                                           static_cast<L>(first >> BITS));
        }
        if (i + 1 < n) {
            out[n + i] = multiplyAccumulateLimb(a + i + 1, n - i - 1, a[i], out + 2 * i + 1);
        }
    }
    // Twice the sum, still below 2^2Nn, plus the squares a[i]^2 at limb 2i.
    addDoubledSquares(a, n, out);
}

/// The number of significant bits of a[0..n), whose top limb is not zero (0 when n is 0).
template <class L> constexpr std::uint32_t bitLengthLimbs(const L* a, std::uint32_t n) noexcept {
    constexpr std::uint32_t BITS = 8 * sizeof(L);
    return n == 0 ? 0 : BITS * (n - 1) + static_cast<std::uint32_t>(std::bit_width(a[n - 1]));
}

/// floor(a[0..n) / 2^bit) mod 2^64: the 64 bits of a number from bit `bit` up, with zeros
/// above its top limb.
template <class L>
constexpr std::uint64_t bitsFrom(const L* a, std::uint32_t n, std::uint32_t bit) noexcept {
    constexpr std::uint32_t BITS = 8 * sizeof(L);
    std::uint32_t i = bit / BITS;
    if (i >= n) {
        return 0;
    }
    std::uint64_t bits = a[i] >> (bit % BITS);
    for (std::uint32_t filled = BITS - bit % BITS; filled < 64 && ++i < n; filled += BITS) {
        bits |= std::uint64_t{a[i]} << filled;
    }
    return bits;
}

/// -m^-1 mod 2^N for an odd m, the factor of Montgomery's reduction. Newton's iteration
/// x' = x (2 - m x) doubles the low bits in which x m = 1, and x = m is right in three of them
/// (every odd square is 1 modulo 8).
template <class L> constexpr L negativeInverseLimb(L m) noexcept {
    assert(m % 2 == 1);
    L inverse = m;
    for (int bits = 3; bits < 8 * static_cast<int>(sizeof(L)); bits *= 2) {
        inverse = static_cast<L>(inverse * static_cast<L>(2 - m * inverse));
    }
    return static_cast<L>(0 - inverse);
}

/// t[n..2n) + carry 2^Nn = (t[0..2n) + q m) / 2^Nn with the q < 2^Nn that makes the sum a
/// multiple of 2^Nn; returns the carry, 0 or 1. n is at least 1, and mInverse is
/// negativeInverseLimb(m[0]). The rows of Montgomery's reduction: adding q_i m 2^Ni with
/// q_i = t[i] mInverse mod 2^N clears limb i without changing t modulo m. Each row's carry out
/// waits in the limb it cleared, and all of them join t[n..2n) in one addition at the end, so
/// that no row waits for the carry of the one before it. The portable loop; see
/// montgomeryRows.
///
/// Each row's factor is found before the row before it runs, from the limb that row leaves at
/// i + 1: t[i + 1] plus the low half of q m[1], the high half of q m[0] and the carry out of
/// limb i, modulo 2^N. The low half of t[i] + q m[0] is zero, so that carry is 1 exactly when
/// t[i] is not. The next row then need not wait for this one to store that limb.
template <class L>
constexpr L montgomeryRowsPortable(L* t, const L* m, std::uint32_t n, L mInverse) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    auto next = static_cast<L>(t[0] * mInverse);
    for (std::uint32_t i = 0; i < n; ++i) {
        const L q = next;
        if (i + 1 < n) {
            const auto highOfFirst = static_cast<L>((Double{q} * m[0]) >> BITS);
            const auto limb = static_cast<L>(t[i + 1] + static_cast<L>(q * m[1]) + highOfFirst +
                                             (t[i] != 0 ? 1 : 0));
            next = static_cast<L>(limb * mInverse);
        }
        t[i] = multiplyAccumulateLimb(m, n, q, t + i);
    }
    return addLimbs(t + n, t, n, t + n);
}

/// The rows of Montgomery's reduction, as montgomeryRowsPortable, in one piece of assembly
/// where x86-64's processor has mulx, adcx and adox (multiply_chain_x86_64.h).
template <class L>
constexpr L montgomeryRows(L* t, const L* m, std::uint32_t n, L mInverse) noexcept {
    assert(n >= 1);
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (!std::is_constant_evaluated() && x86_64::HAS_MULX_ADX && n >= 2) {
            // The rows of the commonest moduli, of 16 limbs (more than 960 bits), unrolled:
            // the whole reduction 93 ns on a pool of 512, against 107 for the loop over any
            // length.
            return n == 16 ? x86_64::montgomeryRows16Mulx(t, m, mInverse)
                           : x86_64::montgomeryRowsMulx(t, m, n, mInverse);
        }
    }
#endif
    return montgomeryRowsPortable(t, m, n, mInverse);
}

/// out[0..n) = t[0..2n) / 2^Nn modulo m[0..n), Montgomery's reduction: for t < m 2^Nn the
/// result is below m. m is odd, its top limb is not zero, and mInverse is
/// negativeInverseLimb(m[0]). t is overwritten; out may be t + n.
///
/// After the n rows of montgomeryRows, t is a multiple of 2^Nn; divided by it, it is below 2m,
/// and one subtraction of m leaves the residue.
template <class L>
constexpr void montgomeryReduce(L* t, const L* m, std::uint32_t n, L mInverse, L* out) noexcept {
    // The quotient is t[n..2n) + carry 2^Nn < 2m.
    const L carry = montgomeryRows(t, m, n, mInverse);
    if (carry != 0 || compareLimbs(t + n, m, n) >= 0) {
        subtractLimbs(t + n, m, n, out); // the borrow out cancels the carry
    } else if (out != t + n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            out[i] = t[i + n];
        }
    }
}

} // namespace bigint::limbs
