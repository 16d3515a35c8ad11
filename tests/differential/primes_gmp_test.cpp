// isProbablePrime and nextPrime against a sieve below 2^18 and around 1031^2, where trial
// division stops deciding alone, and against GMP's mpz_probab_prime_p and mpz_nextprime up to
// the top of the range; and on the composites that fool simpler tests: strong pseudoprimes to
// base 2 and to many bases, Carmichael numbers (Chernick's, without small factors, up to 300
// bits), strong Lucas pseudoprimes, squares of Wieferich primes and composite Mersenne and
// Fermat numbers of up to 1021 bits, which pass the base-2 half of the test.
#include <support/gmp.h>
#include <support/value_operands.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

constexpr std::uint32_t SIEVE_LIMIT = 1U << 21;

std::vector<bool> sieve() {
    std::vector<bool> prime(SIEVE_LIMIT, true);
    prime[0] = prime[1] = false;
    for (std::uint32_t p = 2; p * p < SIEVE_LIMIT; ++p) {
        if (prime[p]) {
            for (std::uint32_t q = p * p; q < SIEVE_LIMIT; q += p) {
                prime[q] = false;
            }
        }
    }
    return prime;
}

/// isProbablePrime(n) and nextPrime(n) for every n in [first, last), against the sieve.
void checkAgainstSieve(const std::vector<bool>& prime, std::uint32_t first, std::uint32_t last) {
    std::uint32_t next = first; // the least prime above n, once n reaches it
    for (std::uint32_t n = first; n < last; ++n) {
        ASSERT_EQ(isProbablePrime(n), prime[n]) << n;
        if (next <= n) {
            next = n + 1;
            while (!prime[next]) {
                ++next;
            }
        }
        ASSERT_EQ(nextPrime(n), next) << n;
    }
}

bool gmpIsPrime(const mpz_class& n) {
    return n >= 2 && mpz_probab_prime_p(n.get_mpz_t(), 30) != 0;
}

// Below 2^18, and around 1031^2, where trial division stops deciding alone.
TEST(PrimesGmp, EveryNumberBelowTwoToThe18AndAroundTheTrialLimitAgainstASieve) {
    const std::vector<bool> prime = sieve();
    for (std::int64_t n = -5; n < 0; ++n) {
        EXPECT_FALSE(isProbablePrime(n)) << n;
    }
    checkAgainstSieve(prime, 0, 1U << 18);
    checkAgainstSieve(prime, 1031 * 1031 - (1U << 16), 1031 * 1031 + (1U << 16));
    EXPECT_EQ(nextPrime(-1000), 2);
    EXPECT_EQ(nextPrime(BigInt::parse("-1" + std::string(300, '0'))), 2);
}

TEST(PrimesGmp, KnownPseudoprimesAreComposite) {
    const std::vector<std::string> composites = {
        // strong pseudoprimes to base 2
        "2047", "3277", "4033", "4681", "8321", "15841", "29341", "42799", "49141", "52633",
        "65281", "74665", "80581", "85489", "88357", "90751",
        // Carmichael numbers
        "561", "1105", "1729", "2465", "2821", "6601", "8911", "10585", "41041", "46657", "62745",
        "63973", "75361", "101101", "115921", "126217", "162401", "172081", "188461", "252601",
        "278545", "294409", "314821", "334153", "340561", "399001", "410041", "449065", "488881",
        "512461", "9746347772161", "1436697831295441", "60977817398996785",
        // strong Lucas pseudoprimes with Selfridge's parameters
        "5459", "5777", "10877", "16109", "18971", "22499", "24569", "25199", "40309", "58519",
        "75077", "97439", "100127", "113573", "115639", "130139", "155819", "158399", "161027",
        "162133", "176399", "176471", "189419", "192509", "197801", "224369", "230691", "231703",
        "243629", "253259", "268349", "288919", "313499", "324899",
        // strong pseudoprimes to every prime base up to 7, 11, 13, 17, 23, 37 and 41
        "3215031751", "2152302898747", "3474749660383", "341550071728321", "3825123056546413051",
        "318665857834031151167461", "3317044064679887385961981",
        // squares of the Wieferich primes 1093 and 3511, strong pseudoprimes to base 2
        "1194649", "12327121",
        // the largest 64-bit numbers, composite, and 2^64 + 1
        "18446744073709551615", "18446744073709551613", "18446744073709551617"};
    for (const std::string& text : composites) {
        const mpz_class n(text);
        ASSERT_FALSE(gmpIsPrime(n)) << text << " is not composite: a mistake in the table";
        EXPECT_FALSE(isProbablePrime(BigInt::parse(text))) << text;
    }
    EXPECT_TRUE(isProbablePrime(BigInt::parse("18446744073709551557"))); // the largest below 2^64
}

