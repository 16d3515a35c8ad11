// mulMod, mulDiv and bitWidth on the magnitudes of their operands, in limbs (limbs.h).
//
// The product of two magnitudes below 2^1024 has up to 2 MAGNITUDE_LIMBS limbs; Knuth's
// division (limbs::divideKnuth) takes it as it stands and leaves the remainder in place, so
// mulMod and mulDiv are one schoolbook product and one long division each. The signs are
// sorted out around them: mulMod turns a negative product's remainder r into |m| - r, and
// mulDiv gives the quotient of magnitudes the sign of the product over the divisor, which is
// truncation toward zero.
#include <bigint/modular.h>

#include "detail/limbs.h"
#include "detail/magnitudes.h"
#include "detail/operand.h"
#include "detail/raise.h"

#include <algorithm>
#include <cstdint>

namespace bigint {
namespace {

using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::trimmed;
using word::Limb;

using operand::PRODUCT_LIMBS;

/// The product of two operands' magnitudes, and whether the product of the values is negative.
struct Product {
    Limb limbs[PRODUCT_LIMBS];
    std::uint32_t used; // trimmed: 0 for a zero product
    bool negative;
};

void multiplyMagnitudes(const BigInt& a, const BigInt& b, Product& product) noexcept {
    Magnitude x;
    Magnitude y;
    const bool aNegative = operand::readMagnitudeLimbs(a, x);
    const bool bNegative = operand::readMagnitudeLimbs(b, y);
    product.negative = aNegative != bNegative;
    if (x.used == 0 || y.used == 0) {
        product.used = 0;
        return;
    }
    limbs::multiplySchoolbook(x.limbs, x.used, y.limbs, y.used, product.limbs);
    product.used = trimmed(product.limbs, x.used + y.used);
}

} // namespace

BigInt mulMod(const BigInt& a, const BigInt& b, const BigInt& modulus) {
    Magnitude m;
    if (!operand::readModulus(modulus, m)) {
        return BigInt();
    }
    Product p;
    multiplyMagnitudes(a, b, p);
    BigInt result;
    if (p.used < m.used) {
        // Already below |m|, unless negative: then |m| - |p|, with |p| widened to m's limbs.
        if (p.negative && p.used != 0) {
            std::fill(p.limbs + p.used, p.limbs + m.used, Limb{0});
            limbs::subtractLimbs(m.limbs, p.limbs, m.used, p.limbs);
            p.used = m.used;
        }
        operand::storeMagnitude(false, p.limbs, p.used, result, detail::MUL_MOD_OUT_OF_RANGE);
        return result;
    }
    Limb quotient[PRODUCT_LIMBS];
    limbs::divideKnuth(p.limbs, p.used, m.limbs, m.used, quotient);
    if (p.negative && trimmed(p.limbs, m.used) != 0) {
        limbs::subtractLimbs(m.limbs, p.limbs, m.used, p.limbs);
    }
    operand::storeMagnitude(false, p.limbs, m.used, result, detail::MUL_MOD_OUT_OF_RANGE);
    return result;
}

BigInt mulDiv(const BigInt& a, const BigInt& b, const BigInt& divisor) {
    Magnitude c;
    const bool cNegative = operand::readMagnitude(divisor, c);
    if (c.used == 0) {
        raiseDivisionByZero();
        return BigInt();
    }
    Product p;
    multiplyMagnitudes(a, b, p);
    if (p.used < c.used) {
        return BigInt(); // |a b| < |c|
    }
    Limb quotient[PRODUCT_LIMBS];
    limbs::divideKnuth(p.limbs, p.used, c.limbs, c.used, quotient);
    BigInt result;
    operand::storeMagnitude(p.negative != cNegative, quotient, p.used - c.used + 1, result,
                            detail::MUL_DIV_OUT_OF_RANGE);
    return result;
}

std::uint32_t bitWidth(const BigInt& value) noexcept {
    Magnitude m;
    operand::readMagnitudeLimbs(value, m);
    return limbs::bitLengthLimbs(m.limbs, m.used);
}

} // namespace bigint
