// Powers in the value API (numeric.h): pow by repeated squaring, and powMod, which multiplies
// residues in Montgomery's form for an odd modulus, so that no product needs a division, and
// divides by an even modulus; the exponent is read in sliding windows.
#include <bigint/numeric.h>

#include "detail/limbs.h"
#include "detail/magnitudes.h"
#include "detail/operand.h"
#include "detail/raise.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <stdexcept>

namespace bigint {

using operand::compareMagnitudes;
using operand::gcdOf;
using operand::invert;
using operand::isOne;
using operand::LIMB_BITS;
using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::PRODUCT_LIMBS;
using operand::quotientOf;
using operand::residue;
using operand::setLimb;
using operand::stored;
using operand::trimmed;
using word::Limb;

namespace {

// --- Modular powers ---------------------------------------------------------------------------

/// Residues modulo an odd m in Montgomery's form x R mod m, R = 2^Nn for m of n limbs: the
/// form of a product is the reduction of the product of the forms, x R y R / R, which
/// montgomeryReduce finds with multiplications alone.
class MontgomeryResidues {
public:
    explicit MontgomeryResidues(const Magnitude& m) noexcept
        : m_(m), inverse_(limbs::negativeInverseLimb(m.limbs[0])) {
        assert(m.limbs[0] % 2 == 1);
    }

    [[nodiscard]] std::uint32_t limbCount() const noexcept { return m_.used; }

    /// out = x R mod m, for x < m.
    void enter(const Limb* x, Limb* out) const noexcept {
        const std::uint32_t n = m_.used;
        Limb t[PRODUCT_LIMBS];
        std::fill_n(t, n, Limb{0});
        std::copy_n(x, n, t + n);
        Limb quotient[MAGNITUDE_LIMBS + 1];
        limbs::divideKnuth(t, 2 * n, m_.limbs, n, quotient);
        std::copy_n(t, n, out);
    }

    /// out = x / R mod m: the plain residue of a form.
    void leave(const Limb* x, Limb* out) const noexcept {
        const std::uint32_t n = m_.used;
        Limb t[PRODUCT_LIMBS];
        std::copy_n(x, n, t);
        std::fill_n(t + n, n, Limb{0});
        limbs::montgomeryReduce(t, m_.limbs, n, inverse_, out);
    }

    void multiply(const Limb* x, const Limb* y, Limb* out) const noexcept {
        Limb t[PRODUCT_LIMBS];
        limbs::multiplySchoolbook(x, m_.used, y, m_.used, t);
        limbs::montgomeryReduce(t, m_.limbs, m_.used, inverse_, out);
    }

    void square(const Limb* x, Limb* out) const noexcept {
        Limb t[PRODUCT_LIMBS];
        limbs::squareLimbs(x, m_.used, t);
        limbs::montgomeryReduce(t, m_.limbs, m_.used, inverse_, out);
    }

private:
    const Magnitude& m_;
    Limb inverse_;
};

/// Residues modulo any m > 1 as themselves: each product is divided by m.
class DividedResidues {
public:
    explicit DividedResidues(const Magnitude& m) noexcept : m_(m) {}

    [[nodiscard]] std::uint32_t limbCount() const noexcept { return m_.used; }

    void enter(const Limb* x, Limb* out) const noexcept { std::copy_n(x, m_.used, out); }
    void leave(const Limb* x, Limb* out) const noexcept { std::copy_n(x, m_.used, out); }

    void multiply(const Limb* x, const Limb* y, Limb* out) const noexcept {
        Limb t[PRODUCT_LIMBS];
        limbs::multiplySchoolbook(x, m_.used, y, m_.used, t);
        reduce(t, out);
    }

    void square(const Limb* x, Limb* out) const noexcept {
        Limb t[PRODUCT_LIMBS];
        limbs::squareLimbs(x, m_.used, t);
        reduce(t, out);
    }

private:
    void reduce(Limb* t, Limb* out) const noexcept {
        Limb quotient[MAGNITUDE_LIMBS + 1];
        limbs::divideKnuth(t, 2 * m_.used, m_.limbs, m_.used, quotient);
        std::copy_n(t, m_.used, out);
    }

