// The value API: BigInt as a C++ integer. Operators, comparisons and conversions, exact over the
// whole range -2^1023 .. 2^1023 - 1.
//
// Every operation here takes operands in normalised form of any wordCount, or in the full-width
// positive form, and returns a normalised result in the fewest words, max(1, wordsNeeded()).
// Unlike the built-in integers, a BigInt never wraps: an operation whose exact result lies
// outside the range raises capacity overflow (fault.h: the handler, then `throw
// CapacityOverflow`), and a zero divisor raises division by zero (if the handler resumes, the
// result is zero). Nothing here allocates. Every operation is usable in constant expressions,
// where an overflow or a zero divisor is a compile error.
//
// Integers of every built-in type convert to BigInt implicitly, so each binary operator takes a
// BigInt and a built-in integer on either side: `x + 1`, `2 * x`, `x == 0`.
#pragma once

#include <bigint/integer.h>

#include <compare>
#include <cstddef>
#include <cstdint>

namespace bigint {

// --- Arithmetic -----------------------------------------------------------------------------

[[nodiscard]] constexpr BigInt operator+(const BigInt& a, const BigInt& b);
[[nodiscard]] constexpr BigInt operator-(const BigInt& a, const BigInt& b);
[[nodiscard]] constexpr BigInt operator*(const BigInt& a, const BigInt& b);

/// Truncating division, as for the built-in integers: the quotient is rounded toward zero.
/// -2^1023 / -1 raises capacity overflow.
[[nodiscard]] constexpr BigInt operator/(const BigInt& dividend, const BigInt& divisor);

/// The remainder of truncating division: zero or of the dividend's sign, so that
/// (a / b) * b + a % b == a.
[[nodiscard]] constexpr BigInt operator%(const BigInt& dividend, const BigInt& divisor);

[[nodiscard]] constexpr BigInt operator-(const BigInt& value);
[[nodiscard]] constexpr BigInt operator+(const BigInt& value);

/// Bitwise operations on the two's-complement form of infinite precision: ~x is -x - 1, and a
/// negative value has infinitely many one bits above its width. Their results always fit.
[[nodiscard]] constexpr BigInt operator~(const BigInt& value);
[[nodiscard]] constexpr BigInt operator&(const BigInt& a, const BigInt& b);
[[nodiscard]] constexpr BigInt operator|(const BigInt& a, const BigInt& b);
[[nodiscard]] constexpr BigInt operator^(const BigInt& a, const BigInt& b);

namespace detail {
/// value * 2^count; capacity overflow when the product is outside the range.
[[nodiscard]] constexpr BigInt shiftLeft(const BigInt& value, std::uint64_t count);
/// floor(value / 2^count).
[[nodiscard]] constexpr BigInt shiftRight(const BigInt& value, std::uint64_t count);
[[noreturn]] void throwNegativeShift();
/// A shift count as a 64-bit number; a negative count raises std::domain_error. A count that
/// does not fit 64 bits is taken as 2^64 - 1, which shifts every value as far as any larger
/// count would.
template <Integral N> constexpr std::uint64_t shiftCount(N count) {
    if constexpr (N(-1) < N(0)) {
        if (count < 0) {
            throwNegativeShift();
        }
    }
    if constexpr (sizeof(N) > sizeof(std::uint64_t)) {
        if (count > static_cast<N>(~std::uint64_t{0})) {
            return ~std::uint64_t{0};
        }
    }
    return static_cast<std::uint64_t>(count);
}
} // namespace detail

/// value * 2^count. The count is any non-negative integer; a negative one raises
/// std::domain_error.
template <Integral N> [[nodiscard]] constexpr BigInt operator<<(const BigInt& value, N count) {
    return detail::shiftLeft(value, detail::shiftCount(count));
}

/// floor(value / 2^count), the arithmetic shift: -1 >> n is -1.
template <Integral N> [[nodiscard]] constexpr BigInt operator>>(const BigInt& value, N count) {
    return detail::shiftRight(value, detail::shiftCount(count));
}

constexpr BigInt& operator+=(BigInt& a, const BigInt& b);
constexpr BigInt& operator-=(BigInt& a, const BigInt& b);
constexpr BigInt& operator*=(BigInt& a, const BigInt& b);
constexpr BigInt& operator/=(BigInt& a, const BigInt& b);
constexpr BigInt& operator%=(BigInt& a, const BigInt& b);
constexpr BigInt& operator&=(BigInt& a, const BigInt& b);
constexpr BigInt& operator|=(BigInt& a, const BigInt& b);
constexpr BigInt& operator^=(BigInt& a, const BigInt& b);
template <Integral N> constexpr BigInt& operator<<=(BigInt& value, N count) {
    return value = value << count;
}
template <Integral N> constexpr BigInt& operator>>=(BigInt& value, N count) {
    return value = value >> count;
}

constexpr BigInt& operator++(BigInt& value);
constexpr BigInt& operator--(BigInt& value);
constexpr BigInt operator++(BigInt& value, int);
constexpr BigInt operator--(BigInt& value, int);

// --- Comparison -----------------------------------------------------------------------------

/// Equal values compare equal whatever their wordCount.
[[nodiscard]] constexpr bool operator==(const BigInt& a, const BigInt& b) noexcept {
    return compare(a, b) == 0;
}
[[nodiscard]] constexpr std::strong_ordering operator<=>(const BigInt& a,
                                                         const BigInt& b) noexcept {
    return compare(a, b) <=> 0;
}

// --- Floor division -------------------------------------------------------------------------

struct DivisionResult {
    BigInt quotient;
    BigInt remainder;
};

/// Floor division over the whole range: the quotient rounded toward minus infinity and the
/// remainder zero or of the divisor's sign (as GMP's mpz_fdiv_qr). Only -2^1023 / -1 overflows.
[[nodiscard]] constexpr DivisionResult floorDivide(const BigInt& dividend, const BigInt& divisor);

} // namespace bigint

// The definitions, in the headers so that constant expressions can use them.
#include <bigint/detail/arithmetic.h>
#include <bigint/detail/bitwise.h>
