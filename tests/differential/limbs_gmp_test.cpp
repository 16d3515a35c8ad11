// The limb kernels shared by both layers against GMP, on random limbs of both widths with runs
// of zero and all-one limbs, where carries and borrows travel furthest.
#include <bigint/detail/limbs.h>
#include <support/limbs.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace bigint::testing {
namespace {

template <class L> void checkKernels(std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    constexpr int BITS = 8 * sizeof(L);
    for (int round = 0; round < 3000; ++round) {
        const std::uint32_t n = 1 + static_cast<std::uint32_t>(engine() % 17);
        const std::uint32_t m = 1 + static_cast<std::uint32_t>(engine() % 17);
        const auto a = randomLimbs<L>(engine, n);
        const auto b = randomLimbs<L>(engine, n);
        const auto c = randomLimbs<L>(engine, m);
        const mpz_class va = valueOf(a);
        const mpz_class vb = valueOf(b);
        const mpz_class vc = valueOf(c);
        const L carryIn = static_cast<L>(engine() % 2);

        std::vector<L> out(n);
        const L carry = limbs::addLimbs(a.data(), b.data(), n, out.data(), carryIn);
        EXPECT_EQ(valueOf(out) + carry * power<L>(n), va + vb + carryIn);

        const L borrow = limbs::subtractLimbs(a.data(), b.data(), n, out.data(), carryIn);
        EXPECT_EQ(valueOf(out) - borrow * power<L>(n), va - vb - carryIn);

        std::vector<L> product(n + m);
        limbs::multiplySchoolbook(a.data(), n, c.data(), m, product.data());
        EXPECT_EQ(valueOf(product), va * vc);

        const int shift = static_cast<int>(engine() % BITS);
        std::vector<L> shifted(a);
        const L out1 = limbs::shiftLeftLimbs(shifted.data(), n, shift, shifted.data());
        mpz_class expected = va << shift;
        EXPECT_EQ(valueOf(shifted) + mpz_class(out1) * power<L>(n), expected);
        shifted = a;
        const L out2 = limbs::shiftRightLimbs(shifted.data(), n, shift, shifted.data());
        EXPECT_EQ(valueOf(shifted), va >> shift);
        mpz_class low = va - ((va >> shift) << shift); // the bits dropped
        mpz_class fromDropped = mpz_class(out2);
        fromDropped >>= BITS - shift;
        EXPECT_EQ(shift == 0 ? mpz_class(0) : fromDropped, low);

        const int order = limbs::compareLimbs(a.data(), b.data(), n);
        EXPECT_EQ(order, cmp(va, vb) < 0 ? -1 : cmp(va, vb) > 0 ? 1 : 0);
    }
}

/// Karatsuba's product against GMP at every depth of its recursion: with the smallest base case
/// (four limbs) each split is taken down to factors of three limbs, with the library's it ends
/// where the schoolbook pass takes over, over factors of equal, unequal and very unequal lengths (a
/// zero high part of the shorter one) up to the longest it is given.
template <class L> void checkKaratsuba(std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    for (int round = 0; round < 4000; ++round) {
        const auto n = 1 + static_cast<std::uint32_t>(engine() % limbs::KARATSUBA_MAX_LIMBS);
        const auto m = 1 + static_cast<std::uint32_t>(engine() % limbs::KARATSUBA_MAX_LIMBS);
        const auto a = randomLimbs<L>(engine, n);
        const auto b = randomLimbs<L>(engine, m);
        const mpz_class expected = valueOf(a) * valueOf(b);
        std::vector<L> deepest(n + m + 1, 0x5A);
        limbs::multiplyKaratsubaLimbs<4>(a.data(), n, b.data(), m, deepest.data());
        EXPECT_EQ(deepest.back(), L{0x5A}) << "wrote past n + m limbs";
        deepest.pop_back();
        EXPECT_EQ(valueOf(deepest), expected) << n << " x " << m << " limbs, base case 4";
        std::vector<L> product(n + m);
        limbs::multiplyKaratsubaLimbs(a.data(), n, b.data(), m, product.data());
        EXPECT_EQ(valueOf(product), expected) << n << " x " << m << " limbs";
    }
}

TEST(Limbs, KaratsubaOnWordLimbs) {
    checkKaratsuba<std::uint32_t>(3);
}

TEST(Limbs, KaratsubaOnLongLimbs) {
    checkKaratsuba<word::Limb>(4);
}

TEST(Limbs, KernelsOnWordLimbs) {
    checkKernels<std::uint32_t>(1);
}

TEST(Limbs, KernelsOnLongLimbs) {
    checkKernels<word::Limb>(2);
}

} // namespace
} // namespace bigint::testing
