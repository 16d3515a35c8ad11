// Number theory on BigInt: absolute value, gcd and lcm, the extended Euclidean algorithm, powers,
// modular powers and inverses, and the integer square root.
//
// As everywhere in the value API (operators.h), results are exact over -2^1023 .. 2^1023 - 1 and
// in the fewest words; a result outside the range raises capacity overflow (abs(-2^1023), for
// one), a zero modulus raises division by zero (if the handler resumes, the result is zero),
// and nothing allocates: modular products of up to 2046 bits live in buffers on the stack.
#pragma once

#include <bigint/integer.h>
#include <bigint/operators.h>

#include <cstdint>

namespace bigint {

/// |value|.
[[nodiscard]] constexpr BigInt abs(const BigInt& value) {
    return detail::absoluteValue(value);
}

/// The greatest common divisor of |a| and |b|: never negative, and gcd(0, 0) = 0.
[[nodiscard]] constexpr BigInt gcd(const BigInt& a, const BigInt& b);

/// The least common multiple of |a| and |b|: never negative, and 0 when either is 0.
[[nodiscard]] BigInt lcm(const BigInt& a, const BigInt& b);

// gcd and lcm with built-in integers. The BigInt overloads would take them through the
// implicit conversion, but under `using namespace std` an unqualified gcd(x, 8) would then pick
// std::gcd<BigInt, int>, an exact match, and fail its static assertion. The templates with one
// built-in side match exactly too and are the more specialised, so they win; the one for two
// built-in integers, which keeps bigint::gcd(12, 8) a BigInt, has a trailing empty pack that
// makes it less specialised than std::gcd, so gcd(12, 8) under `using namespace std` stays
// std::gcd's int.

template <IntegerValue T> [[nodiscard]] constexpr BigInt gcd(const BigInt& a, T b) {
    return gcd(a, BigInt(b));
}
template <IntegerValue T> [[nodiscard]] constexpr BigInt gcd(T a, const BigInt& b) {
    return gcd(BigInt(a), b);
}
template <IntegerValue T, IntegerValue U, class... None>
requires(sizeof...(None) == 0) [[nodiscard]] constexpr BigInt gcd(T a, U b, None...) {
    return gcd(BigInt(a), BigInt(b));
}
template <IntegerValue T> [[nodiscard]] BigInt lcm(const BigInt& a, T b) {
    return lcm(a, BigInt(b));
}
template <IntegerValue T> [[nodiscard]] BigInt lcm(T a, const BigInt& b) {
    return lcm(BigInt(a), b);
}
template <IntegerValue T, IntegerValue U, class... None>
requires(sizeof...(None) == 0) [[nodiscard]] BigInt lcm(T a, U b, None...) {
    return lcm(BigInt(a), BigInt(b));
}

/// gcd = a * x + b * y.
struct ExtendedGcd {
    BigInt gcd;
    BigInt x;
    BigInt y;
};

/// The gcd of a and b (never negative) and coefficients with a * x + b * y = gcd, exactly the
/// ones GMP's mpz_gcdext gives: |x| < |b| / (2 gcd) and |y| < |a| / (2 gcd), which define them
/// uniquely, except that x = 0 and y = sgn(b) when |a| = |b|, x = sgn(a) when b = 0 or
/// |b| = 2 gcd, and y = sgn(b) when a = 0 or |a| = 2 gcd.
[[nodiscard]] ExtendedGcd extendedGcd(const BigInt& a, const BigInt& b);

/// base^exponent, with pow(x, 0) = 1 (also for x = 0); a negative exponent raises
/// std::domain_error.
[[nodiscard]] constexpr BigInt pow(const BigInt& base, std::int64_t exponent);

/// base^exponent modulo |modulus|, in [0, |modulus|) (as GMP's mpz_powm). A negative exponent
/// takes the inverse of base: std::domain_error where none exists. A zero modulus is division
/// by zero.
[[nodiscard]] BigInt powMod(const BigInt& base, const BigInt& exponent, const BigInt& modulus);

/// The x in [0, |modulus|) with a * x = 1 modulo |modulus| (as GMP's mpz_invert);
/// std::domain_error where none exists. A zero modulus is division by zero.
[[nodiscard]] BigInt inverseMod(const BigInt& a, const BigInt& modulus);

/// floor(sqrt(value)); a negative value raises std::domain_error.
[[nodiscard]] constexpr BigInt isqrt(const BigInt& value);

} // namespace bigint

// The definitions of the functions above that constant expressions can use.
#include <bigint/detail/gcd.h>
#include <bigint/detail/power.h>
#include <bigint/detail/roots.h>
