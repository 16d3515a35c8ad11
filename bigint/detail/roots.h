// The integer square root of the value API (numeric.h), usable in constant expressions:
// Newton's iteration with doubling precision, from the root of the top 64 bits.
#pragma once

#include <bigint/integer.h>

#include "limbs.h"
#include "magnitudes.h"
#include "operand.h"
#include "raise.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace bigint {

namespace detail {

using operand::LIMB_BITS;
using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::stored;
using operand::trimmed;
using word::Limb;

/// Throws std::domain_error for the root of a negative value.
[[noreturn]] void throwNegativeSquareRoot();

/// floor(sqrt(x)) for a 64-bit x. The double's root is within a few units of the true one;
/// the corrections make it exact. Constant evaluation, which has no floating-point root, takes
/// the root bit by bit.
constexpr std::uint64_t squareRootOfWord(std::uint64_t x) noexcept {
    constexpr std::uint64_t LARGEST = 0xFFFFFFFF; // the root of every 64-bit number fits 32 bits
    if (std::is_constant_evaluated()) {
        std::uint64_t root = 0;
        for (int bit = 31; bit >= 0; --bit) {
            const std::uint64_t candidate = root | (std::uint64_t{1} << bit);
            if (candidate * candidate <= x) {
                root = candidate;
            }
        }
        return root;
    }
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
    while (root > LARGEST || root * root > x) {
        --root;
    }
    while (root < LARGEST && (root + 1) * (root + 1) <= x) {
        ++root;
    }
    return root;
}

/// Bits of precision kept beyond half of the next stage's: the error of each stage, squared
/// by Newton's step, then falls well below one unit of the next.
inline constexpr std::uint32_t GUARD_BITS = 4;

/// out = floor(a[0..n) / 2^bit); returns its limbs, trimmed. out may not be a.
constexpr std::uint32_t shiftedDown(const Limb* a, std::uint32_t n, std::uint32_t bit,
                                    Limb* out) noexcept {
    const std::uint32_t skipped = bit / LIMB_BITS;
    if (skipped >= n) {
        return 0;
    }
    limbs::shiftRightLimbs(a + skipped, n - skipped, static_cast<int>(bit % LIMB_BITS), out);
    return trimmed(out, n - skipped);
}

/// out = a[0..n) * 2^bit, with room for it; returns its limbs, trimmed.
constexpr std::uint32_t shiftedUp(const Limb* a, std::uint32_t n, std::uint32_t bit,
                                  Limb* out) noexcept {
    const std::uint32_t skipped = bit / LIMB_BITS;
    std::fill_n(out, skipped, Limb{0});
    out[skipped + n] =
        limbs::shiftLeftLimbs(a, n, static_cast<int>(bit % LIMB_BITS), out + skipped);
    return trimmed(out, skipped + n + 1);
}

} // namespace detail

constexpr BigInt isqrt(const BigInt& value) {
    using namespace detail;
    Magnitude x;
    if (operand::readMagnitude(value, x)) {
        throwNegativeSquareRoot();
    }
    if (x.used == 0) {
        return BigInt();
    }
    // The root has rootBits bits. A stage of precision p finds the root of x / 4^(rootBits - p),
    // the top 2p bits of x or so, to within a unit or two; Newton's step from it, scaled to the
    // next stage, squares its relative error, so each stage may have almost twice the bits of
    // the one before. The stages, from the full root down to the first, which is the root of
    // at most 64 bits:
    const std::uint32_t bits = limbs::bitLengthLimbs(x.limbs, x.used);
    const std::uint32_t rootBits = (bits + 1) / 2;
    std::uint32_t precisions[16];
    std::uint32_t stages = 0;
    std::uint32_t precision = rootBits;
    while (precision > 32) {
        precisions[stages++] = precision;
        precision = precision / 2 + GUARD_BITS;
    }
    std::uint32_t scale = rootBits - precision; // the root found is that of x / 4^scale
    const std::uint64_t start = squareRootOfWord(limbs::bitsFrom(x.limbs, x.used, 2 * scale));

    constexpr std::uint32_t N = MAGNITUDE_LIMBS;
    constexpr std::uint32_t START_LIMBS = 64 / LIMB_BITS;
    Limb root[N + 1] = {};
    for (std::uint32_t i = 0; i < START_LIMBS; ++i) {
        root[i] = static_cast<Limb>(start >> (LIMB_BITS * i));
    }
    std::uint32_t rootLimbs = trimmed(root, START_LIMBS);
    while (stages > 0) {
        // Newton's step root' = (r + X / r) / 2 on X = x / 4^nextScale from r, the last root
        // scaled to it. For any r > 0 the step gives at least floor(sqrt(X)): from above or
        // below, the arithmetic mean of r and X / r is at least their geometric mean.
        const std::uint32_t nextScale = rootBits - precisions[--stages];
        Limb scaled[N + 1];
        const std::uint32_t scaledLimbs = shiftedUp(root, rootLimbs, scale - nextScale, scaled);
        Limb dividend[N + 1];
        const std::uint32_t dividendLimbs = shiftedDown(x.limbs, x.used, 2 * nextScale, dividend);
        Limb quotient[N + 1];
        std::uint32_t quotientLimbs = 0;
        if (dividendLimbs >= scaledLimbs) {
            limbs::divideKnuth(dividend, dividendLimbs, scaled, scaledLimbs, quotient);
            quotientLimbs = dividendLimbs - scaledLimbs + 1;
        }
        const std::uint32_t sumLimbs =
            limbs::addUnequalLimbs(scaled, scaledLimbs, quotient, quotientLimbs, root);
        limbs::shiftRightLimbs(root, sumLimbs, 1, root);
        rootLimbs = trimmed(root, sumLimbs);
        scale = nextScale;
    }

    // Now root >= floor(sqrt(x)), and above it by a unit or two at most.
    while (true) {
        Limb square[2 * N];
        limbs::squareLimbs(root, rootLimbs, square);
        const std::uint32_t squareLimbs = trimmed(square, 2 * rootLimbs);
        if (squareLimbs < x.used ||
            (squareLimbs == x.used && limbs::compareLimbs(square, x.limbs, x.used) <= 0)) {
            break;
        }
        limbs::decrementLimbs(root, rootLimbs, root, Limb{1});
        rootLimbs = trimmed(root, rootLimbs);
    }
    return stored(false, root, rootLimbs, detail::ROOT_OUT_OF_RANGE);
}

} // namespace bigint
