// Euclid's algorithm as Lehmer runs it, for the gcd family of the value API (numeric.h): most
// of its division steps are taken on the top 62 bits of the two numbers alone, as single-word
// arithmetic, and only their product, a matrix of small cofactors, is applied to the numbers
// themselves, once for some thirty steps. gcd is defined here, usable in constant expressions;
// lcm, extendedGcd and inverseMod are in gcd.cpp.
#pragma once

#include <bigint/integer.h>

#include "limbs.h"
#include "magnitudes.h"
#include "operand.h"
#include "raise.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace bigint {

namespace operand {

// --- Lehmer's algorithm -----------------------------------------------------------------------
//
// Euclid's algorithm replaces (u, v) by (v, u mod v) until v is zero; u is then the gcd. Each
// step's quotient is nearly always decided by the top bits of u and v alone, so Lehmer runs the
// steps on x and y, the top 62 bits of u and v (the same bits of both), and collects them in a
// matrix: after k steps the pair is (a u - b v, d v - c u) for k even and (b v - a u,
// c u - d v) for k odd, with a, b, c, d >= 0. Each step's quotient q is checked against the
// bits that x and y left out: the true quotient lies between the quotients of the lowest and
// the highest values that u and v can have below their top bits, and a step is taken only when
// both are q. For k even these are (x - b) / (y + d) and (x + a) / (y - c). Jebelean's test
// ("Improving the multiprecision Euclidean algorithm", 1993) takes q and r from x / y itself:
// the first quotient is q when r >= d', the entry that the step makes (d' = b + q d), and the
// second one is when y - r >= c' + c (c' = a + q c); for k odd, a and b and c and d trade
// places. So each step waits on one division alone, which gives q and the next remainder r.
// As an entry times the remainder before it stays below x < 2^62, the steps stop of themselves
// with entries near 2^31; a step that would reach 2^31 is refused as well, so the entries fit a
// limb of 32 bits and q c, q d fit 64 bits.
//
// When the numbers themselves fit the 62 bits, x and y are exact and every quotient is right;
// then the steps run until y is zero or an entry would outgrow a limb. When the first quotient
// cannot be decided (v is much shorter than u, or u and v differ only below their top bits),
// one step is a long division.
//
// The extended algorithm also carries the cofactors of v, c0 v = u and c1 v = v modulo the
// starting u (0 and 1 at the start). Their signs alternate and every step adds magnitudes:
// (c0, c1) becomes (c1, c0 + q c1) for a quotient q, (a c0 + b c1, c c0 + d c1) for a matrix.

/// Bits of u and v from which Lehmer's steps are taken: x and y with the sums x + a and
/// x + b fit a 64-bit word.
inline constexpr std::uint32_t TOP_BITS = 62;

/// A matrix of `steps` Euclidean steps: see above.
struct Steps {
    std::uint64_t a;
    std::uint64_t b;
    std::uint64_t c;
    std::uint64_t d;
    std::uint32_t steps;
};

/// The steps that x and y, the top bits of u >= v, decide: every step when they are u and v
/// themselves (`exact`).
constexpr Steps stepsOnTopBits(std::uint64_t x, std::uint64_t y, bool exact) noexcept {
    // The entries stay below 2^31 when x and y are cut from longer numbers; exact steps bound
    // them by x, below 2^62, and by what fits a limb.
    const std::uint64_t limit = exact ? std::uint64_t{~Limb{0}} : (std::uint64_t{1} << 31) - 1;
    Steps m{1, 0, 0, 1, 0};
    while (y != 0) {
        // One division gives the quotient and the next remainder, so that a step waits on
        // nothing but the division before it.
        const std::uint64_t q = x / y;
        const std::uint64_t r = x % y;
        // d >= 1, so d' >= q: a larger q would make too large an entry (and could overflow).
        if (q > limit) {
            break;
        }
        const std::uint64_t c = m.a + q * m.c;
        const std::uint64_t d = m.b + q * m.d;
        if (std::max(c, d) > limit) {
            break;
        }
        if (!exact) {
            // Jebelean's test (above).
            const bool odd = m.steps % 2 == 1;
            if (r < (odd ? c : d) || y - r < (odd ? d + m.d : c + m.c)) {
                break;
            }
        }
        m = {m.c, m.d, c, d, m.steps + 1};
        x = y;
        y = r;
    }
    return m;
}

/// A cofactor of the extended algorithm.
struct Cofactor {
    Limb limbs[MAGNITUDE_LIMBS + 2];
    std::uint32_t used;
    bool negative;
};

/// Euclid's algorithm by Lehmer's steps on u > v > 0.
class Euclid {
public:
    /// With `extended`, the cofactors of v are carried along.
    constexpr Euclid(const Magnitude& u, const Magnitude& v, bool extended) noexcept
        : length_(u.used), extended_(extended) {
        assert(compareMagnitudes(u, v) > 0 && v.used > 0);
        std::copy_n(u.limbs, length_, u_);
        std::copy_n(v.limbs, v.used, v_);
        std::fill(v_ + v.used, v_ + length_, Limb{0});
        if (extended_) {
            std::fill_n(c0_, MAGNITUDE_LIMBS + 2, Limb{0});
            std::fill_n(c1_, MAGNITUDE_LIMBS + 2, Limb{0});
            c1_[0] = 1;
            cofactorLimbs_ = 1;
        }
    }

