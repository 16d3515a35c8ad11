// The Baillie-PSW test on limbs (limbs.h), with residues in Montgomery's form.
//
// For an odd n, write n - 1 = d 2^s with d odd. A prime n has 2^d = 1 or 2^(d 2^r) = -1
// (mod n) for some 0 <= r < s, because the only square roots of 1 modulo a prime are +-1; a
// composite that passes is a strong pseudoprime to base 2 (2047 is the least).
//
// The Lucas test uses the sequences U_k and V_k of x^2 - P x + Q, with D = P^2 - 4Q. Selfridge's
// method A takes the first D of 5, -7, 9, -11, 13, ... whose Jacobi symbol (D/n) is -1, P = 1
// and Q = (1 - D) / 4. Write n + 1 = d 2^s with d odd: a prime n has U_d = 0 or V_(d 2^r) = 0
// (mod n) for some 0 <= r < s. The terms follow from the bits of d, top first, by
//
//   U_2k = U_k V_k,                 V_2k = V_k^2 - 2 Q^k,
//   U_(k+1) = (P U_k + V_k) / 2,    V_(k+1) = (D U_k + P V_k) / 2,
//
// the halving taken modulo the odd n. A perfect square has no D with (D/n) = -1, so the search
// for D, once it has run a few candidates long, checks for one with isqrt and turns it down.
//
// The base-2 test is cheap in Montgomery's form: multiplying by 2 is a doubling, no product.
#include <bigint/primes.h>

#include <bigint/numeric.h>
#include <bigint/operators.h>

#include "detail/limbs.h"
#include "detail/magnitudes.h"
#include "detail/operand.h"
#include "detail/raise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace bigint {
namespace {

using operand::Magnitude;
using operand::MAGNITUDE_LIMBS;
using operand::trimmed;
using word::Limb;

using operand::LIMB_BITS;
using operand::PRODUCT_LIMBS;

// --- Trial division ---------------------------------------------------------------------------

/// The odd primes below 1024, by trial division at compile time. A number below 1031^2 that
/// none of them divides (and that is not one of them) is prime: 1031 is the next prime.
constexpr std::array<std::uint32_t, 171> SMALL_PRIMES = [] {
    std::array<std::uint32_t, 171> primes{};
    std::size_t count = 0;
    for (std::uint32_t c = 3; c < 1024; c += 2) {
        bool prime = true;
        for (std::uint32_t d = 3; d * d <= c; d += 2) {
            prime = prime && c % d != 0;
        }
        if (prime) {
            primes[count++] = c;
        }
    }
    return primes;
}();
static_assert(SMALL_PRIMES.back() == 1021);

constexpr std::uint64_t TRIAL_LIMIT = 1031 * 1031;

/// Runs of consecutive small primes whose products fit a limb: one short division of the number
/// gives its residue modulo a whole run, from which the residues modulo its primes follow in
/// single-limb arithmetic.
struct PrimeRuns {
    std::array<Limb, SMALL_PRIMES.size()> products{};
    std::array<std::uint32_t, SMALL_PRIMES.size() + 1> starts{}; // run i: [starts[i], starts[i+1])
    std::uint32_t count = 0;
};

constexpr PrimeRuns PRIME_RUNS = [] {
    PrimeRuns runs;
    Limb product = 1;
    for (std::uint32_t i = 0; i < SMALL_PRIMES.size(); ++i) {
        if (product > static_cast<Limb>(~Limb{0} / SMALL_PRIMES[i])) {
            runs.products[runs.count++] = product;
            runs.starts[runs.count] = i;
            product = 1;
        }
        product *= SMALL_PRIMES[i];
    }
    runs.products[runs.count++] = product;
    runs.starts[runs.count] = SMALL_PRIMES.size();
    return runs;
}();

/// The runs' products as divisors with their reciprocals, made at compile time.
template <std::size_t... I>
constexpr std::array<word::Divisor<Limb>, sizeof...(I)> runDivisors(std::index_sequence<I...>) {
    return {word::Divisor<Limb>(PRIME_RUNS.products[I])...};
}

constexpr auto RUN_DIVISORS = runDivisors(std::make_index_sequence<PRIME_RUNS.count>());

/// a[0..n) mod q, for 0 < q < 2^32: each limb is taken in 32-bit halves, so every step
/// divides a 64-bit number (for the Jacobi symbols, whose moduli change from call to call).
std::uint32_t remainderSmall(const Limb* a, std::uint32_t n, std::uint32_t q) noexcept {
    std::uint64_t r = 0;
    for (std::uint32_t i = n; i-- > 0;) {
        for (std::uint32_t shift = LIMB_BITS; shift > 0;) {
            shift -= 32;
            r = ((r << 32) | static_cast<std::uint32_t>(a[i] >> shift)) % q;
        }
    }
    return static_cast<std::uint32_t>(r);
}

/// n mod p for every p of SMALL_PRIMES.
void smallResidues(const Magnitude& n, std::array<std::uint32_t, SMALL_PRIMES.size()>& out) {
    for (std::uint32_t run = 0; run < PRIME_RUNS.count; ++run) {
        const word::Divisor<Limb>& by = RUN_DIVISORS[run];
        Limb scaled = 0;
        for (std::uint32_t i = n.used; i-- > 0;) {
            static_cast<void>(by.divideStep(scaled, n.limbs[i]));
        }
        const Limb r = by.unscale(scaled);
        for (std::uint32_t i = PRIME_RUNS.starts[run]; i < PRIME_RUNS.starts[run + 1]; ++i) {
            out[i] = static_cast<std::uint32_t>(r % SMALL_PRIMES[i]);
        }
    }
}

// --- Residues in Montgomery's form --------------------------------------------------------------

/// Residues modulo an odd n > 1 of `size` limbs as x R mod n, R = 2^(N size), each over
/// MAGNITUDE_LIMBS limbs of which the first `size` are used.
class Montgomery {
public:
    explicit Montgomery(const Magnitude& n) noexcept
        : n_(n), size_(n.used), inverse_(limbs::negativeInverseLimb(n.limbs[0])) {
        assert(n.used != 0 && n.limbs[0] % 2 == 1);
    }

