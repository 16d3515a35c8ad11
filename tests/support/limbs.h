// Raw limb arrays for the kernel tests: random limbs with runs of zero and all-one limbs, where
// carries and borrows travel furthest, and their values as GMP's.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace bigint::testing {

/// The number limbs[0..n), least significant first.
template <class L> mpz_class valueOf(const L* limbs, std::size_t n) {
    mpz_class value;
    mpz_import(value.get_mpz_t(), n, -1, sizeof(L), 0, 0, limbs);
    return value;
}

template <class L> mpz_class valueOf(const std::vector<L>& limbs) {
    return valueOf(limbs.data(), limbs.size());
}

/// n limbs, each zero, all ones or random, a quarter, a quarter and half of the time.
template <class L> std::vector<L> randomLimbs(std::mt19937_64& engine, std::uint32_t n) {
    std::vector<L> limbs(n);
    for (L& limb : limbs) {
        switch (engine() % 4) {
        case 0:
            limb = 0;
            break;
        case 1:
            limb = static_cast<L>(~L{0});
            break;
        default:
            limb = static_cast<L>(engine());
        }
    }
    return limbs;
}

/// 2^(N limbs), N the limb's width.
template <class L> mpz_class power(std::uint32_t limbs) {
    mpz_class value = 1;
    value <<= 8 * sizeof(L) * limbs;
    return value;
}

} // namespace bigint::testing
