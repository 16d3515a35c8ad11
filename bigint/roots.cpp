// The integer square root of the value API (numeric.h): Newton's iteration from a 32-bit
// estimate.
#include <bigint/numeric.h>

#include "detail/limbs.h"
#include "detail/magnitudes.h"
#include "detail/operand.h"
#include "detail/raise.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace bigint {

using operand::LIMB_BITS;
using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::quotientOf;
using operand::stored;
using operand::trimmed;
using word::Limb;

namespace {

constexpr char NEGATIVE_SQUARE_ROOT[] = "bigint: isqrt of a negative value";

/// the corrections make it exact.
std::uint64_t squareRootOfWord(std::uint64_t x) noexcept {
    constexpr std::uint64_t LARGEST = 0xFFFFFFFF; // the root of every 64-bit number fits 32 bits
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
    while (root > LARGEST || root * root > x) {
        --root;
    }
    while (root < LARGEST && (root + 1) * (root + 1) <= x) {
        ++root;
    }
    return root;
}

/// Replaces t by the t' = t modulo `period` nearest zero: |t'| < period / 2, or t' = 1 for a

} // namespace

BigInt isqrt(const BigInt& value) {
    Magnitude x;
    if (operand::readMagnitude(value, x)) {
        detail::throwPrototype<std::domain_error, NEGATIVE_SQUARE_ROOT>();
    }
    if (x.used == 0) {
        return BigInt();
    }
    // The start: the root of the top 63 or 64 bits (an even shift of 2h leaves them), plus
    // one, times 2^h, which is above sqrt(x) by a relative 2^-31 at most.
    const std::uint32_t bits = limbs::bitLengthLimbs(x.limbs, x.used);
    const std::uint32_t half = bits > 64 ? (bits - 63) / 2 : 0;
    const std::uint64_t start = squareRootOfWord(limbs::bitsFrom(x.limbs, x.used, 2 * half)) + 1;
    constexpr std::uint32_t START_LIMBS = 64 / LIMB_BITS;
    Limb startLimbs[START_LIMBS];
    for (std::uint32_t i = 0; i < START_LIMBS; ++i) {
        startLimbs[i] = static_cast<Limb>(start >> (LIMB_BITS * i));
    }
    constexpr std::uint32_t N = MAGNITUDE_LIMBS;
    Limb root[N + 1] = {};
    const std::uint32_t offset = half / LIMB_BITS;
    root[offset + START_LIMBS] = limbs::shiftLeftLimbs(
        startLimbs, START_LIMBS, static_cast<int>(half % LIMB_BITS), root + offset);

    // Newton's iteration from above, root' = (root + x / root) / 2, falls to floor(sqrt(x))
    // and stops there: the next value is no smaller.
    while (true) {
        Limb dividend[N + 1] = {};
        std::copy_n(x.limbs, x.used, dividend);
        Limb next[N + 1] = {};
        Magnitude divisor;
        std::copy_n(root, N + 1, divisor.limbs);
        divisor.used = trimmed(root, N);
        quotientOf(dividend, x.used, divisor, next);
        [[maybe_unused]] const Limb carry = limbs::addLimbs(next, root, N, next);
        assert(carry == 0);
        limbs::shiftRightLimbs(next, N, 1, next);
        if (limbs::compareLimbs(next, root, N) >= 0) {
            break;
        }
        std::copy_n(next, N, root);
    }
    return stored(false, root, N, detail::outOfRange<detail::ROOT_OUT_OF_RANGE>());
}

} // namespace bigint
