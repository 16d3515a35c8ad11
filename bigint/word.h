// Word-level kernels: the arithmetic of single 32-bit words with a 64-bit intermediate.
//
// Everything above this file is built from these few steps. Each one states the equation it
// computes and why its intermediate cannot overflow.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace bigint::word {

using Word = std::uint32_t;
using DoubleWord = std::uint64_t;

inline constexpr Word ALL_ONES = 0xFFFFFFFF;
inline constexpr Word TOP_BIT = 0x80000000;

/// The word that extends a value upward: 0 for a non-negative size code, all ones otherwise.
constexpr Word signFill(std::int32_t bitLength) noexcept { return bitLength < 0 ? ALL_ONES : 0; }

constexpr Word low(DoubleWord value) noexcept { return static_cast<Word>(value); }
constexpr Word high(DoubleWord value) noexcept { return static_cast<Word>(value >> 32); }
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

/// Division of double words by one fixed word through a precomputed reciprocal, the 2-by-1
/// division of Möller and Granlund ("Improved division by invariant integers", 2011).
///
/// The divisor d is shifted left until its top bit is set (dn = d << shift). For such a divisor
/// the reciprocal v = floor((2^64 - 1) / dn) - 2^32 fits one word, and a double word u1:u0
/// with u1 < dn is divided by one multiplication, a few additions and at most two corrections:
/// the estimate q = v * u1 + u1:u0 (its high word plus one) is at most one too large or one too
/// small, which the two comparisons of the remainder against dn repair. A dividend that is
/// scaled by 2^shift along with the divisor gives the same quotient and a remainder scaled by
/// 2^shift, so the running remainder of a division by d is kept scaled throughout.
class WordDivisor {
public:
    explicit constexpr WordDivisor(Word divisor) noexcept
        : shift_(std::countl_zero(divisor)), normalized_(divisor << shift_),
          reciprocal_(low(~DoubleWord{0} / normalized_)) {
        // (2^64 - 1) / dn lies between 2^32 and 2^33 - 1 for a normalised dn; dropping its
        // top bit is the subtraction of 2^32.
        assert(divisor != 0);
    }

    /// The divisor, as given.
    [[nodiscard]] constexpr Word divisor() const noexcept { return normalized_ >> shift_; }

    /// Scales a remainder below the divisor to the form that divideStep carries.
    [[nodiscard]] constexpr Word scale(Word remainder) const noexcept {
        return remainder << shift_;
    }
    /// Undoes scale.
    [[nodiscard]] constexpr Word unscale(Word scaledRemainder) const noexcept {
        return scaledRemainder >> shift_;
    }

    /// One step of a division from the top word down: divides (remainder * 2^32 + next) by the
    /// divisor, returns the quotient word and leaves the new remainder in `scaledRemainder`.
    /// The remainder is held scaled (see scale) and must be below the scaled divisor; then the
    /// quotient fits one word.
    constexpr Word divideStep(Word& scaledRemainder, Word next) const noexcept {
        // The dividend scaled by 2^shift: the remainder's top bits come in from `next`. The
        // high word stays below dn because remainder <= d - 1 leaves room for shift bits.
        const Word high = shift_ == 0 ? scaledRemainder : scaledRemainder | (next >> (32 - shift_));
        const Word lowWord = next << shift_;
        return divideNormalized(scaledRemainder, high, lowWord);
    }

private:
    /// (u1 * 2^32 + u0) / dn with u1 < dn: returns the quotient, writes the remainder.
    constexpr Word divideNormalized(Word& remainder, Word u1, Word u0) const noexcept {
        const DoubleWord estimate = DoubleWord{reciprocal_} * u1 + join(u1, u0);
        Word quotient = high(estimate) + 1;
        Word rest = u0 - quotient * normalized_; // exact modulo 2^32
        if (rest > low(estimate)) {              // the estimate was one too large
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
    Word normalized_;
    Word reciprocal_;
};

} // namespace bigint::word
