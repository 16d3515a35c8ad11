// Uses bigint as any other program would: one header, one library. It exits with status 0
// when every result is right.
#include <bigint/bigint.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using namespace bigint::literals;
// The value API in constant expressions, through the installed headers alone.
static_assert((1_big << 1000) / 3 * 3 + 1 == (1_big << 1000));

int failures = 0;

void expectText(const bigint::BigInt& value, const char* expected, const char* what) {
    char text[320];
    value.toText(text, 10);
    if (std::strcmp(text, expected) != 0) {
        std::printf("%s: %s, expected %s\n", what, text, expected);
        ++failures;
    }
}

} // namespace

int main() {
    const bigint::BigInt a("123456789012345678901234567890", 10);
    const bigint::BigInt b("-987654321098765432109876543210", 10);
    bigint::BigInt product;
    bigint::multiply(a, b, product);
    expectText(product, "-121932631137021795226185032733622923332237463801111263526900", "product");

    bigint::BigInt quotient;
    bigint::BigInt remainder;
    bigint::divide(product, a, quotient, remainder);
    expectText(quotient, "-987654321098765432109876543210", "quotient");
    expectText(remainder, "0", "remainder");

    // Floor division: the remainder takes the divisor's sign.
    bigint::divide(bigint::BigInt("-7", 10), bigint::BigInt(2), quotient, remainder);
    expectText(quotient, "-4", "floor quotient");
    expectText(remainder, "1", "floor remainder");

    // The fault layer reaches the caller as an exception of the library's own type.
    try {
        const bigint::BigInt tooLarge(std::string(400, '9').c_str(), 10);
        std::printf("a 400-digit integer was read\n");
        ++failures;
    } catch (const bigint::CapacityOverflow&) {
    }

    // The value API, with operators only: 170! has 307 decimal digits and ends in 41 zeros,
    // and 171! lies outside the range.
    bigint::BigInt factorial = 1;
    for (int i = 2; i <= 170; ++i) {
        factorial *= i;
    }
    int digits = 0;
    int trailingZeros = 0;
    for (bigint::BigInt rest = factorial; rest != 0; rest /= 10) {
        ++digits;
        if (digits == trailingZeros + 1 && rest % 10 == 0) {
            ++trailingZeros;
        }
    }
    if (digits != 307 || trailingZeros != 41) {
        std::printf("170! has %d digits and %d trailing zeros, expected 307 and 41\n", digits,
                    trailingZeros);
        ++failures;
    }
    try {
        static_cast<void>(factorial * 171);
        std::printf("171! was computed\n");
        ++failures;
    } catch (const bigint::CapacityOverflow&) {
    }

    // Past the range through the installed headers: (2^1000)^2 mod the Mersenne prime 2^521 - 1
    // is 2^(2000 mod 521), and a random value below it.
    const bigint::BigInt p = (bigint::BigInt(1) << 521) - 1;
    const bigint::BigInt big = bigint::BigInt(1) << 1000;
    std::mt19937 generator(1);
    if (!bigint::isProbablePrime(p) || bigint::mulMod(big, big, p) != bigint::BigInt(1) << 437 ||
        bigint::randomBelow(p, generator) >= p) {
        std::printf("mulMod, isProbablePrime or randomBelow is wrong\n");
        ++failures;
    }

    if (failures == 0) {
        std::printf("bigint works\n");
    }
    return failures == 0 ? 0 : 1;
}
