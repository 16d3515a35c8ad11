// The value API: BigInt as a C++ integer. Operators, comparisons and conversions, exact over the
// whole range -2^1023 .. 2^1023 - 1.
//
// Every operation here takes operands in normalised form of any wordCount, or in the full-width
// positive form, and returns a normalised result in the fewest words, max(1, wordsNeeded()).
// Unlike the built-in integers, a BigInt never wraps: an operation whose exact result lies
// outside the range raises capacity overflow (fault.h: the handler, then `throw
// CapacityOverflow`), and a zero divisor raises division by zero (if the handler resumes, the
// result is zero). Nothing here allocates.
//
// Integers of every built-in type convert to BigInt implicitly, so each binary operator takes a
// BigInt and a built-in integer on either side: `x + 1`, `2 * x`, `x == 0`.
#pragma once

#include <bigint/bigint.h>

#include <climits>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

namespace bigint {

// --- Arithmetic -----------------------------------------------------------------------------

[[nodiscard]] BigInt operator+(const BigInt& a, const BigInt& b);
[[nodiscard]] BigInt operator-(const BigInt& a, const BigInt& b);
[[nodiscard]] BigInt operator*(const BigInt& a, const BigInt& b);

/// Truncating division, as for the built-in integers: the quotient is rounded toward zero.
/// -2^1023 / -1 raises capacity overflow.
[[nodiscard]] BigInt operator/(const BigInt& dividend, const BigInt& divisor);

/// The remainder of truncating division: zero or of the dividend's sign, so that
/// (a / b) * b + a % b == a.
[[nodiscard]] BigInt operator%(const BigInt& dividend, const BigInt& divisor);

[[nodiscard]] BigInt operator-(const BigInt& value);
[[nodiscard]] BigInt operator+(const BigInt& value);

/// Bitwise operations on the two's-complement form of infinite precision: ~x is -x - 1, and a
/// negative value has infinitely many one bits above its width. Their results always fit.
[[nodiscard]] BigInt operator~(const BigInt& value);
[[nodiscard]] BigInt operator&(const BigInt& a, const BigInt& b);
[[nodiscard]] BigInt operator|(const BigInt& a, const BigInt& b);
[[nodiscard]] BigInt operator^(const BigInt& a, const BigInt& b);

namespace detail {
/// value * 2^count; capacity overflow when the product is outside the range.
[[nodiscard]] BigInt shiftLeft(const BigInt& value, std::uint64_t count);
/// floor(value / 2^count).
[[nodiscard]] BigInt shiftRight(const BigInt& value, std::uint64_t count);
[[noreturn]] void throwNegativeShift();
/// A shift count as a 64-bit number; a negative count raises std::domain_error. A count that
/// does not fit 64 bits is taken as 2^64 - 1, which shifts every value as far as any larger
/// count would.
template <Integral N> std::uint64_t shiftCount(N count) {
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
template <Integral N> [[nodiscard]] BigInt operator<<(const BigInt& value, N count) {
    return detail::shiftLeft(value, detail::shiftCount(count));
}

/// floor(value / 2^count), the arithmetic shift: -1 >> n is -1.
template <Integral N> [[nodiscard]] BigInt operator>>(const BigInt& value, N count) {
    return detail::shiftRight(value, detail::shiftCount(count));
}

BigInt& operator+=(BigInt& a, const BigInt& b);
BigInt& operator-=(BigInt& a, const BigInt& b);
BigInt& operator*=(BigInt& a, const BigInt& b);
BigInt& operator/=(BigInt& a, const BigInt& b);
BigInt& operator%=(BigInt& a, const BigInt& b);
BigInt& operator&=(BigInt& a, const BigInt& b);
BigInt& operator|=(BigInt& a, const BigInt& b);
BigInt& operator^=(BigInt& a, const BigInt& b);
template <Integral N> BigInt& operator<<=(BigInt& value, N count) {
    return value = value << count;
}
template <Integral N> BigInt& operator>>=(BigInt& value, N count) {
    return value = value >> count;
}

BigInt& operator++(BigInt& value);
BigInt& operator--(BigInt& value);
BigInt operator++(BigInt& value, int);
BigInt operator--(BigInt& value, int);

// --- Comparison -----------------------------------------------------------------------------

/// Equal values compare equal whatever their wordCount.
[[nodiscard]] bool operator==(const BigInt& a, const BigInt& b) noexcept;
[[nodiscard]] std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) noexcept;

// --- Floor division -------------------------------------------------------------------------

struct DivisionResult {
    BigInt quotient;
    BigInt remainder;
};

/// Floor division over the whole range: the quotient rounded toward minus infinity and the
/// remainder zero or of the divisor's sign (as GMP's mpz_fdiv_qr). Only -2^1023 / -1 overflows.
[[nodiscard]] DivisionResult floorDivide(const BigInt& dividend, const BigInt& divisor);

// --- Conversions ----------------------------------------------------------------------------

namespace detail {

/// The width of T in bits and whether it is signed, for every Integral type (std::numeric_limits
/// knows __int128 only outside strict ISO mode).
template <Integral T> inline constexpr bool isSignedInteger = T(-1) < T(0);
template <Integral T>
inline constexpr int integerBits = std::same_as<std::remove_cv_t<T>, bool> ? 1
                                                                           : CHAR_BIT * sizeof(T);

/// Sets `value` to the two's-complement number high:low over 128 bits, less 2^128 when
/// `negative`: every built-in integer, in the fewest words.
void assignInteger(BigInt& value, std::uint64_t low, std::uint64_t high, bool negative) noexcept;

/// The low 128 bits of the two's-complement form, high:low.
struct LowBits {
    std::uint64_t low;
    std::uint64_t high;
};
[[nodiscard]] LowBits lowBits(const BigInt& value) noexcept;

[[noreturn]] void throwDoesNotFit();

} // namespace detail

template <IntegerValue T> BigInt::BigInt(T value) noexcept {
    if constexpr (detail::isSignedInteger<T> && sizeof(T) <= sizeof(std::int32_t)) {
        setInt(value);
    } else if constexpr (sizeof(T) <= sizeof(std::uint64_t)) {
        // Sign-extended to 64 bits: the high half is all sign.
        const auto bits = static_cast<std::uint64_t>(value);
        const bool negative = detail::isSignedInteger<T> && value < 0;
        detail::assignInteger(*this, bits, negative ? ~std::uint64_t{0} : 0, negative);
    } else {
        const bool negative = detail::isSignedInteger<T> && value < 0;
        detail::assignInteger(*this, static_cast<std::uint64_t>(value),
                              static_cast<std::uint64_t>(value >> 64), negative);
    }
}

template <Integral T> bool BigInt::fits() const noexcept {
    // The size code tells it alone: a positive value of n bits fits n bits unsigned and n + 1
    // signed; a negative value of width w fits a signed type of at least w bits.
    constexpr int bits = detail::integerBits<T>;
    if constexpr (detail::isSignedInteger<T>) {
        return bitLength >= -bits && bitLength <= bits - 1;
    } else {
        return bitLength >= 0 && bitLength <= bits;
    }
}

template <Integral T> T BigInt::to() const {
    if (!fits<T>()) {
        detail::throwDoesNotFit();
    }
    const detail::LowBits bits = detail::lowBits(*this);
    if constexpr (std::same_as<std::remove_cv_t<T>, bool>) {
        return bits.low != 0;
    } else if constexpr (sizeof(T) <= sizeof(std::uint64_t)) {
        return static_cast<T>(bits.low); // modular, and the value fits
    } else {
        return static_cast<T>((static_cast<T>(bits.high) << 64) | static_cast<T>(bits.low));
    }
}

} // namespace bigint

/// Equal values hash equal, whatever their wordCount.
template <> struct std::hash<bigint::BigInt> {
    [[nodiscard]] std::size_t operator()(const bigint::BigInt& value) const noexcept;
};

/// BigInt as a bounded integer type of 1024 bits, two's complement.
template <> class std::numeric_limits<bigint::BigInt> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = true;
    static constexpr bool is_exact = true;
    static constexpr bool has_infinity = false;
    static constexpr bool has_quiet_NaN = false;
    static constexpr bool has_signaling_NaN = false;
    static constexpr std::float_denorm_style has_denorm = std::denorm_absent;
    static constexpr bool has_denorm_loss = false;
    static constexpr std::float_round_style round_style = std::round_toward_zero;
    static constexpr bool is_iec559 = false;
    static constexpr bool is_bounded = true;
    /// It never wraps: an operation whose result is outside the range raises.
    static constexpr bool is_modulo = false;
    static constexpr int digits = 1023;
    static constexpr int digits10 = 307;
    static constexpr int max_digits10 = 0;
    static constexpr int radix = 2;
    static constexpr int min_exponent = 0;
    static constexpr int min_exponent10 = 0;
    static constexpr int max_exponent = 0;
    static constexpr int max_exponent10 = 0;
    static constexpr bool traps = true;
    static constexpr bool tinyness_before = false;

    /// -2^1023.
    [[nodiscard]] static bigint::BigInt min() noexcept;
    /// -2^1023.
    [[nodiscard]] static bigint::BigInt lowest() noexcept;
    /// 2^1023 - 1.
    [[nodiscard]] static bigint::BigInt max() noexcept;
    [[nodiscard]] static bigint::BigInt epsilon() noexcept { return 0; }
    [[nodiscard]] static bigint::BigInt round_error() noexcept { return 0; }
    [[nodiscard]] static bigint::BigInt infinity() noexcept { return 0; }
    [[nodiscard]] static bigint::BigInt quiet_NaN() noexcept { return 0; }
    [[nodiscard]] static bigint::BigInt signaling_NaN() noexcept { return 0; }
    [[nodiscard]] static bigint::BigInt denorm_min() noexcept { return 0; }
};