    const Magnitude& m_;
};

/// The most bits of the exponent that one multiplication takes, and the table of odd powers
/// that it needs: 2^(WINDOW_BITS - 1) of them.
constexpr std::uint32_t WINDOW_BITS = 5;

/// The window that costs least for an exponent of `bits` bits: 2^(w-1) products for the table
/// of odd powers, then about one product per w + 1 bits beside the squarings.
std::uint32_t windowBits(std::uint32_t bits) noexcept {
    std::uint32_t best = 1;
    for (std::uint32_t w = 2; w <= WINDOW_BITS; ++w) {
        if ((1U << (w - 1)) + bits / (w + 1) < (1U << (best - 1)) + bits / (best + 1)) {
            best = w;
        }
    }
    return best;
}

bool bitOf(const Magnitude& e, std::uint32_t i) noexcept {
    return ((e.limbs[i / LIMB_BITS] >> (i % LIMB_BITS)) & 1) != 0;
}

/// out = base^e modulo the residues' modulus, for base below it, e > 0, by left-to-right
/// sliding windows: each run of up to w bits that starts and ends with a one is one product
/// with an odd power from the table, and every bit one squaring.
template <class Residues>
void powerModulo(const Residues& residues, const Limb* base, const Magnitude& e,
                 Limb* out) noexcept {
    assert(e.used != 0);
    const std::uint32_t bits = limbs::bitLengthLimbs(e.limbs, e.used);
    const std::uint32_t w = windowBits(bits);
    // base^1, base^3, ..., base^(2^w - 1), each over the modulus' limbs (the rest stays zero).
    Limb table[1U << (WINDOW_BITS - 1)][MAGNITUDE_LIMBS] = {};
    residues.enter(base, table[0]);
    if (w > 1) {
        Limb square[MAGNITUDE_LIMBS] = {};
        residues.square(table[0], square);
        for (std::uint32_t k = 1; k < (1U << (w - 1)); ++k) {
            residues.multiply(table[k - 1], square, table[k]);
        }
    }
    Limb power[MAGNITUDE_LIMBS];
    bool started = false;
    for (std::int64_t i = bits - 1; i >= 0;) {
        if (!bitOf(e, static_cast<std::uint32_t>(i))) {
            residues.square(power, power);
            --i;
            continue;
        }
        // The window: bits i down to j, j as low as w allows and then raised to a one.
        std::int64_t j = std::max<std::int64_t>(i - w + 1, 0);
        while (!bitOf(e, static_cast<std::uint32_t>(j))) {
            ++j;
        }
        std::uint32_t window = 0;
        for (std::int64_t k = i; k >= j; --k) {
            window = 2 * window + (bitOf(e, static_cast<std::uint32_t>(k)) ? 1 : 0);
        }
        if (started) {
            for (std::int64_t k = i; k >= j; --k) {
                residues.square(power, power);
            }
            residues.multiply(power, table[window / 2], power);
        } else {
            std::copy_n(table[window / 2], residues.limbCount(), power);
            started = true;
        }
        i = j - 1;
    }
    residues.leave(power, out);
}

} // namespace

BigInt pow(const BigInt& base, std::uint32_t exponent) {
    Magnitude b;
    const bool negative = operand::readMagnitude(base, b) && exponent % 2 == 1;
    if (exponent == 0) {
        return BigInt(1);
    }
    if (b.used == 0) {
        return BigInt();
    }
    // Left to right: the power runs through base^p for the prefixes p of the exponent, none
    // above the result, so one that reaches 2^1024 is an overflow already (for either sign),
    // and no more than 32 squarings are ever made.
    Limb power[PRODUCT_LIMBS] = {};
    Limb next[PRODUCT_LIMBS];
    std::copy_n(b.limbs, b.used, power);
    std::uint32_t used = b.used;
    auto keep = [&](std::uint32_t limbCount) {
        used = trimmed(next, limbCount);
        if (used > MAGNITUDE_LIMBS) {
            raiseCapacityOverflow();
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
    return stored(negative, power, used);
}

BigInt powMod(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
    Magnitude m;
    operand::readMagnitude(modulus, m);
    if (m.used == 0) {
        raiseDivisionByZero();
        return BigInt();
    }
    if (isOne(m)) {
        return BigInt();
    }
    Magnitude e;
    const bool negativeExponent = operand::readMagnitude(exponent, e);
    Magnitude b;
    residue(base, m, b);
    if (negativeExponent) {
        Magnitude inverse;
        if (!invert(b, m, inverse)) {
            detail::throwPrototype<std::domain_error, operand::NO_INVERSE>();
        }
        b = inverse;
    }
    if (e.used == 0) {
        return BigInt(1);
    }
    Limb result[MAGNITUDE_LIMBS];
    if (m.limbs[0] % 2 == 1) {
        powerModulo(MontgomeryResidues(m), b.limbs, e, result);
    } else {
        powerModulo(DividedResidues(m), b.limbs, e, result);
    }
    return stored(false, result, m.used);
}

} // namespace bigint
