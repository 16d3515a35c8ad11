// The integer square root of the value API (numeric.h), usable in constant expressions:
// Zimmermann's "Karatsuba square root", the root and remainder of the top half found first, then
// the low half of the root from one division of half the size.
#pragma once

#include <bigint/integer.h>

#include "limbs.h"
#include "magnitudes.h"
#include "operand.h"
#include "raise.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace bigint {

namespace detail {

using operand::LIMB_BITS;
using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::stored;
using operand::trimmed;
using word::Limb;

/// Throws std::domain_error for the root of a negative value.
[[noreturn]] void throwNegativeSquareRoot();

/// floor(sqrt(x)) for a 64-bit x. The double's root is within a few units of the true one;
/// the corrections make it exact. Constant evaluation, which has no floating-point root, takes
/// the root bit by bit.
constexpr std::uint64_t squareRootOfWord(std::uint64_t x) noexcept {
    constexpr std::uint64_t LARGEST = 0xFFFFFFFF; // the root of every 64-bit number fits 32 bits
    if (std::is_constant_evaluated()) {
        std::uint64_t root = 0;
        for (int bit = 31; bit >= 0; --bit) {
            const std::uint64_t candidate = root | (std::uint64_t{1} << bit);
            if (candidate * candidate <= x) {
                root = candidate;
            }
        }
        return root;
    }
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
    while (root > LARGEST || root * root > x) {
        --root;
    }
    while (root < LARGEST && (root + 1) * (root + 1) <= x) {
        ++root;
    }
    return root;
}

/// out = floor(a[0..n) / 2^bit); returns its limbs, trimmed. out may not be a.
constexpr std::uint32_t shiftedDown(const Limb* a, std::uint32_t n, std::uint32_t bit,
                                    Limb* out) noexcept {
    const std::uint32_t skipped = bit / LIMB_BITS;
    if (skipped >= n) {
        return 0;
    }
    limbs::shiftRightLimbs(a + skipped, n - skipped, static_cast<int>(bit % LIMB_BITS), out);
    return trimmed(out, n - skipped);
}

/// out = a[0..n) * 2^bit, with room for it; returns its limbs, trimmed.
constexpr std::uint32_t shiftedUp(const Limb* a, std::uint32_t n, std::uint32_t bit,
                                  Limb* out) noexcept {
    const std::uint32_t skipped = bit / LIMB_BITS;
    std::fill_n(out, skipped, Limb{0});
    out[skipped + n] =
        limbs::shiftLeftLimbs(a, n, static_cast<int>(bit % LIMB_BITS), out + skipped);
    return trimmed(out, skipped + n + 1);
}

// Zimmermann's step ("Karatsuba Square Root", INRIA report 3805, 1999). Write a number of 2n
// limbs, normalised so that its top limb is at least 2^(N - 2), in the base B = 2^(N l) with
// l = floor(n / 2) and h = n - l as
//     a = top B^2 + a1 B + a0,   top of 2h limbs (normalised like a), a1 and a0 of l limbs.
// From the root s' of top and its remainder r' = top - s'^2 (at most 2 s'),
//     q, u = (r' B + a1) divided by 2 s',   s = s' B + q,   r = u B + a0 - q^2,
// and s is the root of a, or one above it, which r < 0 shows: then s - 1 is the root and
// r + 2 s - 1 its remainder. The quotient q is at most B.

/// The step on two limbs hi:lo, hi >= 2^(N - 2), in the base B = 2^(N/2): the root of hi from
/// the double's, and one division of a double limb. Sets root and returns hi:lo - root^2,
/// which may exceed a limb by one bit.
template <class L>
constexpr typename word::Wider<L>::type squareRootRemainderOfTwoLimbs(L hi, L lo,
                                                                      L& root) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int HALF = 4 * sizeof(L);
    constexpr L LOW_HALF = static_cast<L>((L{1} << HALF) - 1);
    assert(hi >> (2 * HALF - 2) != 0);
    const auto top = static_cast<L>(squareRootOfWord(hi));
    const auto topRemainder = static_cast<L>(hi - top * top); // at most 2 top, below 2^(HALF+1)
    const Double dividend = (Double{topRemainder} << HALF) | (lo >> HALF);
    const Double twiceTop = Double{top} << 1;
    const Double q = dividend / twiceTop;
    const Double u = dividend % twiceTop;
    Double s = (Double{top} << HALF) + q;
    const Double partial = (u << HALF) | (lo & LOW_HALF);
    const Double qSquared = q * q;
    if (partial >= qSquared) {
        root = static_cast<L>(s);
        return partial - qSquared;
    }
    --s;
    root = static_cast<L>(s);
    return partial + 2 * s + 1 - qSquared;
}

