// Operations on magnitudes (operand::Magnitude) shared by the value API's number theory: the
// gcd family, the powers and the root.
#pragma once

#include <bigint/integer.h>

#include "limbs.h"
#include "operand.h"
#include "raise.h"
#include "word.h"

#include <algorithm>
#include <cstdint>

namespace bigint::operand {

using word::Limb;

inline constexpr std::uint32_t LIMB_BITS = 8 * sizeof(Limb);

/// Room for a product of two magnitudes and the one limb above it that the division writes.
inline constexpr std::uint32_t PRODUCT_LIMBS = 2 * MAGNITUDE_LIMBS + 1;

/// The message of std::domain_error where a value has no inverse modulo the modulus.
inline constexpr char NO_INVERSE[] =
    "bigint: inverseMod, powMod: the value has no inverse modulo the modulus";

/// -1, 0 or +1 as a is below, equal to or above b.
constexpr int compareMagnitudes(const Magnitude& a, const Magnitude& b) noexcept {
    if (a.used != b.used) {
        return a.used < b.used ? -1 : 1;
    }
    return limbs::compareLimbs(a.limbs, b.limbs, a.used);
}

constexpr bool isOne(const Magnitude& m) noexcept {
    return m.used == 1 && m.limbs[0] == 1;
}

/// value = `limb`.
constexpr void setLimb(Magnitude& value, Limb limb) noexcept {
    std::fill_n(value.limbs, MAGNITUDE_LIMBS + 1, Limb{0});
    value.limbs[0] = limb;
    value.used = limb != 0 ? 1 : 0;
}

constexpr BigInt stored(bool negative, const Limb* limbs, std::uint32_t used,
                        const char* overflow) {
    BigInt result;
    operand::storeMagnitude(negative, limbs, used, result, overflow);
    return result;
}

/// The quotient of `dividend` (at most 2 MAGNITUDE_LIMBS limbs, overwritten by the remainder)
/// and a non-zero `divisor`, trimmed, in quotient[0..).
constexpr std::uint32_t quotientOf(Limb* dividend, std::uint32_t length, const Magnitude& divisor,
                                   Limb* quotient) noexcept {
    length = trimmed(dividend, length);
    if (length < divisor.used) {
        return 0;
    }
    limbs::divideKnuth(dividend, length, divisor.limbs, divisor.used, quotient);
    return trimmed(quotient, length - divisor.used + 1);
}

/// |modulus| into m, for the functions that reduce modulo |modulus|: a zero modulus raises
/// division by zero, and false is returned when a handler resumes, the caller's result then
/// being zero.
inline bool readModulus(const BigInt& modulus, Magnitude& m) {
    operand::readMagnitude(modulus, m);
    if (m.used == 0) {
        raiseDivisionByZero();
        return false;
    }
    return true;
}

/// value modulo m, in [0, m), for m > 0, zero-filled above its used limbs.
constexpr void residue(const BigInt& value, const Magnitude& m, Magnitude& result) noexcept {
    const bool negative = operand::readMagnitude(value, result);
    if (result.used >= m.used) {
        Limb quotient[MAGNITUDE_LIMBS + 1];
        limbs::divideKnuth(result.limbs, result.used, m.limbs, m.used, quotient);
        std::fill(result.limbs + m.used, result.limbs + MAGNITUDE_LIMBS + 1, Limb{0});
        result.used = trimmed(result.limbs, m.used);
    }
    if (negative && result.used != 0) {
        limbs::subtractLimbs(m.limbs, result.limbs, m.used, result.limbs);
        result.used = trimmed(result.limbs, m.used);
    }
}

/// The x in [0, m) with r x = 1 modulo m, for r in [0, m); false when there is none.
bool invert(const Magnitude& r, const Magnitude& m, Magnitude& inverse) noexcept;

} // namespace bigint::operand
