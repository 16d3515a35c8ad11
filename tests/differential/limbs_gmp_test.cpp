// The limb kernels shared by both layers against GMP, on random limbs of both widths with runs
// of zero and all-one limbs, where carries and borrows travel furthest.
#include <bigint/detail/limbs.h>
#include <support/limbs.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <type_traits>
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

/// The products by columns, for every pair of lengths they are unrolled for (through
/// multiplyBaseCase, which picks them), and one Karatsuba split of two halves of S limbs for
/// every S they serve, against GMP: random limbs with runs of zero and all-one limbs, and
/// factors of all ones, whose sums of halves both carry.
template <class L, std::uint32_t S> void checkOneSplit(std::mt19937_64& engine) {
    constexpr L GUARD = 0x5A;
    const bool allOnes = engine() % 4 == 0;
    auto factor = [&] {
        return allOnes ? std::vector<L>(2 * S, static_cast<L>(~L{0}))
                       : randomLimbs<L>(engine, 2 * S);
    };
    const auto x = factor();
    const auto y = factor();
    std::vector<L> product(4 * S + 1, GUARD);
    std::vector<L> lo(2 * S);
    limbs::multiplyKaratsubaOnce<S>(x.data(), y.data(), product.data(), lo.data());
    EXPECT_EQ(product.back(), GUARD) << "wrote past 4S limbs";
    EXPECT_EQ(valueOf(product.data(), 4 * S), valueOf(x) * valueOf(y)) << "S = " << S;
    EXPECT_EQ(valueOf(lo), valueOf(x.data(), S) * valueOf(y.data(), S)) << "S = " << S;
}

/// The kernels of fixed length against GMP: the products by columns in their portable form,
/// which the assembly replaces on x86-64's 64-bit limbs (the form chosen is checked below), for
/// every pair of lengths; the sums and differences of fixed length, in the form chosen, up to
/// the longest that one split takes, with a carry in.
template <class L> void checkPortableFixedForms(std::mt19937_64& engine) {
    constexpr std::uint32_t M = limbs::COLUMNS_MAX_LIMBS;
    limbs::unrolled<M * M>([&](auto pair) {
        constexpr std::uint32_t NA = pair / M + 1;
        constexpr std::uint32_t NB = pair % M + 1;
        const auto a = randomLimbs<L>(engine, NA);
        const auto b = randomLimbs<L>(engine, NB);
        std::vector<L> product(NA + NB);
        limbs::multiplyColumnsPortable<NA, NB>(a.data(), b.data(), product.data());
        EXPECT_EQ(valueOf(product), valueOf(a) * valueOf(b)) << NA << " x " << NB << " portable";
    });
    limbs::unrolled<2 * M>([&](auto index) {
        constexpr std::uint32_t N = index + 1;
        const auto a = randomLimbs<L>(engine, N);
        const auto b = randomLimbs<L>(engine, N);
        const L carryIn = static_cast<L>(engine() % 2);
        std::vector<L> out(N);
        const L carry = limbs::addFixedLimbs<N>(a.data(), b.data(), out.data(), carryIn);
        EXPECT_EQ(valueOf(out) + carry * power<L>(N), valueOf(a) + valueOf(b) + carryIn) << N;
        const L borrow = limbs::subtractFixedLimbs<N>(a.data(), b.data(), out.data(), carryIn);
        EXPECT_EQ(valueOf(out) - borrow * power<L>(N), valueOf(a) - valueOf(b) - carryIn) << N;
    });
}

template <class L> void checkColumns(std::uint64_t seed) {
    constexpr L GUARD = 0x5A;
    std::mt19937_64 engine(seed);
    for (int round = 0; round < 200; ++round) {
        checkPortableFixedForms<L>(engine);
        for (std::uint32_t na = 1; na <= limbs::COLUMNS_MAX_LIMBS; ++na) {
            for (std::uint32_t nb = 1; nb <= limbs::COLUMNS_MAX_LIMBS; ++nb) {
                const bool allOnes = round % 8 == 0;
                const auto a = allOnes ? std::vector<L>(na, static_cast<L>(~L{0}))
                                       : randomLimbs<L>(engine, na);
                const auto b = allOnes ? std::vector<L>(nb, static_cast<L>(~L{0}))
                                       : randomLimbs<L>(engine, nb);
                std::vector<L> product(na + nb + 1, GUARD);
                limbs::multiplyBaseCase(a.data(), na, b.data(), nb, product.data());
                EXPECT_EQ(product.back(), GUARD) << "wrote past na + nb limbs";
                EXPECT_EQ(valueOf(product.data(), na + nb), valueOf(a) * valueOf(b))
                    << na << " x " << nb << " limbs";
            }
        }
        checkOneSplit<L, 1>(engine);
        checkOneSplit<L, 2>(engine);
        checkOneSplit<L, 3>(engine);
        checkOneSplit<L, 4>(engine);
        checkOneSplit<L, 5>(engine);
    }
}

