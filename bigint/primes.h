// Primality for programs: the Baillie-PSW test and the next prime.
//
// isProbablePrime runs trial division by the small primes, a strong probable-prime test to
// base 2 and a strong Lucas probable-prime test with Selfridge's parameters. The two tests
// fail on different numbers: no composite is known that passes both, and none exists below
// 2^64, where the answer is therefore exact. Nothing here allocates.
#pragma once

#include <bigint/integer.h>

namespace bigint {

/// Whether n passes the Baillie-PSW test: true for every prime, false for every composite
/// below 2^64 and for every composite known. Primes are positive: false for n < 2.
[[nodiscard]] bool isProbablePrime(const BigInt& n);

/// The least prime above n (as isProbablePrime decides): 2 for every n < 2. Capacity overflow
/// past the largest prime of the range, which is below 2^1023 - 1.
[[nodiscard]] BigInt nextPrime(const BigInt& n);

} // namespace bigint
