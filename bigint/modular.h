// Products past the range, exactly: a * b taken modulo m or divided by c without the product
// itself ever having to fit a BigInt. Both form the whole product of up to 2046 bits in limbs
// on the stack, so mulMod serves Miller-Rabin and Montgomery-free modular arithmetic on moduli
// of any size, and mulDiv scales by a ratio (a * p / q) without losing the low bits.
//
// As for the rest of the value API, a zero modulus or divisor raises division by zero (if the
// handler resumes, the result is zero) and nothing allocates.
#pragma once

#include <bigint/integer.h>

#include <cstdint>

namespace bigint {

/// a * b modulo |modulus|, in [0, |modulus|), as powMod gives its residues.
[[nodiscard]] BigInt mulMod(const BigInt& a, const BigInt& b, const BigInt& modulus);

/// a * b / divisor, rounded toward zero as `/` rounds, from the exact product: only a quotient
/// outside -2^1023 .. 2^1023 - 1 raises capacity overflow.
[[nodiscard]] BigInt mulDiv(const BigInt& a, const BigInt& b, const BigInt& divisor);

/// The number of bits of |value|: 0 for 0, k + 1 for 2^k <= |value| < 2^(k + 1), so 1024 for
/// -2^1023. As std::bit_width for the unsigned types.
[[nodiscard]] std::uint32_t bitWidth(const BigInt& value) noexcept;

} // namespace bigint