    /// Runs the steps until v is zero.
    constexpr void run() noexcept {
        while (trimmed(v_, length_) != 0) {
            const std::uint32_t bits = limbs::bitLengthLimbs(u_, length_);
            const std::uint32_t shift = bits > TOP_BITS ? bits - TOP_BITS : 0;
            const Steps m = stepsOnTopBits(limbs::bitsFrom(u_, length_, shift),
                                           limbs::bitsFrom(v_, length_, shift), shift == 0);
            if (m.steps == 0) {
                divisionStep();
            } else {
                apply(m);
            }
        }
    }

    /// The gcd, once run() has returned.
    constexpr void gcd(Magnitude& result) const noexcept {
        std::fill_n(result.limbs, MAGNITUDE_LIMBS + 1, Limb{0});
        std::copy_n(u_, length_, result.limbs);
        result.used = length_;
    }

    /// The cofactor c of the starting v with c v = gcd modulo the starting u, once run() has
    /// returned: |c| <= u / 2 gcd, or 1.
    constexpr void cofactor(Cofactor& result) const noexcept {
        assert(extended_);
        std::copy_n(c0_, MAGNITUDE_LIMBS + 2, result.limbs);
        result.used = trimmed(c0_, cofactorLimbs_);
        result.negative = !c1Negative_ && result.used != 0;
    }

private:
    /// out[0..length) = x p - y q, known to lie in [0, 2^(N length)).
    constexpr void combine(const Limb* x, std::uint64_t p, const Limb* y, std::uint64_t q,
                           Limb* out) const noexcept {
        [[maybe_unused]] const Limb high =
            limbs::multiplyLimb(x, length_, static_cast<Limb>(p), out);
        [[maybe_unused]] const Limb taken =
            limbs::multiplySubtractLimb(y, length_, static_cast<Limb>(q), out);
        assert(high == taken);
    }

    /// out = c0 p + c1 q over cofactorLimbs_ + 2 limbs. Each product fits one limb more than
    /// the cofactors; their sum may carry into a second one when the entries reach the top
    /// bit of a limb, as exact steps let them on 32-bit limbs.
    constexpr void combineCofactors(std::uint64_t p, std::uint64_t q, Limb* out) const noexcept {
        const std::uint32_t n = cofactorLimbs_;
        const Limb high = limbs::multiplyLimb(c0_, n, static_cast<Limb>(p), out);
        const Limb added = limbs::multiplyAccumulateLimb(c1_, n, static_cast<Limb>(q), out);
        out[n] = static_cast<Limb>(high + added);
        out[n + 1] = out[n] < high ? 1 : 0;
    }