    [[nodiscard]] std::uint32_t size() const noexcept { return size_; }

    /// out = the form of x, for 0 <= x < n of `size` limbs: x R mod n, by a division.
    void enter(const Limb* x, Limb* out) const noexcept {
        Limb t[PRODUCT_LIMBS];
        std::fill_n(t, size_, Limb{0});
        std::copy_n(x, size_, t + size_);
        Limb quotient[PRODUCT_LIMBS];
        limbs::divideKnuth(t, 2 * size_, n_.limbs, size_, quotient);
        std::copy_n(t, size_, out);
    }

    /// out = the form of a small signed integer whose magnitude is below n.
    void enterSmall(std::int64_t value, Limb* out) const noexcept {
        Limb x[MAGNITUDE_LIMBS] = {};
        const std::uint64_t magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        for (std::uint32_t i = 0; i < 64 / LIMB_BITS && i < size_; ++i) {
            x[i] = static_cast<Limb>(magnitude >> (LIMB_BITS * i));
        }
        enter(x, out);
        if (value < 0) {
            negate(out, out);
        }
    }

    void multiply(const Limb* x, const Limb* y, Limb* out) const noexcept {
        Limb t[PRODUCT_LIMBS];
        limbs::multiplySchoolbook(x, size_, y, size_, t);
        limbs::montgomeryReduce(t, n_.limbs, size_, inverse_, out);
    }

    void square(const Limb* x, Limb* out) const noexcept {
        Limb t[PRODUCT_LIMBS];
        limbs::squareLimbs(x, size_, t);
        limbs::montgomeryReduce(t, n_.limbs, size_, inverse_, out);
    }

    /// out = c x mod n for a small c, |c| < 2^31: the form of x times a plain c is the form of
    /// the product, and a product of one limb more than n takes a single quotient limb, where a
    /// product of two forms would cost n's limbs squared twice.
    void multiplySmall(const Limb* x, std::int64_t c, Limb* out) const noexcept {
        assert(c > -(std::int64_t{1} << 31) && c < (std::int64_t{1} << 31));
        Limb t[MAGNITUDE_LIMBS + 2];
        t[size_] = limbs::multiplyLimb(x, size_, static_cast<Limb>(c < 0 ? -c : c), t);
        Limb quotient[2];
        limbs::divideKnuth(t, size_ + 1, n_.limbs, size_, quotient);
        if (c < 0) {
            negate(t, out);
        } else {
            std::copy_n(t, size_, out);
        }
    }

