// Division of double words by one fixed word or limb through a precomputed reciprocal: the
// step of every division by a single word or limb (short division, the quotient estimates of
// Knuth's division, the writing of digits).
#pragma once

#include "word.h"

#include <bit>
#include <cassert>
#include <cstdint>

namespace bigint::word {

/// floor((high 2^N + low) / divisor) and the remainder, for high < divisor, so that the quotient
/// fits a W: the compiler's double-word division takes its one-instruction path.
template <class W> constexpr W divideDouble(W high, W low, W divisor, W& remainder) noexcept {
    assert(high < divisor);
    using Double = typename Wider<W>::type;
    const auto quotient = static_cast<W>(((Double{high} << (8 * sizeof(W))) | low) / divisor);
    // The remainder is below the divisor, so its low word alone gives it.
    remainder = static_cast<W>(low - quotient * divisor);
    return quotient;
}

/// floor((2^2N - 1) / d) - 2^N for d with its top bit set: the reciprocal of Möller and
/// Granlund's divisions, floor(((2^N - 1 - d) 2^N + 2^N - 1) / d), whose dividend's high word
/// ~d lies below d.
template <class W> constexpr W reciprocalOf(W d) noexcept {
    W unused = 0;
    return divideDouble(static_cast<W>(~d), static_cast<W>(~W{0}), d, unused);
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
          reciprocal_(reciprocalOf(normalized_)) {
        assert(divisor != 0);
    }

    /// The divisor, as given.
    [[nodiscard]] constexpr W divisor() const noexcept { return normalized_ >> shift_; }

    /// The divisor shifted until its top bit is set, the shift, and its reciprocal v: for a
    /// division whose constants are known at compile time (the decimal writer's).
    [[nodiscard]] constexpr W normalized() const noexcept { return normalized_; }
    [[nodiscard]] constexpr int shift() const noexcept { return shift_; }
    [[nodiscard]] constexpr W reciprocal() const noexcept { return reciprocal_; }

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

} // namespace bigint::word