// The same kernels in constant evaluation: (2^2NS - 1)^2 = 2^4NS - 2^(2NS+1) + 1, whose limbs
// are one, zeros, one less than all ones and all ones.
template <class L> constexpr bool squaresAllOnesAtCompileTime() {
    constexpr std::uint32_t S = 2;
    L x[2 * S];
    for (L& limb : x) {
        limb = static_cast<L>(~L{0});
    }
    L product[4 * S];
    L lo[2 * S];
    limbs::multiplyKaratsubaOnce<S>(x, x, product, lo);
    bool right = product[0] == 1 && lo[0] == 1 && lo[S] == static_cast<L>(~L{0} - 1);
    for (std::uint32_t i = 1; i < 4 * S; ++i) {
        const L expected = i < 2 * S ? 0 : i == 2 * S ? static_cast<L>(~L{0} - 1) : ~L{0};
        right = right && product[i] == expected;
    }
    return right;
}
static_assert(squaresAllOnesAtCompileTime<std::uint32_t>());
static_assert(squaresAllOnesAtCompileTime<word::Limb>());

/// The rows of multiply-accumulate and multiply-subtract in every form this build has (the
/// portable loop; on x86-64 mul/adc and, where the processor runs them, mulx/adcx/adox) against
/// GMP and so against each other, over every length up to 40 limbs, so that the assembly's
/// single limbs and its rounds of four meet each count, and factors and rows of all ones, where
/// both carry chains run furthest.
template <class L> void checkRows(std::uint64_t seed) {
    using Row = L (*)(const L*, std::uint32_t, L, L*);
    struct Form {
        const char* name;
        Row accumulate;
        Row subtract;
    };
    std::vector<Form> forms = {
        {"portable", limbs::multiplyAccumulateLimbPortable<L>,
         limbs::multiplySubtractLimbPortable<L>},
        {"chosen", limbs::multiplyAccumulateLimb<L>, limbs::multiplySubtractLimb<L>}};
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        forms.push_back({"mul", x86_64::multiplyAccumulateMul, x86_64::multiplySubtractMul});
        if (x86_64::hasMulxAdx()) {
            forms.push_back({"mulx", x86_64::multiplyAccumulateMulx, x86_64::multiplySubtractMulx});
        }
    }
#endif
    std::mt19937_64 engine(seed);
    for (int round = 0; round < 400; ++round) {
        for (std::uint32_t n = 0; n <= 40; ++n) {
            const auto a = randomLimbs<L>(engine, n);
            const auto b = randomLimbs<L>(engine, n + 1); // one limb past the row, to stay
            const auto factor = static_cast<L>(engine() % 3 == 0 ? ~L{0} : engine());
            const mpz_class va = valueOf(a);
            const mpz_class vb = valueOf(b.data(), n);
            for (const Form& form : forms) {
                std::vector<L> out(b);
                const L high = form.accumulate(a.data(), n, factor, out.data());
                EXPECT_EQ(valueOf(out.data(), n) + mpz_class(high) * power<L>(n), vb + va * factor)
                    << form.name << " accumulate, " << n << " limbs";
                EXPECT_EQ(out[n], b[n]) << form.name << " wrote past the row";
                out = b;
                const L taken = form.subtract(a.data(), n, factor, out.data());
                EXPECT_EQ(valueOf(out.data(), n) - mpz_class(taken) * power<L>(n), vb - va * factor)
                    << form.name << " subtract, " << n << " limbs";
                EXPECT_EQ(out[n], b[n]) << form.name << " wrote past the row";
            }
        }
    }
}

TEST(Limbs, RowsOnWordLimbs) {
    checkRows<std::uint32_t>(5);
}

TEST(Limbs, RowsOnLongLimbs) {
    checkRows<word::Limb>(6);
}

