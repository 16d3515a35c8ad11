// The value API's text against GMP over the whole range: toChars against mpz_get_str and back
// through fromChars, fromChars against mpz_set_str with the range decided by GMP arithmetic,
// and operator<< beyond a long long against GMP's own operator<<.
#include <support/checks.h>
#include <support/gmp.h>
#include <support/value_oracle.h>

#include <charconv>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

// The shift runs on an unbounded GMP integer, so exponents past the range, such as 1024, give
// exact values too.
mpz_class powerOfTwo(unsigned exponent) {
    mpz_class power = 1;
    power <<= exponent;
    return power;
}

// Initialised at run time during program start-up, so only code that runs later, such as the test
// bodies, may read it.
const mpz_class LIMIT = powerOfTwo(1023); // the range is -LIMIT .. LIMIT - 1

// The range is lopsided: -2^1023 is inside it, while +2^1023 is not.
bool inRange(const mpz_class& value) {
    return value >= -LIMIT && value < LIMIT;
}

/// 0, ±1 and ±2^k, ±(2^k - 1) at the word and limb boundaries and the ends of the range.
std::vector<mpz_class> edgeValues() {
    // Every value listed here must be in range, because callers turn each one into a BigInt. That
    // is why -LIMIT appears but LIMIT does not.
    std::vector<mpz_class> values = {0, 1, -1, LIMIT - 1, -LIMIT};
    // With the sign bit counted, 2^991 - 1 is the largest positive value of 31 words (992 bits),
    // and 2^991 is the first to need 32.
    for (const unsigned k : {31U, 32U, 63U, 64U, 511U, 512U, 990U, 991U, 992U, 1022U}) {
        // The explicit mpz_class is needed because GMP's subtraction yields an expression type,
        // and a braced list must have a single element type.
        for (const mpz_class& v : {powerOfTwo(k), mpz_class(powerOfTwo(k) - 1)}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    values.push_back(-(LIMIT - 1));
    return values;
}

std::string charsOf(const BigInt& value, int base) {
    // The longest text is -2^1023 in base 2: a sign and 1024 digits, 1025 characters in all.
    char text[1100];
    const auto [end, error] = toChars(text, text + sizeof text, value, base);
    // EXPECT rather than ASSERT, since GoogleTest's fatal assertions work only in functions
    // returning void.
    EXPECT_EQ(error, std::errc{});
    return {text, end};
}

TEST(CharsGmp, ToCharsMatchesGetStrAndFromCharsReadsItBackInEveryBase) {
    RandomValues random(121);
    std::vector<mpz_class> values = edgeValues();
    for (int i = 0; i < 150; ++i) {
        values.push_back(random.value(random.bitCount(1023)));
    }
    for (int base = 2; base <= 36; ++base) {
        for (const mpz_class& value : values) {
            SCOPED_TRACE("base " + std::to_string(base) + " value " + value.get_str(16));
            // GMP writes lower-case letters for these bases and the comparison is exact, so
            // toChars must do the same.
            const std::string expected = value.get_str(base);
            // With spare words and in the fewest.
            for (const std::uint32_t spare : {0U, 2U}) {
                // The cap matters near the ends of the range, where the fewest words already leave
                // no room for two more.
                const std::uint32_t words = std::min(MAX_WORDS, minimalWords(value) + spare);
                ASSERT_EQ(charsOf(fromMpz(value, words), base), expected);
            }
            // Starts nonzero so that a fromChars that reported success without storing anything
            // could not pass for the value 0.
            BigInt parsed(7);
            const auto [end, error] =
                fromChars(expected.data(), expected.data() + expected.size(), parsed, base);
            ASSERT_EQ(error, std::errc{});
            ASSERT_EQ(end, expected.data() + expected.size());
            ASSERT_TRUE(sameRepresentation(parsed, fromMpz(value))); // fewest words
        }
    }
}

/// Digits of a random magnitude in mixed case, sometimes with leading zeros, from a few digits
/// to a little beyond the range.
std::string randomDigits(RandomValues& random, int base) {
    mpz_class magnitude = random.magnitude(random.bitCount(1030));
    if (random.below(4) == 0) {
        // Gives LIMIT - 1, LIMIT or LIMIT + 1. With a minus sign the first two are in range;
        // without one only the first is.
        magnitude = LIMIT + static_cast<int>(random.below(3)) - 1; // at the end of the range
    }
    std::string text = magnitude.get_str(base);
    for (char& c : text) {
        // Decimal digits sort below 'a' in ASCII, so only letters change case.
        if (random.below(2) == 0 && c >= 'a') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (random.below(4) == 0) {
        // Up to 49 zeros make the text longer without changing its value, so range cannot be
        // judged by length.
        text.insert(0, random.below(50), '0');
    }
    return text;
}

TEST(CharsGmp, FromCharsMatchesSetStrAndTheRangeExactly) {
    RandomValues random(122);
    int outOfRange = 0;
    for (int base = 2; base <= 36; ++base) {
        for (int i = 0; i < 60; ++i) {
            const bool negative = random.below(2) == 0;
            const std::string digits = randomDigits(random, base);
            // The letter z is digit 35, valid only in base 36, so in every smaller base parsing
            // must stop just before it.
            const std::string text = (negative ? "-" : "") + digits + (base < 36 ? "z" : "");
            SCOPED_TRACE("base " + std::to_string(base) + " text " + text);
            mpz_class expected;
            // GMP gets the digits without the sign or the trailing z, which it would reject. It
            // reads either case alike in bases up to 36.
            ASSERT_EQ(mpz_set_str(expected.get_mpz_t(), digits.c_str(), base), 0);
            if (negative) {
                expected = -expected;
            }
            // A known value to compare with afterwards, since an out-of-range parse must leave its
            // target untouched.
            const BigInt before(-12345);
            BigInt value = before;
            const auto [end, error] =
                fromChars(text.data(), text.data() + text.size(), value, base);
            // Checked before the range is considered: even when the number does not fit, end must
            // lie past its last digit. For a minus, five digits and a z, that is offset 6.
            ASSERT_EQ(end, text.data() + (negative ? 1 : 0) + digits.size());
            if (inRange(expected)) {
                ASSERT_EQ(error, std::errc{});
                ASSERT_TRUE(isNormalised(value));
                ASSERT_EQ(toMpz(value), expected);
                ASSERT_EQ(value.wordCount, minimalWords(expected));
            } else {
                ++outOfRange;
                ASSERT_EQ(error, std::errc::result_out_of_range);
                ASSERT_TRUE(sameRepresentation(value, before));
            }
        }
    }
    // Guards against a run that hardly reaches the overflow branch; 35 bases with 60 texts each
    // give 2100 parses.
    EXPECT_GT(outOfRange, 200);
}

TEST(CharsGmp, TheEndsOfTheRangeInEveryBase) {
    // The low 1024 bits of 2^1024 are all zero, so a parser that silently dropped higher bits
    // would read those rows as 0.
    const struct {
        mpz_class value;
        bool fits;
    } rows[] = {{LIMIT - 1, true},
                {LIMIT, false},
                {-LIMIT, true},
                {-LIMIT - 1, false},
                {powerOfTwo(1024), false},
                {-powerOfTwo(1024), false}};
    for (int base = 2; base <= 36; ++base) {
        for (const auto& row : rows) {
            const std::string text = row.value.get_str(base);
            SCOPED_TRACE("base " + std::to_string(base) + " text " + text);
            BigInt value;
            const auto [end, error] =
                fromChars(text.data(), text.data() + text.size(), value, base);
            EXPECT_EQ(end, text.data() + text.size());
            EXPECT_EQ(error, row.fits ? std::errc{} : std::errc::result_out_of_range);
            if (row.fits) {
                EXPECT_EQ(toMpz(value), row.value);
                EXPECT_TRUE(sameRepresentation(BigInt::parse(text, base), value));
            } else {
                // The same text that gives fromChars an error code must make parse throw.
                EXPECT_THROW((void)BigInt::parse(text, base), CapacityOverflow);
            }
        }
    }
}

// --- operator<< beyond a long long --------------------------------------------------------

template <class T>
std::string written(const T& value, std::ios_base::fmtflags flags, std::streamsize width) {
    std::ostringstream stream;
    // Replaces the stream's whole flag set, so no default such as dec survives beside the
    // requested base.
    stream.flags(flags);
    stream.width(width);
    // A dot never occurs in the number itself, so misplaced padding shows up, above all with
    // internal adjustment.
    stream.fill('.');
    stream << value;
    // A formatted insertion uses the width once and resets it to 0, which is required of both
    // operators compared.
    EXPECT_EQ(stream.width(), 0);
    return stream.str();
}

TEST(CharsGmp, StreamOutputBeyondALongLongMatchesGmp) {
    using std::ios_base;
    RandomValues random(123);
    std::vector<mpz_class> values = edgeValues();
    for (int i = 0; i < 40; ++i) {
        values.push_back(random.value(random.bitCount(1023)));
    }
    const ios_base::fmtflags bases[] = {ios_base::dec, ios_base::hex, ios_base::oct};
    const ios_base::fmtflags adjustments[] = {ios_base::left, ios_base::right, ios_base::internal};
    int compared = 0;
    for (const mpz_class& value : values) {
        const BigInt big = fromMpz(value);
        for (const ios_base::fmtflags base : bases) {
            for (const ios_base::fmtflags adjust : adjustments) {
                for (int extra = 0; extra < 8; ++extra) {
                    // Each bit of extra switches one flag; 5, for example, sets showbase and
                    // uppercase. Or-ing base in again for a clear bit changes nothing.
                    const ios_base::fmtflags flags =
                        base | adjust | ((extra & 1) != 0 ? ios_base::showbase : base) |
                        ((extra & 2) != 0 ? ios_base::showpos : base) |
                        ((extra & 4) != 0 ? ios_base::uppercase : base);
                    if (!gmpFollowsTheStream(value, flags)) {
                        continue;
                    }
                    // Width 0 never pads and 400 always does: the longest text, -2^1023 in octal,
                    // has 342 digits plus sign and prefix.
                    for (const std::streamsize width : {0, 400}) {
                        SCOPED_TRACE("value " + value.get_str(16) + " flags " +
                                     std::to_string(static_cast<int>(flags)));
                        ASSERT_EQ(written(big, flags, width), written(value, flags, width));
                        ++compared;
                    }
                }
            }
        }
    }
    // The 86 values with 144 combinations each allow 12384 comparisons, so this fails if the
    // filter above skips too many.
    EXPECT_GT(compared, 5000);
}

} // namespace
} // namespace bigint::testing
