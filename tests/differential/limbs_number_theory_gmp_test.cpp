// The limb kernels under gcd and powMod against GMP, on random limbs of both widths with runs
// of zero and all-one limbs: the multiply-subtract, the squaring, bit windows, and
// Montgomery's reduction with its inverse, the squaring's last pass and the reduction's rows
// in every form the build has.
#include <bigint/detail/limbs.h>
#include <support/limbs.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <type_traits>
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

/// An odd modulus of n limbs whose top limb is not zero, all ones a third of the time (where
/// every row's carries run furthest).
template <class L> std::vector<L> randomModulus(std::mt19937_64& engine, std::uint32_t n) {
    std::vector<L> m =
        engine() % 3 == 0 ? std::vector<L>(n, static_cast<L>(~L{0})) : randomLimbs<L>(engine, n);
    m[0] |= 1;
    m[n - 1] = m[n - 1] != 0 ? m[n - 1] : 1;
    return m;
}

/// The rows of Montgomery's reduction in every form this build has (the portable loop, the one
/// chosen; on x86-64 with mulx, adcx and adox the loop over any length and the rows of 16
/// limbs unrolled) against GMP and so against each other: t[n..2n) + carry 2^Nn must be
/// (t + q m) / 2^Nn with q = -t m^-1 mod 2^Nn, the one multiple that clears the low half, for
/// every length up to 40 limbs, t below m 2^Nn and up to all ones, the largest t the rows take.
template <class L> void checkMontgomeryRows(std::uint64_t seed) {
    using Rows = L (*)(L*, const L*, std::uint32_t, L);
    struct Form {
        const char* name;
        Rows rows;
        std::uint32_t shortest;
        std::uint32_t only; // the one length the form takes, or 0 for any
    };
    std::vector<Form> forms = {{"portable", limbs::montgomeryRowsPortable<L>, 1, 0},
                               {"chosen", limbs::montgomeryRows<L>, 1, 0}};
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (x86_64::hasMulxAdx()) {
            forms.push_back({"mulx", x86_64::montgomeryRowsMulx, 2, 0});
            forms.push_back({"mulx, 16 limbs",
                             [](L* t, const L* m, std::uint32_t, L inverse) {
                                 return x86_64::montgomeryRows16Mulx(t, m, inverse);
                             },
                             16, 16});
        }
    }
#endif
    std::mt19937_64 engine(seed);
    for (int round = 0; round < 60; ++round) {
        for (std::uint32_t n = 1; n <= 40; ++n) {
            const std::vector<L> m = randomModulus<L>(engine, n);
            const mpz_class vm = valueOf(m);
            const L inverse = limbs::negativeInverseLimb(m[0]);
            const mpz_class r = power<L>(n);
            const mpz_class vt = round % 4 == 0
                                     ? mpz_class(vm * r - 1)
                                     : mpz_class(valueOf(randomLimbs<L>(engine, 2 * n)) % (vm * r));
            mpz_class mInverse;
            mpz_invert(mInverse.get_mpz_t(), vm.get_mpz_t(), r.get_mpz_t());
            const mpz_class q = (r - vt % r) * mInverse % r;
            const mpz_class expected = (vt + q * vm) / r;
            std::vector<L> t0(2 * n);
            mpz_export(t0.data(), nullptr, -1, sizeof(L), 0, 0, vt.get_mpz_t());
            for (const Form& form : forms) {
                if (n < form.shortest || (form.only != 0 && n != form.only)) {
                    continue;
                }
                std::vector<L> t(t0);
                const L carry = form.rows(t.data(), m.data(), n, inverse);
                EXPECT_EQ(valueOf(t.data() + n, n) + mpz_class(carry) * r, expected)
                    << form.name << ", " << n << " limbs";
            }
        }
    }
}

TEST(LimbsNumberTheory, MontgomeryRowsOnWordLimbs) {
    checkMontgomeryRows<std::uint32_t>(13);
}

TEST(LimbsNumberTheory, MontgomeryRowsOnLongLimbs) {
    checkMontgomeryRows<word::Limb>(14);
}

/// The squaring's last pass, 2 out + the squares a[i]^2 at limb 2i, in every form the build has,
/// on the sum of the products a[i] a[j], i < j, that the pass is given, for every length up to
/// 40 limbs: the sum must be a^2.
template <class L> void checkDoubledSquares(std::uint64_t seed) {
    using Pass = void (*)(const L*, std::uint32_t, L*);
    struct Form {
        const char* name;
        Pass pass;
    };
    std::vector<Form> forms = {{"portable", limbs::addDoubledSquaresPortable<L>},
                               {"chosen", limbs::addDoubledSquares<L>}};
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        if (x86_64::hasMulxAdx()) {
            forms.push_back({"mulx", x86_64::addDoubledSquaresMulx});
        }
    }
#endif
    std::mt19937_64 engine(seed);
    for (int round = 0; round < 100; ++round) {
        for (std::uint32_t n = 1; n <= 40; ++n) {
            const std::vector<L> a = round % 4 == 0 ? std::vector<L>(n, static_cast<L>(~L{0}))
                                                    : randomLimbs<L>(engine, n);
            const mpz_class va = valueOf(a);
            mpz_class squares = 0;
            for (std::uint32_t i = n; i-- > 0;) {
                squares = squares * power<L>(2) + mpz_class(valueOf(&a[i], 1) * valueOf(&a[i], 1));
            }
            const mpz_class products = (va * va - squares) / 2;
            std::vector<L> start(2 * n);
            mpz_export(start.data(), nullptr, -1, sizeof(L), 0, 0, products.get_mpz_t());
            for (const Form& form : forms) {
                std::vector<L> out(start);
                form.pass(a.data(), n, out.data());
                EXPECT_EQ(valueOf(out), va * va) << form.name << ", " << n << " limbs";
            }
        }
    }
}

TEST(LimbsNumberTheory, DoubledSquaresOnWordLimbs) {
    checkDoubledSquares<std::uint32_t>(15);
}

TEST(LimbsNumberTheory, DoubledSquaresOnLongLimbs) {
    checkDoubledSquares<word::Limb>(16);
}

} // namespace
} // namespace bigint::testing