/// The passes of two rows, out + a (b0 + b1 2^N) + carry and a (b0 + b1 2^N), in every form this
/// build has (the portable loops; on x86-64 mul/adc and, where the processor runs it, mulx) against
/// GMP, over every length up to 40 limbs, odd and even, with factors and rows of all ones, where
/// the two carried limbs run fullest.
template <class L> void checkTwoRows(std::uint64_t seed) {
    struct Form {
        const char* name;
        L (*accumulate)(const L*, std::uint32_t, L, L, L*, L);
        L (*multiply)(const L*, std::uint32_t, L, L, L*);
    };
    std::vector<Form> forms = {
        {"portable", limbs::multiplyAccumulateTwoLimbsPortable<L>,
         limbs::multiplyTwoLimbsPortable<L>},
        {"chosen", limbs::multiplyAccumulateTwoLimbs<L>, limbs::multiplyTwoLimbs<L>}};
#if defined(BIGINT_HAS_MULTIPLY_CHAIN_X86_64)
    if constexpr (std::is_same_v<L, std::uint64_t>) {
        forms.push_back(
            {"mul", x86_64::multiplyAccumulateTwoLimbsMul, x86_64::multiplyTwoLimbsMul});
        if (x86_64::hasMulxAdx()) {
            forms.push_back(
                {"mulx", x86_64::multiplyAccumulateTwoLimbsMulx, x86_64::multiplyTwoLimbsMulx});
        }
    }
#endif
    constexpr L ONES = static_cast<L>(~L{0});
    std::mt19937_64 engine(seed);
    for (int round = 0; round < 400; ++round) {
        for (std::uint32_t n = 1; n <= 40; ++n) {
            const auto a = randomLimbs<L>(engine, n);
            const auto b = randomLimbs<L>(engine, n + 2); // two limbs past the row, to stay
            const auto b0 = static_cast<L>(engine() % 3 == 0 ? ONES : engine());
            const auto b1 = static_cast<L>(engine() % 3 == 0 ? ONES : engine());
            const auto carry = static_cast<L>(engine() % 3 == 0 ? ONES : engine());
            const mpz_class factor = valueOf(std::vector<L>{b0, b1});
            const mpz_class va = valueOf(a);
            const mpz_class vb = valueOf(b.data(), n);
            for (const Form& form : forms) {
                std::vector<L> out(b);
                const L top = form.accumulate(a.data(), n, b0, b1, out.data(), carry);
                EXPECT_EQ(valueOf(out.data(), n + 1) + mpz_class(top) * power<L>(n + 1),
                          vb + va * factor + carry)
                    << form.name << " accumulate, " << n << " limbs";
                EXPECT_EQ(out[n + 1], b[n + 1]) << form.name << " wrote past the pass";
                out = b;
                const L high = form.multiply(a.data(), n, b0, b1, out.data());
                EXPECT_EQ(valueOf(out.data(), n + 1) + mpz_class(high) * power<L>(n + 1),
                          va * factor)
                    << form.name << " multiply, " << n << " limbs";
                EXPECT_EQ(out[n + 1], b[n + 1]) << form.name << " wrote past the pass";
            }
        }
    }
}

TEST(Limbs, TwoRowsOnWordLimbs) {
    checkTwoRows<std::uint32_t>(13);
}

TEST(Limbs, TwoRowsOnLongLimbs) {
    checkTwoRows<word::Limb>(14);
}

/// The schoolbook product against GMP for every pair of lengths up to 17 limbs (an odd and an
/// even count of rows, a longer and a shorter first factor), and with both factors one array, as
/// Montgomery's product of a number by itself passes them.
template <class L> void checkSchoolbook(std::uint64_t seed) {
    constexpr L GUARD = 0x5A;
    std::mt19937_64 engine(seed);
    for (int round = 0; round < 10; ++round) {
        for (std::uint32_t na = 1; na <= 17; ++na) {
            for (std::uint32_t nb = 1; nb <= 17; ++nb) {
                const auto a = randomLimbs<L>(engine, na);
                const auto b = randomLimbs<L>(engine, nb);
                std::vector<L> product(na + nb + 1, GUARD);
                limbs::multiplySchoolbook(a.data(), na, b.data(), nb, product.data());
                EXPECT_EQ(product.back(), GUARD) << "wrote past na + nb limbs";
                EXPECT_EQ(valueOf(product.data(), na + nb), valueOf(a) * valueOf(b))
                    << na << " x " << nb << " limbs";
                if (nb == na) {
                    std::vector<L> square(2 * na);
                    limbs::multiplySchoolbook(a.data(), na, a.data(), na, square.data());
                    EXPECT_EQ(valueOf(square), valueOf(a) * valueOf(a)) << na << " limbs squared";
                }
            }
        }
    }
}

TEST(Limbs, SchoolbookOnWordLimbs) {
    checkSchoolbook<std::uint32_t>(15);
}

TEST(Limbs, SchoolbookOnLongLimbs) {
    checkSchoolbook<word::Limb>(16);
}