/// s[0..n) = floor(sqrt(a[0..2n))) and r[0..n] = a - s^2, whose top limb r[n] is 0 or 1; the
/// top limb of a is at least 2^(N - 2), so that the top limb of s has its top bit set. The
/// step above, recursively: the root of the top half is the top half of s.
template <class L>
constexpr void squareRootRemainder(const L* a, std::uint32_t n, L* s, L* r) noexcept {
    using Double = typename word::Wider<L>::type;
    constexpr int BITS = 8 * sizeof(L);
    assert(n >= 1 && a[2 * n - 1] >> (BITS - 2) != 0);
    if (n == 1) {
        const Double remainder = squareRootRemainderOfTwoLimbs(a[1], a[0], s[0]);
        r[0] = static_cast<L>(remainder);
        r[1] = static_cast<L>(remainder >> BITS);
        return;
    }
    constexpr std::uint32_t MOST = MAGNITUDE_LIMBS; // n is at most half of it, with room
    const std::uint32_t l = n / 2;
    const std::uint32_t h = n - l;

    // s' and r', into the top of s and the top of the dividend r' B + a1.
    L* const topRoot = s + l;
    L dividend[MOST + 2];
    squareRootRemainder(a + 2 * l, h, topRoot, dividend + l);
    std::copy(a + l, a + 2 * l, dividend);

    // q and u from dividing by s' instead of 2 s', whose divisor is normalised already: with
    // (r' B + a1) = q' s' + u', q = floor(q' / 2) and u = u' + s' when q' is odd.
    const std::uint32_t dividendLimbs = dividend[n] != 0 ? n + 1 : n;
    L quotient[MOST + 2];
    quotient[l + 1] = 0;
    limbs::divideKnuth(dividend, dividendLimbs, topRoot, h, quotient);
    L uTop = 0;
    if (quotient[0] % 2 == 1) {
        uTop = limbs::addLimbs(dividend, topRoot, h, dividend);
    }
    limbs::shiftRightLimbs(quotient, l + 2, 1, quotient);
    const L qTop = quotient[l]; // q = B exactly when it is 1

    // s = s' B + q; s is B^n, one past n limbs, only when the correction below takes it back.
    std::copy(quotient, quotient + l, s);
    [[maybe_unused]] const L sCarry = limbs::incrementLimbs(topRoot, h, topRoot, qTop);

    // r = u B + a0 - q^2, over n + 1 limbs in two's complement.
    std::copy(a, a + l, r);
    std::copy(dividend, dividend + h, r + l);
    r[n] = uTop;
    if (qTop != 0) {
        limbs::decrementLimbs(r + 2 * l, n + 1 - 2 * l, r + 2 * l, L{1});
    } else {
        L square[MOST];
        limbs::squareLimbs(quotient, l, square);
        const L borrow = limbs::subtractLimbs(r, square, 2 * l, r);
        limbs::decrementLimbs(r + 2 * l, n + 1 - 2 * l, r + 2 * l, borrow);
    }
    if (r[n] >> (BITS - 1) != 0) {
        // s - 1 and r + 2 (s - 1) + 1.
        [[maybe_unused]] const L borrow = limbs::decrementLimbs(s, n, s, L{1});
        assert(borrow == sCarry);
        r[n] = static_cast<L>(r[n] + limbs::addLimbs(r, s, n, r, L{1}));
        r[n] = static_cast<L>(r[n] + limbs::addLimbs(r, s, n, r));
    } else {
        assert(sCarry == 0);
    }
    assert(r[n] <= 1);
}

} // namespace detail

constexpr BigInt isqrt(const BigInt& value) {
    using namespace detail;
    Magnitude x;
    if (operand::readMagnitude(value, x)) {
        throwNegativeSquareRoot();
    }
    if (x.used == 0) {
        return BigInt();
    }
    // Shifted left by an even number of bits 2c to 2n limbs with one of the top two bits set,
    // x 4^c has the root floor(sqrt(x)) 2^c plus less than 2^c: shifted back, the root of x.
    constexpr std::uint32_t N = MAGNITUDE_LIMBS;
    const std::uint32_t n = (x.used + 1) / 2;
    const std::uint32_t shift = (2 * n * LIMB_BITS - limbs::bitLengthLimbs(x.limbs, x.used)) / 2;
    Limb normalised[N + 2];
    shiftedUp(x.limbs, x.used, 2 * shift, normalised);
    Limb root[N / 2 + 1];
    Limb remainder[N / 2 + 1];
    squareRootRemainder(normalised, n, root, remainder);
    Limb shifted[N]; // stored() reads a whole magnitude's limbs
    const std::uint32_t rootLimbs = shiftedDown(root, n, shift, shifted);
    return stored(false, shifted, rootLimbs, detail::ROOT_OUT_OF_RANGE);
}

} // namespace bigint