/// Chernick's (6k + 1)(12k + 1)(18k + 1), a Carmichael number when its three factors are
/// prime, so a pseudoprime to base 2 that no trial division finds once 6k + 1 > 1021: the
/// first few above k = 2^20, 2^40 and 2^100, of about 65, 125 and 300 bits.
TEST(PrimesGmp, CarmichaelNumbersWithoutSmallFactors) {
    for (const unsigned kBits : {20U, 40U, 100U}) {
        int found = 0;
        for (mpz_class k = twoTo(kBits); found < 4; ++k) {
            const mpz_class p = 6 * k + 1, q = 12 * k + 1, r = 18 * k + 1;
            if (!gmpIsPrime(p) || !gmpIsPrime(q) || !gmpIsPrime(r)) {
                continue;
            }
            const mpz_class n = p * q * r;
            mpz_class fermat;
            mpz_powm(fermat.get_mpz_t(), mpz_class(2).get_mpz_t(), mpz_class(n - 1).get_mpz_t(),
                     n.get_mpz_t());
            ASSERT_EQ(fermat, 1) << n.get_str() << " is not a pseudoprime to base 2";
            EXPECT_FALSE(isProbablePrime(fromMpz(n))) << n.get_str();
            ++found;
        }
    }
}

/// 2^p - 1 for a prime p is a strong pseudoprime to base 2 when it is composite: 2^p = 1, and
/// (n - 1) / 2 = 2^(p-1) - 1 is a multiple of p. 2^(2^k) + 1 passes base 2 as well.
TEST(PrimesGmp, MersenneAndFermatNumbersUpToTheTopOfTheRange) {
    for (unsigned p = 2; p < 1023; ++p) {
        if (!gmpIsPrime(p)) {
            continue;
        }
        const mpz_class n = twoTo(p) - 1;
        EXPECT_EQ(isProbablePrime((BigInt(1) << p) - 1), gmpIsPrime(n)) << "2^" << p << " - 1";
    }
    for (unsigned k = 0; k < 10; ++k) {
        const mpz_class n = twoTo(1U << k) + 1;
        EXPECT_EQ(isProbablePrime((BigInt(1) << (1U << k)) + 1), gmpIsPrime(n))
            << "2^2^" << k << " + 1";
    }
}

TEST(PrimesGmp, RandomNumbersPrimesAndSemiprimesOfEverySize) {
    RandomValues random(2027);
    for (int i = 0; i < 600; ++i) {
        const std::uint32_t bits = 2 + random.below(1022);
        mpz_class n = random.magnitude(bits);
        // A random odd number, the next prime (mostly), and a product of two primes, which
        // no trial division finds.
        n |= 1;
        mpz_class p;
        mpz_nextprime(p.get_mpz_t(), mpz_class(n >> 1).get_mpz_t());
        mpz_class q;
        mpz_nextprime(q.get_mpz_t(), mpz_class(random.magnitude(bits / 2 + 1)).get_mpz_t());
        const mpz_class semiprime = mpz_class(p >> (bits / 2)) * q;
        for (const mpz_class& value : {n, p, semiprime, mpz_class(-p)}) {
            if (inRange(value)) {
                EXPECT_EQ(isProbablePrime(fromMpz(value)), gmpIsPrime(value)) << value.get_str();
            }
        }
    }
    // Below 2^64 the test is exact.
    for (int i = 0; i < 20000; ++i) {
        const mpz_class n = random.magnitude(33 + random.below(32));
        EXPECT_EQ(isProbablePrime(fromMpz(n)), gmpIsPrime(n)) << n.get_str();
    }
}

TEST(PrimesGmp, NextPrimeOfRandomValuesAndAtTheTop) {
    RandomValues random(11);
    for (int i = 0; i < 400; ++i) {
        const mpz_class n = random.value(random.bitCount(1020));
        mpz_class expected;
        mpz_nextprime(expected.get_mpz_t(), n.get_mpz_t());
        EXPECT_TRUE(isValue(nextPrime(fromMpz(n)), expected)) << n.get_str();
    }
    // The largest prime of the range, P: nextPrime reaches it and then overflows.
    mpz_class top = twoTo(1023) - 1;
    while (!gmpIsPrime(top)) {
        top -= 2;
    }
    EXPECT_TRUE(isValue(nextPrime(fromMpz(top - 2)), top));
    EXPECT_THROW(static_cast<void>(nextPrime(fromMpz(top))), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(nextPrime(fromMpz(twoTo(1023) - 1))), CapacityOverflow);
}

} // namespace
} // namespace bigint::testing