/// The 3-by-2 quotient and remainder, by the reciprocal and by Knuth's test, against GMP: divisors
/// with only the top bit set, all ones and a zero low limb among random ones, dividends whose top
/// limbs are one below the divisor's, where both of its corrections are taken.
template <class L> void checkTwoLimbDivisor(std::uint64_t seed) {
    constexpr L TOP = static_cast<L>(L{1} << (8 * sizeof(L) - 1));
    constexpr L ONES = static_cast<L>(~L{0});
    std::mt19937_64 engine(seed);
    auto pick = [&engine](std::initializer_list<L> edges) {
        const auto k = engine() % (edges.size() + 2);
        return k < edges.size() ? *(edges.begin() + k) : static_cast<L>(engine());
    };
    for (int round = 0; round < 100000; ++round) {
        const L d1 = static_cast<L>(pick({TOP, ONES, TOP + 1}) | TOP);
        const L d0 = pick({0, 1, ONES});
        const std::vector<L> d = {d0, d1};
        const mpz_class vd = valueOf(d);
        // u2:u1 below d1:d0: random below it, or just below it.
        std::vector<L> top = randomLimbs<L>(engine, 2);
        mpz_class vtop = valueOf(top) % vd;
        if (engine() % 4 == 0) {
            vtop = vd - 1 - mpz_class(static_cast<unsigned long>(engine() % 3)) % vd;
        }
        std::vector<L> u(3, 0);
        std::size_t written = 0;
        mpz_export(u.data() + 1, &written, -1, sizeof(L), 0, 0, vtop.get_mpz_t());
        u[0] = pick({0, ONES});
        const limbs::TwoLimbDivisor<L> divisor(d1, d0);
        const mpz_class expected = valueOf(u) / vd;
        L r1 = 0;
        L r0 = 0;
        EXPECT_EQ(mpz_class(divisor.divide(u[2], u[1], u[0], r1, r0)), expected)
            << std::hex << u[2] << ':' << u[1] << ':' << u[0] << " / " << d1 << ':' << d0;
        EXPECT_EQ(valueOf(std::vector<L>{r0, r1}), valueOf(u) % vd)
            << std::hex << u[2] << ':' << u[1] << ':' << u[0] << " / " << d1 << ':' << d0;
        EXPECT_EQ(mpz_class(limbs::quotientByDivision(u[2], u[1], u[0], d1, d0)), expected)
            << std::hex << u[2] << ':' << u[1] << ':' << u[0] << " / " << d1 << ':' << d0;
    }
}

TEST(Limbs, TwoLimbDivisorOnWordLimbs) {
    checkTwoLimbDivisor<std::uint32_t>(7);
}

TEST(Limbs, TwoLimbDivisorOnLongLimbs) {
    checkTwoLimbDivisor<word::Limb>(8);
}