    constexpr void apply(const Steps& m) noexcept {
        Limb u[MAGNITUDE_LIMBS + 1];
        Limb v[MAGNITUDE_LIMBS + 1];
        const bool odd = m.steps % 2 == 1;
        if (!odd) {
            combine(u_, m.a, v_, m.b, u);
            combine(v_, m.d, u_, m.c, v);
        } else {
            combine(v_, m.b, u_, m.a, u);
            combine(u_, m.c, v_, m.d, v);
        }
        std::copy_n(u, length_, u_);
        std::copy_n(v, length_, v_);
        length_ = trimmed(u_, length_);
        if (extended_) {
            Limb c0[MAGNITUDE_LIMBS + 2];
            Limb c1[MAGNITUDE_LIMBS + 2];
            combineCofactors(m.a, m.b, c0);
            combineCofactors(m.c, m.d, c1);
            const std::uint32_t n = cofactorLimbs_ + 2;
            std::copy_n(c0, n, c0_);
            std::copy_n(c1, n, c1_);
            cofactorLimbs_ = std::max(trimmed(c0_, n), trimmed(c1_, n));
            assert(cofactorLimbs_ <= MAGNITUDE_LIMBS);
            c1Negative_ = c1Negative_ != odd;
        }
    }

    /// (u, v) = (v, u mod v) by a long division.
    constexpr void divisionStep() noexcept {
        const std::uint32_t divisorLimbs = trimmed(v_, length_);
        Limb remainder[MAGNITUDE_LIMBS + 1];
        Limb quotient[MAGNITUDE_LIMBS + 1];
        std::copy_n(u_, length_, remainder);
        limbs::divideKnuth(remainder, length_, v_, divisorLimbs, quotient);
        const std::uint32_t quotientLimbs = trimmed(quotient, length_ - divisorLimbs + 1);
        if (extended_) {
            // c0 + q c1, whose value, a cofactor, stays below the starting u.
            Limb sum[PRODUCT_LIMBS + 1] = {};
            const std::uint32_t c1Limbs = trimmed(c1_, cofactorLimbs_);
            limbs::multiplySchoolbook(quotient, quotientLimbs, c1_, c1Limbs, sum);
            const std::uint32_t n = std::max(quotientLimbs + c1Limbs, cofactorLimbs_) + 1;
            const Limb carry = limbs::addLimbs(sum, c0_, cofactorLimbs_, sum);
            limbs::incrementLimbs(sum + cofactorLimbs_, n - cofactorLimbs_, sum + cofactorLimbs_,
                                  carry);
            const std::uint32_t sumLimbs = trimmed(sum, n);
            assert(sumLimbs <= MAGNITUDE_LIMBS);
            std::copy_n(c1_, MAGNITUDE_LIMBS + 2, c0_);
            std::fill_n(c1_, MAGNITUDE_LIMBS + 2, Limb{0});
            std::copy_n(sum, sumLimbs, c1_);
            cofactorLimbs_ = std::max(cofactorLimbs_, sumLimbs);
            c1Negative_ = !c1Negative_;
        }
        std::copy_n(v_, divisorLimbs, u_);
        std::copy_n(remainder, divisorLimbs, v_);
        length_ = divisorLimbs;
    }

    // u_ > v_, both over length_ limbs (v_ zero above its own).
    Limb u_[MAGNITUDE_LIMBS + 1];
    Limb v_[MAGNITUDE_LIMBS + 1];
    std::uint32_t length_;
    bool extended_;
    // The cofactors' magnitudes over cofactorLimbs_ limbs, zero above; c0 has the other sign.
    Limb c0_[MAGNITUDE_LIMBS + 2];
    Limb c1_[MAGNITUDE_LIMBS + 2];
    std::uint32_t cofactorLimbs_ = 0;
    bool c1Negative_ = false;
};

/// The gcd of two magnitudes, by Lehmer's algorithm.
constexpr void gcdOf(const Magnitude& a, const Magnitude& b, Magnitude& result) noexcept {
    const int order = compareMagnitudes(a, b);
    if (order == 0 || b.used == 0) {
        result = a;
    } else if (a.used == 0) {
        result = b;
    } else {
        Euclid euclid(order > 0 ? a : b, order > 0 ? b : a, false);
        euclid.run();
        euclid.gcd(result);
    }
}

} // namespace operand

constexpr BigInt gcd(const BigInt& a, const BigInt& b) {
    operand::Magnitude x;
    operand::Magnitude y;
    operand::readMagnitude(a, x);
    operand::readMagnitude(b, y);
    operand::Magnitude g;
    operand::gcdOf(x, y, g);
    return operand::stored(false, g.limbs, g.used, detail::GCD_OUT_OF_RANGE);
}

} // namespace bigint