    /// out = x + y mod n: the sum is below 2n, so one subtraction at most.
    void add(const Limb* x, const Limb* y, Limb* out) const noexcept {
        const Limb carry = limbs::addLimbs(x, y, size_, out);
        if (carry != 0 || limbs::compareLimbs(out, n_.limbs, size_) >= 0) {
            limbs::subtractLimbs(out, n_.limbs, size_, out);
        }
    }

    /// out = x - y mod n.
    void subtract(const Limb* x, const Limb* y, Limb* out) const noexcept {
        if (limbs::subtractLimbs(x, y, size_, out) != 0) {
            limbs::addLimbs(out, n_.limbs, size_, out);
        }
    }

    void negate(const Limb* x, Limb* out) const noexcept {
        const Limb zero[MAGNITUDE_LIMBS] = {};
        subtract(zero, x, out);
    }

    /// out = x / 2 mod n: x itself when even, else x + n, which is even, halved.
    void halve(const Limb* x, Limb* out) const noexcept {
        Limb carry = 0;
        if (x[0] % 2 == 0) {
            std::copy_n(x, size_, out);
        } else {
            carry = limbs::addLimbs(x, n_.limbs, size_, out);
        }
        limbs::shiftRightLimbs(out, size_, 1, out);
        out[size_ - 1] |= static_cast<Limb>(carry << (LIMB_BITS - 1));
    }

    [[nodiscard]] bool equal(const Limb* x, const Limb* y) const noexcept {
        return limbs::compareLimbs(x, y, size_) == 0;
    }

