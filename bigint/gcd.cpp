// The gcd family of the value API (numeric.h): lcm, extendedGcd and inverseMod, on the
// Euclidean algorithm of detail/gcd.h, Lehmer's, which gcd itself runs in constant expressions
// too.
#include <bigint/numeric.h>

#include "detail/gcd.h"
#include "detail/limbs.h"
#include "detail/magnitudes.h"
#include "detail/operand.h"
#include "detail/raise.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <stdexcept>

namespace bigint {

using operand::Cofactor;
using operand::compareMagnitudes;
using operand::Euclid;
using operand::gcdOf;
using operand::invert;
using operand::isOne;
using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::PRODUCT_LIMBS;
using operand::quotientOf;
using operand::residue;
using operand::setLimb;
using operand::stored;
using operand::trimmed;
using word::Limb;

bool operand::invert(const Magnitude& r, const Magnitude& m, Magnitude& inverse) noexcept {
    if (isOne(m)) {
        setLimb(inverse, 0); // everything is 0 modulo 1, and 0 * 0 = 1 modulo 1
        return true;
    }
    if (r.used == 0) {
        return false;
    }
    Euclid euclid(m, r, true);
    euclid.run();
    Magnitude g;
    euclid.gcd(g);
    if (!isOne(g)) {
        return false;
    }
    Cofactor c;
    euclid.cofactor(c);
    assert(c.used <= m.used);
    setLimb(inverse, 0);
    std::copy_n(c.limbs, c.used, inverse.limbs);
    if (c.negative) {
        limbs::subtractLimbs(m.limbs, inverse.limbs, m.used, inverse.limbs);
    }
    inverse.used = trimmed(inverse.limbs, m.used);
    return true;
}

namespace {

/// Replaces t by the t' = t modulo `period` nearest zero: |t'| < period / 2, or t' = 1 for a
/// period of 2. The cofactors of extendedGcd are fixed modulo their period, and GMP's are these.
void nearestModulo(const Magnitude& period, Cofactor& t) noexcept {
    if (t.used >= period.used) {
        Limb quotient[MAGNITUDE_LIMBS + 1];
        limbs::divideKnuth(t.limbs, t.used, period.limbs, period.used, quotient);
        std::fill(t.limbs + period.used, t.limbs + MAGNITUDE_LIMBS + 2, Limb{0});
    }
    if (t.negative && trimmed(t.limbs, period.used) != 0) {
        limbs::subtractLimbs(period.limbs, t.limbs, period.used, t.limbs);
    }
    t.negative = false; // now 0 <= t < period; t - period is the other candidate
    Limb complement[MAGNITUDE_LIMBS + 1];
    limbs::subtractLimbs(period.limbs, t.limbs, period.used, complement);
    if (limbs::compareLimbs(t.limbs, complement, period.used) > 0) {
        std::copy_n(complement, period.used, t.limbs);
        t.negative = true;
    }
    t.used = trimmed(t.limbs, period.used);
}

/// s = (g - v t) / u, which u s + v t = g makes an exact division.
Cofactor partner(const Magnitude& g, const Magnitude& u, const Magnitude& v,
                 const Cofactor& t) noexcept {
    Limb numerator[PRODUCT_LIMBS] = {};
    std::uint32_t numeratorLimbs = g.used;
    Cofactor s{};
    if (t.used == 0) {
        std::copy_n(g.limbs, g.used, numerator);
    } else {
        // v |t| + g < 2^2048; v t >= v >= g for t > 0.
        limbs::multiplySchoolbook(v.limbs, v.used, t.limbs, t.used, numerator);
        numeratorLimbs = v.used + t.used;
        Limb gLimbs[PRODUCT_LIMBS] = {};
        std::copy_n(g.limbs, g.used, gLimbs);
        if (t.negative) {
            limbs::addLimbs(numerator, gLimbs, numeratorLimbs, numerator);
        } else {
            limbs::subtractLimbs(numerator, gLimbs, numeratorLimbs, numerator);
            s.negative = true;
        }
    }
    s.used = quotientOf(numerator, numeratorLimbs, u, s.limbs);
    assert(trimmed(numerator, u.used) == 0);
    return s;
}

} // namespace

BigInt lcm(const BigInt& a, const BigInt& b) {
    Magnitude x;
    Magnitude y;
    operand::readMagnitude(a, x);
    operand::readMagnitude(b, y);
    if (x.used == 0 || y.used == 0) {
        return BigInt();
    }
    // |a| / g * |b|: the division is exact, and the product may have up to 2048 bits.
    Magnitude g;
    gcdOf(x, y, g);
    Limb quotient[MAGNITUDE_LIMBS + 1];
    const std::uint32_t quotientLimbs = quotientOf(x.limbs, x.used, g, quotient);
    Limb product[PRODUCT_LIMBS];
    limbs::multiplySchoolbook(quotient, quotientLimbs, y.limbs, y.used, product);
    return stored(false, product, quotientLimbs + y.used, detail::LCM_OUT_OF_RANGE);
}

ExtendedGcd extendedGcd(const BigInt& a, const BigInt& b) {
    Magnitude x;
    Magnitude y;
    const bool aNegative = operand::readMagnitude(a, x);
    const bool bNegative = operand::readMagnitude(b, y);
    const int order = compareMagnitudes(x, y);
    // The cases where GMP's rule fixes the coefficients by hand: equal magnitudes (both zero
    // included) and a zero operand.
    if (order == 0 || y.used == 0) {
        ExtendedGcd result{stored(false, x.limbs, x.used, detail::EXTENDED_GCD_OUT_OF_RANGE),
                           BigInt(), BigInt()};
        if (order == 0) {
            result.y = y.used == 0 ? 0 : bNegative ? -1 : 1;
        } else {
            result.x = aNegative ? -1 : 1;
        }
        return result;
    }
    if (x.used == 0) {
        return {stored(false, y.limbs, y.used, detail::EXTENDED_GCD_OUT_OF_RANGE), BigInt(),
                BigInt(bNegative ? -1 : 1)};
    }

    // Lehmer's algorithm on the larger u and the smaller v gives g and a t with v t = g
    // modulo u; t is fixed modulo u / g, and the one with |t| < u / 2g is GMP's. Its partner s
    // follows from u s + v t = g.
    const bool swapped = order < 0;
    const Magnitude& u = swapped ? y : x;
    const Magnitude& v = swapped ? x : y;
    Euclid euclid(u, v, true);
    euclid.run();
    Magnitude g;
    euclid.gcd(g);
    Cofactor t;
    euclid.cofactor(t);
    Limb dividend[PRODUCT_LIMBS];
    std::copy_n(u.limbs, u.used, dividend);
    Magnitude period;
    std::fill_n(period.limbs, MAGNITUDE_LIMBS + 1, Limb{0});
    period.used = quotientOf(dividend, u.used, g, period.limbs);
    nearestModulo(period, t);
    const Cofactor s = partner(g, u, v, t);

    ExtendedGcd result{stored(false, g.limbs, g.used, detail::EXTENDED_GCD_OUT_OF_RANGE), BigInt(),
                       BigInt()};
    const Cofactor& ofA = swapped ? t : s; // the coefficients of |a| and |b|
    const Cofactor& ofB = swapped ? s : t;
    result.x =
        stored(ofA.negative != aNegative, ofA.limbs, ofA.used, detail::EXTENDED_GCD_OUT_OF_RANGE);
    result.y =
        stored(ofB.negative != bNegative, ofB.limbs, ofB.used, detail::EXTENDED_GCD_OUT_OF_RANGE);
    return result;
}

BigInt inverseMod(const BigInt& a, const BigInt& modulus) {
    Magnitude m;
    if (!operand::readModulus(modulus, m)) {
        return BigInt();
    }
    Magnitude r;
    residue(a, m, r);
    Magnitude inverse;
    if (!invert(r, m, inverse)) {
        detail::throwPrototype<std::domain_error, operand::NO_INVERSE>();
    }
    return stored(false, inverse.limbs, inverse.used, detail::RESIDUE_OUT_OF_RANGE);
}

} // namespace bigint
