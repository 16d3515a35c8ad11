// GMP as the oracle of the value API, without GoogleTest so that the fuzz targets share it: the
// range, the value of any built-in integer, the nearest double of an integer, and where GMP's
// operator<< writes what the stream writes for an integer.
#pragma once

#include <support/gmp.h>
#include <support/integer_types.h>

#include <gmpxx.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>
#include <string>

namespace bigint::testing {

/// 2^k.
inline mpz_class twoTo(unsigned k) {
    mpz_class power = 1;
    power <<= k;
    return power;
}

/// The value lies in -2^1023 .. 2^1023 - 1.
inline bool inRange(const mpz_class& value) {
    static const mpz_class bound = twoTo(32 * MAX_WORDS - 1);
    return value >= -bound && value < bound;
}

/// The value of any built-in integer, through its 128-bit two's-complement form.
template <class T> mpz_class mpzOf(T value) {
    const auto low = static_cast<std::uint64_t>(value);
    std::uint64_t high = 0;
    bool negative = false;
    if constexpr (isSigned<T>) {
        negative = value < 0;
    }
    if constexpr (sizeof(T) > sizeof(std::uint64_t)) {
        high = static_cast<std::uint64_t>(value >> 64);
    } else if (negative) {
        high = ~std::uint64_t{0};
    }
    const std::uint64_t halves[2] = {low, high};
    mpz_class result;
    mpz_import(result.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, halves);
    return negative ? mpz_class(result - twoTo(128)) : result;
}

/// The value lies within the range of T.
template <class T> bool representableIn(const mpz_class& value) {
    return value >= mpzOf(minOf<T>()) && value <= mpzOf(maxOf<T>());
}

/// The exact value of a finite floating-point number, read off bit by bit from its fraction.
template <class F> mpq_class exactOf(F value) {
    int exponent = 0;
    F fraction = std::frexp(std::fabs(value), &exponent);
    mpz_class significand;
    constexpr int DIGITS = std::numeric_limits<F>::digits;
    for (int i = 0; i < DIGITS; ++i) {
        fraction *= 2;
        const bool bit = fraction >= 1;
        if (bit) {
            fraction -= 1;
        }
        significand = 2 * significand + (bit ? 1 : 0);
    }
    mpq_class exact(significand);
    const int scale = exponent - DIGITS;
    if (scale >= 0) {
        exact *= mpq_class(twoTo(static_cast<unsigned>(scale)));
    } else {
        exact /= mpq_class(twoTo(static_cast<unsigned>(-scale)));
    }
    return std::signbit(value) ? mpq_class(-exact) : exact;
}

/// Why `rounded` is not the F nearest to `exact` with ties to the even significand, or empty
/// text when it is. The two neighbours of `rounded` are compared exactly, as rationals.
template <class F> std::string notNearest(F rounded, const mpz_class& exact) {
    constexpr F infinity = std::numeric_limits<F>::infinity();
    constexpr int DIGITS = std::numeric_limits<F>::digits;
    constexpr int MAX_EXPONENT = std::numeric_limits<F>::max_exponent; // 2^MAX_EXPONENT is past F
    auto show = [](F value) { return std::to_string(static_cast<long double>(value)); };
    if (std::isinf(rounded)) {
        // Past the largest F, 2^MAX - 2^(MAX - DIGITS), from its midpoint with 2^MAX on, where the
        // tie goes to the even 2^MAX.
        const bool right = abs(exact) >= twoTo(MAX_EXPONENT) - twoTo(MAX_EXPONENT - DIGITS - 1) &&
                           (rounded > 0) == (exact > 0);
        return right ? "" : "infinity for " + exact.get_str(16);
    }
    if (exact == 0) {
        return rounded == 0 && !std::signbit(rounded) ? "" : "zero gave " + show(rounded);
    }
    const mpq_class value(exact);
    const mpq_class error = abs(value - exactOf(rounded));
    for (const F neighbour :
         {std::nextafter(rounded, -infinity), std::nextafter(rounded, infinity)}) {
        // The neighbour past the largest F stands for 2^MAX.
        const mpq_class other =
            std::isinf(neighbour)
                ? mpq_class(neighbour > 0 ? twoTo(MAX_EXPONENT) : mpz_class(-twoTo(MAX_EXPONENT)))
                : exactOf(neighbour);
        const mpq_class otherError = abs(value - other);
        if (otherError < error) {
            return show(rounded) + " for " + exact.get_str(16) + ", but " + show(neighbour) +
                   " is nearer";
        }
        if (otherError == error) {
            int exponent = 0;
            const F significand = std::ldexp(std::frexp(std::fabs(rounded), &exponent), DIGITS);
            if (std::fmod(significand, F(2)) != 0) {
                return show(rounded) + " for the tie " + exact.get_str(16) +
                       ": its significand is odd";
            }
        }
    }
    return "";
}

/// GMP's operator<< writes a negative hex or oct value as '-' and the magnitude, as BigInt's
/// does, but differs from the stream's rules for the built-in integers, which BigInt follows
/// (and the unit tests show against long long), in three places: it writes '+' for showpos in
/// hex and oct, "0x0" for zero with showbase, and pads an octal value after its 0 under
/// internal.
inline bool gmpFollowsTheStream(const mpz_class& value, std::ios_base::fmtflags flags) {
    using std::ios_base;
    const ios_base::fmtflags basefield = flags & ios_base::basefield;
    const bool hexOrOct = basefield == ios_base::hex || basefield == ios_base::oct;
    if (hexOrOct && (flags & ios_base::showpos) != 0 && value >= 0) {
        return false;
    }
    if (hexOrOct && (flags & ios_base::showbase) != 0 && value == 0) {
        return false;
    }
    return !(basefield == ios_base::oct && (flags & ios_base::showbase) != 0 &&
             (flags & ios_base::adjustfield) == ios_base::internal);
}

} // namespace bigint::testing