    [[nodiscard]] bool isZero(const Limb* x) const noexcept { return trimmed(x, size_) == 0; }

private:
    const Magnitude& n_;
    std::uint32_t size_;
    Limb inverse_;
};

bool bitOf(const Limb* a, std::uint32_t i) noexcept {
    return ((a[i / LIMB_BITS] >> (i % LIMB_BITS)) & 1) != 0;
}

std::uint32_t trailingZeros(const Limb* a) noexcept {
    std::uint32_t i = 0;
    while (a[i] == 0) {
        ++i;
    }
    return LIMB_BITS * i + static_cast<std::uint32_t>(std::countr_zero(a[i]));
}

// --- The strong test to base 2 ------------------------------------------------------------------

/// n is a strong probable prime to base 2, for an odd n > 2.
bool isStrongProbablePrimeBase2(const Montgomery& residues, const Magnitude& n) noexcept {
    const std::uint32_t size = residues.size();
    Limb nMinusOne[MAGNITUDE_LIMBS] = {};
    std::copy_n(n.limbs, size, nMinusOne);
    nMinusOne[0] -= 1; // n is odd: no borrow
    const std::uint32_t s = trailingZeros(nMinusOne);
    const std::uint32_t bits = limbs::bitLengthLimbs(nMinusOne, trimmed(nMinusOne, size));

    Limb one[MAGNITUDE_LIMBS];
    residues.enterSmall(1, one);
    Limb minusOne[MAGNITUDE_LIMBS];
    residues.negate(one, minusOne);

    // x = 2^d by the bits of d = (n - 1) / 2^s, top first: a square per bit, a doubling per one.
    Limb x[MAGNITUDE_LIMBS];
    std::copy_n(one, size, x);
    for (std::uint32_t i = bits; i-- > s;) {
        residues.square(x, x);
        if (bitOf(nMinusOne, i)) {
            residues.add(x, x, x);
        }
    }
    if (residues.equal(x, one) || residues.equal(x, minusOne)) {
        return true;
    }
    for (std::uint32_t r = 1; r < s; ++r) {
        residues.square(x, x);
        if (residues.equal(x, minusOne)) {
            return true;
        }
        if (residues.equal(x, one)) {
            return false; // a square root of 1 other than +-1
        }
    }
    return false;
}

// --- The strong Lucas test ----------------------------------------------------------------------

/// The Jacobi symbol (a/m) for odd m > 0, by the reciprocity law on the remainders.
int jacobi(std::uint64_t a, std::uint64_t m) noexcept {
    assert(m % 2 == 1);
    int result = 1;
    a %= m;
    while (a != 0) {
        while (a % 2 == 0) {
            a /= 2;
            if (m % 8 == 3 || m % 8 == 5) {
                result = -result;
            }
        }
        std::swap(a, m);
        if (a % 4 == 3 && m % 4 == 3) {
            result = -result;
        }
        a %= m;
    }
    return m == 1 ? result : 0;
}

/// (d/n) for a small odd d and an odd n: (|d|/n) by reciprocity from n mod |d|, and
/// (-1/n) = (-1)^((n-1)/2) for the sign.
int jacobiOfSmall(std::int64_t d, const Magnitude& n) noexcept {
    const auto magnitude = static_cast<std::uint64_t>(d < 0 ? -d : d);
    assert(magnitude % 2 == 1 && magnitude < 0xFFFFFFFFU);
    const std::uint32_t nMod4 = static_cast<std::uint32_t>(n.limbs[0] % 4);
    int result =
        jacobi(remainderSmall(n.limbs, n.used, static_cast<std::uint32_t>(magnitude)), magnitude);
    if (magnitude % 4 == 3 && nMod4 == 3) {
        result = -result;
    }
    if (d < 0 && nMod4 == 3) {
        result = -result;
    }
    return result;
}

/// n is a strong Lucas probable prime with P = 1, Q = (1 - d) / 4, for an odd n > 2 that has
/// (d/n) = -1.
bool isStrongLucasProbablePrime(const Montgomery& residues, const Magnitude& n,
                                std::int64_t d) noexcept {
    const std::uint32_t size = residues.size();
    Limb nPlusOne[MAGNITUDE_LIMBS + 1] = {};
    std::copy_n(n.limbs, size, nPlusOne);
    nPlusOne[size] = limbs::incrementLimbs(nPlusOne, size, nPlusOne, Limb{1});
    const std::uint32_t s = trailingZeros(nPlusOne);
    const std::uint32_t bits = limbs::bitLengthLimbs(nPlusOne, trimmed(nPlusOne, size + 1));

    const std::int64_t q = (1 - d) / 4;
    // k = 1, the top bit of d: U_1 = 1, V_1 = P = 1, Q^1 = Q.
    Limb u[MAGNITUDE_LIMBS];
    Limb v[MAGNITUDE_LIMBS];
    Limb qk[MAGNITUDE_LIMBS];
    residues.enterSmall(1, u);
    std::copy_n(u, size, v);
    residues.enterSmall(q, qk);
    // Q^2k = (Q^k)^2, except that for Q = -1 (D = 5, half of all primes) it is 1: a copy in
    // place of a product.
    Limb one[MAGNITUDE_LIMBS];
    std::copy_n(u, size, one);
    auto squareQk = [&] {
        if (q == -1) {
            std::copy_n(one, size, qk);
        } else {
            residues.square(qk, qk);
        }
    };
    Limb t[MAGNITUDE_LIMBS];
    for (std::uint32_t i = bits - 1; i-- > s;) {
        // k -> 2k
        residues.multiply(u, v, u);
        residues.square(v, v);
        residues.add(qk, qk, t);
        residues.subtract(v, t, v);
        squareQk();
        if (bitOf(nPlusOne, i)) {
            // 2k -> 2k + 1, with P = 1
            Limb du[MAGNITUDE_LIMBS];
            residues.multiplySmall(u, d, du);
            residues.add(u, v, u);
            residues.halve(u, u);
            residues.add(du, v, v);
            residues.halve(v, v);
            residues.multiplySmall(qk, q, qk);
        }
    }
    if (residues.isZero(u) || residues.isZero(v)) {
        return true;
    }
    for (std::uint32_t r = 1; r < s; ++r) {
        residues.square(v, v);
        residues.add(qk, qk, t);
        residues.subtract(v, t, v);
        if (residues.isZero(v)) {
            return true;
        }
        squareQk();
    }
    return false;
}

/// Selfridge's D for n: the first of 5, -7, 9, -11, ... with (D/n) = -1, or 0 when n is
/// composite because some (D/n) is 0 with |D| < n, or n is a perfect square.
std::int64_t selfridgeD(const BigInt& value, const Magnitude& n) {
    for (std::int64_t d = 5;; d = d > 0 ? -(d + 2) : -d + 2) {
        const int symbol = jacobiOfSmall(d, n);
        if (symbol == -1) {
            return d;
        }
        if (symbol == 0) {
            return 0; // |D| < n here, as n is above the trial limit: a common factor
        }
        // A perfect square makes every symbol 1 and the search endless. Few numbers get this
        // far, so the square root is taken only for them, before any Lucas step.
        if (d == -15) {
            const BigInt root = isqrt(value);
            if (root * root == value) {
                return 0;
            }
        }
    }
}

/// Baillie-PSW on an odd n above the trial limit that no small prime divides.
bool passesBailliePsw(const BigInt& value, const Magnitude& n) {
    const Montgomery residues(n);
    if (!isStrongProbablePrimeBase2(residues, n)) {
        return false;
    }
    const std::int64_t d = selfridgeD(value, n);
    return d != 0 && isStrongLucasProbablePrime(residues, n, d);
}

bool isAboveTrialLimit(const Magnitude& n) noexcept {
    return n.used > 64 / LIMB_BITS || limbs::bitsFrom(n.limbs, n.used, 0) >= TRIAL_LIMIT;
}

} // namespace

