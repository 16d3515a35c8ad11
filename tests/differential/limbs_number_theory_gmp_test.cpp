// The limb kernels under gcd and powMod against GMP, on random limbs of both widths with runs
// of zero and all-one limbs: the multiply-subtract, the squaring, bit windows, and
// Montgomery's reduction with its inverse.
#include <bigint/detail/limbs.h>
#include <support/limbs.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace bigint::testing {
namespace {

/// A 64-bit number as GMP's (its C++ class takes no long long, which is 64 bits on 32-bit x86).
mpz_class valueOf64(std::uint64_t value) {
    return valueOf(&value, 1);
}

template <class L> void checkKernels(std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    constexpr std::uint32_t BITS = 8 * sizeof(L);
    for (int round = 0; round < 3000; ++round) {
        const std::uint32_t n = 1 + static_cast<std::uint32_t>(engine() % 17);
        const auto a = randomLimbs<L>(engine, n);
        const auto b = randomLimbs<L>(engine, n);
        const mpz_class va = valueOf(a);
        const mpz_class vb = valueOf(b);
        const auto factor = static_cast<L>(engine() % 3 == 0 ? ~L{0} : engine());

        // b - a * factor = out - taken * 2^Nn
        std::vector<L> out(b);
        const L taken = limbs::multiplySubtractLimb(a.data(), n, factor, out.data());
        EXPECT_EQ(valueOf(out) - mpz_class(taken) * power<L>(n), vb - va * factor);

        std::vector<L> square(2 * n);
        limbs::squareLimbs(a.data(), n, square.data());
        EXPECT_EQ(valueOf(square), va * va);

        // The top limb of b made non-zero for the bit length.
        std::vector<L> top(b);
        top[n - 1] |= static_cast<L>(L{1} << (engine() % BITS));
        EXPECT_EQ(limbs::bitLengthLimbs(top.data(), n),
                  mpz_sizeinbase(valueOf(top).get_mpz_t(), 2));
        const auto bit = static_cast<std::uint32_t>(engine() % (BITS * n + 8));
        mpz_class window = va >> bit;
        window &= power<std::uint64_t>(1) - 1;
        EXPECT_EQ(valueOf64(limbs::bitsFrom(a.data(), n, bit)), window) << bit;

        // An odd modulus m whose top limb is not zero and t below m 2^Nn.
        std::vector<L> m(b);
        m[0] |= 1;
        m[n - 1] = m[n - 1] != 0 ? m[n - 1] : 1;
        const mpz_class vm = valueOf(m);
        const L inverse = limbs::negativeInverseLimb(m[0]);
        EXPECT_EQ(static_cast<L>(inverse * m[0]), static_cast<L>(~L{0})); // -1 modulo 2^N
        mpz_class vt = (valueOf(randomLimbs<L>(engine, 2 * n)) % (vm * power<L>(n)));
        if (round % 3 == 0) {
            // Zero limbs at the bottom: steps whose factor is zero and carries nothing.
            const auto zeros = static_cast<std::uint32_t>(engine() % (n + 1));
            vt -= vt % power<L>(zeros);
        }
        std::vector<L> t(2 * n);
        std::size_t written = 0;
        mpz_export(t.data(), &written, -1, sizeof(L), 0, 0, vt.get_mpz_t());
        std::vector<L> reduced(n);
        limbs::montgomeryReduce(t.data(), m.data(), n, inverse, reduced.data());
        // reduced 2^Nn = t modulo m, and reduced < m
        const mpz_class vr = valueOf(reduced);
        EXPECT_LT(vr, vm);
        EXPECT_EQ(mpz_class((vr * power<L>(n) - vt) % vm), 0);
    }
}

TEST(LimbsNumberTheory, KernelsOnWordLimbs) {
    checkKernels<std::uint32_t>(11);
}

TEST(LimbsNumberTheory, KernelsOnLongLimbs) {
    checkKernels<word::Limb>(12);
}

} // namespace
} // namespace bigint::testing