/// Knuth's division against GMP on both limb widths, on every divisor length from 1 to 17 limbs
/// and every dividend length from it to 33. Three kinds of dividend, each built on a divisor
/// shifted right from one whose top bit is set (and so through every normalising shift):
/// - random limbs with runs of zero and all-one limbs, sometimes beginning with the divisor's;
/// - a last step whose running remainder has the divisor's top two limbs, where the 3-by-2
///   division does not apply and the quotient limb is 2^N - 1;
/// - a last step whose 3-by-2 estimate q leaves a remainder of zero above the divisor's lower
///   limbs, which then take it below zero: the quotient limb is q - 1, by the add-back.
/// The last two are Qhigh d 2^N + W, whose steps above the last leave W as the remainder.
template <class L> void checkDivideKnuth(std::uint64_t seed) {
    constexpr int BITS = 8 * sizeof(L);
    constexpr L TOP = static_cast<L>(L{1} << (BITS - 1));
    constexpr L ONES = static_cast<L>(~L{0});
    enum Kind { RANDOM, EQUAL_TOP, ADD_BACK };
    std::mt19937_64 engine(seed);
    int built[3] = {};
    for (std::uint32_t n = 1; n <= 17; ++n) {
        for (std::uint32_t length = n; length <= 33; ++length) {
            for (int round = 0; round < 24; ++round) {
                const int shift = engine() % 3 == 0 ? 0 : static_cast<int>(engine() % BITS);
                std::vector<L> top = randomLimbs<L>(engine, n);
                top[n - 1] = engine() % 4 == 0 ? TOP : static_cast<L>(top[n - 1] | TOP);
                top[0] = static_cast<L>(top[0] >> shift << shift); // shifts back exactly
                const mpz_class normalised = valueOf(top);
                const mpz_class d = normalised >> shift;
                // The divisor's top two limbs, and the limbs below them.
                mpz_class topTwo = 0;
                mpz_class lower = 0;
                if (n >= 2) {
                    topTwo = normalised >> (BITS * (n - 2));
                    lower = normalised - (topTwo << (BITS * (n - 2)));
                }

                auto kind = static_cast<Kind>(round % 3);
                mpz_class u;
                mpz_class q;
                if (kind == EQUAL_TOP && lower != 0) {
                    mpz_class x = valueOf(randomLimbs<L>(engine, n)) % (lower << BITS);
                    u = (topTwo << (BITS * (n - 1))) + (x >> shift << shift);
                } else if (kind == ADD_BACK && lower != 0) {
                    q = mpz_class(static_cast<unsigned long>(engine() | 1)) % power<L>(1);
                    u = (q * topTwo) << (BITS * (n - 2));
                    if (length == n) { // no room above: a quotient below 2^(shift + 1)
                        q >>= BITS - shift - 1;
                        u = (q * topTwo) << (BITS * (n - 2));
                    }
                } else {
                    kind = RANDOM;
                }
                if (kind != RANDOM && length > n) { // Qhigh d 2^N + W, which must fit
                    mpz_class qHigh = valueOf(randomLimbs<L>(engine, length - n));
                    qHigh >>= BITS - shift;
                    u += (qHigh * normalised) << BITS;
                }
                if (kind != RANDOM && (u == 0 || u >= power<L>(length) << shift)) {
                    kind = RANDOM;
                }
                std::vector<L> dividend(length + 1, 0x5A); // the room divideKnuth needs
                if (kind == RANDOM) {
                    const auto limbs = randomLimbs<L>(engine, length);
                    std::copy(limbs.begin(), limbs.end(), dividend.begin());
                    if (engine() % 4 == 0) { // beginning with the divisor's limbs
                        std::vector<L> below(n);
                        mpz_export(below.data(), nullptr, -1, sizeof(L), 0, 0, d.get_mpz_t());
                        std::copy(below.begin(), below.end(), dividend.begin() + (length - n));
                    }
                    u = valueOf(dividend.data(), length);
                } else {
                    std::fill(dividend.begin(), dividend.end() - 1, L{0});
                    const mpz_class shifted = u >> shift;
                    mpz_export(dividend.data(), nullptr, -1, sizeof(L), 0, 0, shifted.get_mpz_t());
                    u = shifted;
                }
                ++built[kind];
                std::vector<L> divisor(n, 0);
                mpz_export(divisor.data(), nullptr, -1, sizeof(L), 0, 0, d.get_mpz_t());
                ASSERT_NE(divisor[n - 1], 0U);

                std::vector<L> quotient(length - n + 1);
                limbs::divideKnuth(dividend.data(), length, divisor.data(), n, quotient.data());
                const mpz_class expected = u / d;
                EXPECT_EQ(valueOf(quotient), expected) << length << " / " << n << " limbs";
                EXPECT_EQ(valueOf(dividend.data(), n), u % d) << length << " / " << n << " limbs";
                // The fixtures are the cases they are meant to be.
                const mpz_class lastLimb = expected % power<L>(1);
                if (kind == EQUAL_TOP) {
                    EXPECT_EQ(lastLimb, mpz_class(ONES)) << length << " / " << n << " limbs";
                } else if (kind == ADD_BACK) {
                    EXPECT_EQ(lastLimb, (q - 1 + power<L>(1)) % power<L>(1))
                        << length << " / " << n << " limbs";
                }
            }
        }
    }
    EXPECT_GT(built[EQUAL_TOP], 1000);
    EXPECT_GT(built[ADD_BACK], 1000);
}

TEST(Limbs, DivideKnuthOnWordLimbs) {
    checkDivideKnuth<std::uint32_t>(9);
}

TEST(Limbs, DivideKnuthOnLongLimbs) {
    checkDivideKnuth<word::Limb>(10);
}

TEST(Limbs, KaratsubaOnWordLimbs) {
    checkKaratsuba<std::uint32_t>(3);
}

TEST(Limbs, KaratsubaOnLongLimbs) {
    checkKaratsuba<word::Limb>(4);
}

TEST(Limbs, ColumnsAndOneSplitOnWordLimbs) {
    checkColumns<std::uint32_t>(17);
}

TEST(Limbs, ColumnsAndOneSplitOnLongLimbs) {
    checkColumns<word::Limb>(18);
}

TEST(Limbs, KernelsOnWordLimbs) {
    checkKernels<std::uint32_t>(1);
}

TEST(Limbs, KernelsOnLongLimbs) {
    checkKernels<word::Limb>(2);
}

} // namespace
} // namespace bigint::testing
