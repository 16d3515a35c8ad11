// pow (numeric.h), usable in constant expressions: repeated squaring on magnitudes.
#pragma once

#include <bigint/integer.h>

#include "limbs.h"
#include "magnitudes.h"
#include "operand.h"
#include "raise.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace bigint {

namespace detail {
/// Throws std::domain_error for a negative exponent of pow.
[[noreturn]] void throwNegativeExponent();
} // namespace detail

constexpr BigInt pow(const BigInt& base, std::int64_t signedExponent) {
    if (signedExponent < 0) {
        detail::throwNegativeExponent();
    }
    const auto exponent = static_cast<std::uint64_t>(signedExponent);
    operand::Magnitude b;
    const bool negative = operand::readMagnitude(base, b) && exponent % 2 == 1;
    if (exponent == 0) {
        return BigInt(1);
    }
    if (b.used == 0) {
        return BigInt();
    }
    // Left to right: the power runs through base^p for the prefixes p of the exponent, none
    // above the result, so one that reaches 2^1024 is an overflow already (for either sign):
    // unless |base| is 1, no more than 11 squarings are ever made.
    word::Limb power[operand::PRODUCT_LIMBS] = {};
    word::Limb next[operand::PRODUCT_LIMBS];
    std::copy_n(b.limbs, b.used, power);
    std::uint32_t used = b.used;
    auto keep = [&](std::uint32_t limbCount) {
        used = operand::trimmed(next, limbCount);
        if (used > operand::MAGNITUDE_LIMBS) {
            raiseCapacityOverflow(detail::POW_OUT_OF_RANGE);
        }
        std::copy_n(next, used, power);
    };
    for (int i = static_cast<int>(std::bit_width(exponent)) - 2; i >= 0; --i) {
        limbs::squareLimbs(power, used, next);
        keep(2 * used);
        if (((exponent >> i) & 1) != 0) {
            limbs::multiplySchoolbook(power, used, b.limbs, b.used, next);
            keep(used + b.used);
        }
    }
    return operand::stored(negative, power, used, detail::POW_OUT_OF_RANGE);
}

} // namespace bigint