bool isProbablePrime(const BigInt& n) {
    if (n < 2) {
        return false;
    }
    Magnitude m;
    operand::readMagnitude(n, m);
    if (m.limbs[0] % 2 == 0) {
        return n == 2;
    }
    std::array<std::uint32_t, SMALL_PRIMES.size()> residues;
    smallResidues(m, residues);
    const bool aboveLimit = isAboveTrialLimit(m);
    for (std::uint32_t i = 0; i < SMALL_PRIMES.size(); ++i) {
        if (residues[i] == 0) {
            return !aboveLimit && n == SMALL_PRIMES[i];
        }
    }
    return !aboveLimit || passesBailliePsw(n, m);
}

BigInt nextPrime(const BigInt& n) {
    if (n < 2) {
        return BigInt(2);
    }
    // 2^1023 - 1 is not prime (2^3 - 1 = 7 divides it), so the search ends below it.
    const BigInt largest = std::numeric_limits<BigInt>::max();
    if (n >= largest) {
        raiseCapacityOverflow(detail::NEXT_PRIME_OUT_OF_RANGE);
    }
    // The candidates are the odd numbers above n; their residues modulo the small primes are
    // kept as they go up by 2, which sieves out most of them without a division.
    BigInt candidate = n + 1;
    if (!candidate.testBit(0)) {
        candidate += 1;
    }
    Magnitude m;
    operand::readMagnitude(candidate, m);
    std::array<std::uint32_t, SMALL_PRIMES.size()> residues;
    smallResidues(m, residues);
    while (true) {
        const bool aboveLimit = isAboveTrialLimit(m);
        bool sieved = false;
        for (std::uint32_t i = 0; i < SMALL_PRIMES.size() && !sieved; ++i) {
            sieved = residues[i] == 0 && (aboveLimit || candidate != SMALL_PRIMES[i]);
        }
        if (!sieved && (!aboveLimit || passesBailliePsw(candidate, m))) {
            return candidate;
        }
        if (candidate == largest) {
            raiseCapacityOverflow(detail::NEXT_PRIME_OUT_OF_RANGE);
        }
        candidate += 2;
        operand::readMagnitude(candidate, m);
        for (std::uint32_t i = 0; i < SMALL_PRIMES.size(); ++i) {
            residues[i] += 2;
            if (residues[i] >= SMALL_PRIMES[i]) {
                residues[i] -= SMALL_PRIMES[i];
            }
        }
    }
}

} // namespace bigint
