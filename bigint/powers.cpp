// Powers in the value API (numeric.h): powMod, which multiplies
// residues in Montgomery's form for an odd modulus, so that no product needs a division, and
// for an even modulus joins the powers modulo its odd part and modulo its power of two; the
// exponent is read in sliding windows. pow, usable in constant expressions, is defined in
// detail/power.h.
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

using operand::invert;
using operand::isOne;
using operand::LIMB_BITS;
using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::PRODUCT_LIMBS;
using operand::residue;
using operand::stored;
using operand::trimmed;
using word::Limb;

namespace {

constexpr char NEGATIVE_EXPONENT[] = "bigint: pow: a negative exponent has no integer power";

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

/// out[0..n) = a[0..n) b[0..n) mod 2^Nn: the low half of the product, the rows of the
/// schoolbook product cut at limb n. out may be a or b.
void multiplyLow(const Limb* a, const Limb* b, std::uint32_t n, Limb* out) noexcept {
    Limb t[MAGNITUDE_LIMBS];
    limbs::multiplyLimb(a, n, b[0], t);
    for (std::uint32_t j = 1; j < n; ++j) {
        limbs::multiplyAccumulateLimb(a, n - j, b[j], t + j);
    }
    std::copy_n(t, n, out);
}

/// Residues modulo 2^k, k >= 1, as themselves over the limbs that hold k bits: a product is
/// the low half of a product, its top limb cut to the bits of k.
class PowerOfTwoResidues {
public:
    explicit PowerOfTwoResidues(std::uint32_t k) noexcept
        : limbs_((k + LIMB_BITS - 1) / LIMB_BITS),
          topMask_(k % LIMB_BITS == 0 ? ~Limb{0} : (Limb{1} << (k % LIMB_BITS)) - 1) {}

    [[nodiscard]] std::uint32_t limbCount() const noexcept { return limbs_; }

    /// out = x mod 2^k, for any x of limbCount() limbs or more.
    void enter(const Limb* x, Limb* out) const noexcept {
        std::copy_n(x, limbs_, out);
        out[limbs_ - 1] &= topMask_;
    }
    void leave(const Limb* x, Limb* out) const noexcept { std::copy_n(x, limbs_, out); }

    void multiply(const Limb* x, const Limb* y, Limb* out) const noexcept {
        multiplyLow(x, y, limbs_, out);
        out[limbs_ - 1] &= topMask_;
    }
    void square(const Limb* x, Limb* out) const noexcept { multiply(x, x, out); }

private:
    std::uint32_t limbs_;
    Limb topMask_;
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

/// out[0..m.used) = base^e mod m for an even m > 1, base below m, e > 0, from the powers
/// modulo m's odd part o and modulo 2^k, m = o 2^k, which Montgomery's residues and the
/// low halves of products find without a division: by the Chinese remainder theorem the
/// result is x = p + o h with p = base^e mod o and h = (base^e - p) / o mod 2^k, below o 2^k.
void powerModuloEven(const Magnitude& m, const Magnitude& base, const Magnitude& e,
                     Limb* out) noexcept {
    std::uint32_t zeroLimbs = 0;
    while (m.limbs[zeroLimbs] == 0) {
        ++zeroLimbs;
    }
    const auto k =
        static_cast<std::uint32_t>(LIMB_BITS * zeroLimbs + std::countr_zero(m.limbs[zeroLimbs]));
    const PowerOfTwoResidues twos(k);
    const std::uint32_t n = twos.limbCount();
    Limb low[MAGNITUDE_LIMBS] = {}; // base^e mod 2^k
    powerModulo(twos, base.limbs, e, low);

    Magnitude odd; // o = m / 2^k
    std::fill_n(odd.limbs, MAGNITUDE_LIMBS + 1, Limb{0});
    limbs::shiftRightLimbs(m.limbs + k / LIMB_BITS, m.used - k / LIMB_BITS,
                           static_cast<int>(k % LIMB_BITS), odd.limbs);
    odd.used = trimmed(odd.limbs, m.used - k / LIMB_BITS);
    if (isOne(odd)) {
        std::fill_n(out, m.used, Limb{0});
        std::copy_n(low, n, out);
        return;
    }
    Limb p[MAGNITUDE_LIMBS + 1] = {}; // base^e mod o
    Magnitude reduced = base;
    if (reduced.used >= odd.used) {
        Limb quotient[MAGNITUDE_LIMBS + 1];
        limbs::divideKnuth(reduced.limbs, reduced.used, odd.limbs, odd.used, quotient);
        std::fill(reduced.limbs + odd.used, reduced.limbs + MAGNITUDE_LIMBS + 1, Limb{0});
    }
    powerModulo(MontgomeryResidues(odd), reduced.limbs, e, p);

    // o^-1 mod 2^k by Newton's iteration x' = x (2 - o x), which doubles the low limbs in which
    // x o = 1, from the inverse modulo one limb.
    Limb inverse[MAGNITUDE_LIMBS] = {};
    inverse[0] = static_cast<Limb>(0 - limbs::negativeInverseLimb(odd.limbs[0]));
    Limb oddLow[MAGNITUDE_LIMBS] = {}; // o mod 2^Nn
    std::copy_n(odd.limbs, std::min(odd.used, n), oddLow);
    for (std::uint32_t correct = 1; correct < n; correct *= 2) {
        Limb t[MAGNITUDE_LIMBS];
        multiplyLow(oddLow, inverse, n, t); // o x = 1 + ...
        limbs::negateLimbs(t, n, t);
        limbs::incrementLimbs(t, n, t, Limb{2}); // 2 - o x
        multiplyLow(inverse, t, n, inverse);
    }
    // h = (low - p) o^-1 mod 2^k, then x = p + o h.
    Limb h[MAGNITUDE_LIMBS] = {}; // set by the subtraction; cleared for GCC, which cannot see it
    limbs::subtractLimbs(low, p, n, h);
    twos.multiply(h, inverse, h);
    Limb product[PRODUCT_LIMBS] = {};
    limbs::multiplySchoolbook(odd.limbs, odd.used, h, n, product);
    const Limb carry = limbs::addLimbs(product, p, odd.used, product);
    limbs::incrementLimbs(product + odd.used, m.used - odd.used, product + odd.used, carry);
    std::copy_n(product, m.used, out);
}

} // namespace

void detail::throwNegativeExponent() {
    throwPrototype<std::domain_error, NEGATIVE_EXPONENT>();
}

BigInt powMod(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
    Magnitude m;
    if (!operand::readModulus(modulus, m)) {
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
        powerModuloEven(m, b, e, result);
    }
    return stored(false, result, m.used, detail::RESIDUE_OUT_OF_RANGE);
}

} // namespace bigint
