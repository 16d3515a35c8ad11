// Text conversion against GMP: mpz_get_str for the text written, mpz_set_str for the value read,
// and GMP arithmetic for the exact capacity limit of parsing in each radix. GMP writes letters
// in lower case and BigInt in capitals; both read either case. Decimal text, which has a writer
// of its own, is also checked through the value API's toChars.
#include <support/checks.h>
#include <support/gmp.h>

#include <bigint/chars.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

std::string gmpText(const mpz_class& value, std::uint32_t radix) {
    std::string text = value.get_str(static_cast<int>(radix));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return text;
}

std::string writeText(const BigInt& value, std::uint32_t radix) {
    std::vector<char> buffer(1100, '\x5A');
    const BigInt before(value);
    value.toText(buffer.data(), radix);
    EXPECT_TRUE(sameRepresentation(value, before));
    return buffer.data();
}

/// The largest magnitude that parses in `radix`: the last step multiplies a value whose product
/// with the radix stays below 2^991 and adds the largest digit.
mpz_class parsingLimit(std::uint32_t radix) {
    mpz_class belowPower = 1;
    belowPower <<= 991;
    belowPower -= 1;
    const mpz_class steps = belowPower / radix;
    return radix * steps + (radix - 1);
}

mpz_class powerOfTwo(unsigned exponent) {
    mpz_class power = 1;
    power <<= exponent;
    return power;
}

TEST(TextGmp, FormattingMatchesGetStrInEveryRadix) {
    RandomValues random(71);
    const std::vector<mpz_class> extremes = {powerOfTwo(1023) - 1,
                                             -(powerOfTwo(1023) - 1),
                                             powerOfTwo(991),
                                             powerOfTwo(992) - 1,
                                             -powerOfTwo(1022),
                                             1,
                                             -1};
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        for (const mpz_class& value : extremes) {
            SCOPED_TRACE("radix " + std::to_string(radix) + " value " + value.get_str(16));
            for (std::uint32_t spare = 0; spare < 2; ++spare) {
                const std::uint32_t words = std::min(MAX_WORDS, minimalWords(value) + spare);
                ASSERT_EQ(writeText(fromMpz(value, words), radix), gmpText(value, radix));
            }
        }
        for (int i = 0; i < 60; ++i) {
            mpz_class exact;
            const BigInt value = random.bigInt(1023, &exact); // often with spare words
            SCOPED_TRACE("radix " + std::to_string(radix) + " value " + exact.get_str(16));
            if (exact == -powerOfTwo(1023)) {
                continue; // the one value that cannot be formatted
            }
            ASSERT_EQ(writeText(value, radix), gmpText(exact, radix));
        }
    }
}

TEST(TextGmp, ExtremeMagnitudes) {
    const mpz_class largest = powerOfTwo(1023) - 1;
    EXPECT_EQ(writeText(fromMpz(largest), 2), gmpText(largest, 2));
    EXPECT_EQ(writeText(fromMpz(-largest), 10), gmpText(-largest, 10));
    // Beyond the parsing limit: their texts do not parse back.
    EXPECT_THROW(BigInt(gmpText(largest, 2).c_str(), 2), CapacityOverflow);
    EXPECT_THROW(BigInt(gmpText(-largest, 10).c_str(), 10), CapacityOverflow);
}

/// Decimal digits in runs of zeros, of nines and of random digits, `length` of them: every
/// pattern lands on the edges of the decimal writer's chunks (19 digits per 64-bit limb, 9 per
/// 32-bit one) and of its 8-digit pieces, with chunks of all zeros between non-zero ones, chunks
/// of all nines and leading chunks of every length.
std::string runsOfDigits(RandomValues& random, std::uint32_t length) {
    std::string text;
    while (text.size() < length) {
        const std::uint32_t run = 1 + random.below(24);
        switch (random.below(3)) {
        case 0:
            text.append(run, '0');
            break;
        case 1:
            text.append(run, '9');
            break;
        default:
            for (std::uint32_t i = 0; i < run; ++i) {
                text += static_cast<char>('0' + random.below(10));
            }
        }
    }
    text.resize(length);
    return text;
}

TEST(TextGmp, DecimalTextAtTheEdgesOfChunksAndPieces) {
    // 10^k - 1, 10^k and 10^k + 1 for every length of text; then texts of runs; then every
    // magnitude up to 200, across the end of the path of the small values (-128 to 127).
    std::vector<mpz_class> magnitudes;
    mpz_class power = 1;
    for (int k = 1; k <= 307; ++k) {
        power *= 10;
        magnitudes.insert(magnitudes.end(), {power - 1, power, power + 1});
    }
    RandomValues random(74);
    while (magnitudes.size() < 3000) {
        const mpz_class magnitude(runsOfDigits(random, 1 + random.below(308)), 10);
        if (magnitude < powerOfTwo(1023)) {
            magnitudes.push_back(magnitude);
        }
    }
    for (int magnitude = 1; magnitude <= 200; ++magnitude) {
        magnitudes.emplace_back(magnitude);
    }
    for (const mpz_class& magnitude : magnitudes) {
        for (const mpz_class& value : {magnitude, mpz_class(-magnitude)}) {
            SCOPED_TRACE("value " + value.get_str());
            const std::string expected = value.get_str();
            for (std::uint32_t spare = 0; spare < 2; ++spare) {
                const BigInt v = fromMpz(value, std::min(MAX_WORDS, minimalWords(value) + spare));
                ASSERT_EQ(writeText(v, 10), expected);
                char chars[400];
                const auto [end, error] = toChars(chars, chars + sizeof chars, v);
                ASSERT_EQ(error, std::errc{});
                ASSERT_EQ(std::string(chars, end), expected);
            }
        }
    }
}

/// A text of random digits in mixed case, weighted toward lengths near the parsing limit.
std::string randomDigits(RandomValues& random, std::uint32_t radix) {
    const std::string limitText = parsingLimit(radix).get_str(static_cast<int>(radix));
    std::uint32_t length = 0;
    switch (random.below(3)) {
    case 0:
        length = random.below(static_cast<std::uint32_t>(limitText.size()) + 2);
        break;
    default:
        length = static_cast<std::uint32_t>(limitText.size()) - 1 + random.below(3);
    }
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t digit = random.below(radix);
        const char base = random.below(2) == 0 ? 'a' : 'A';
        text += static_cast<char>(digit < 10 ? '0' + digit : base + (digit - 10));
    }
    // Texts that share the limit's leading digits probe the limit to its last digit.
    if (random.below(3) == 0 && length == limitText.size()) {
        const std::uint32_t keep = random.below(length + 1);
        text.replace(0, keep, limitText.substr(0, keep));
    }
    return text;
}

TEST(TextGmp, ParsingMatchesSetStrAndTheLimitInEveryRadix) {
    RandomValues random(72);
    int overflows = 0;
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        const mpz_class limit = parsingLimit(radix);
        for (int i = 0; i < 40; ++i) {
            const std::string digits = randomDigits(random, radix);
            mpz_class magnitude = 0;
            if (!digits.empty()) {
                ASSERT_EQ(mpz_set_str(magnitude.get_mpz_t(), digits.c_str(), radix), 0);
            }
            const bool negative = random.below(2) == 0;
            std::string text = negative ? "-" : "";
            if (random.below(4) == 0) {
                text.append(1 + random.below(40), '0');
            }
            text += digits;
            if (random.below(2) == 0) {
                text += radix < 36 ? "z9" : "_9"; // z is below radix 36 only
            }
            SCOPED_TRACE("radix " + std::to_string(radix) + " text " + text);
            if (magnitude > limit) {
                ++overflows;
                EXPECT_THROW(BigInt(text.c_str(), radix), CapacityOverflow);
                continue;
            }
            const BigInt parsed(text.c_str(), radix);
            ASSERT_TRUE(isNormalised(parsed));
            ASSERT_EQ(toMpz(parsed), negative ? mpz_class(-magnitude) : magnitude);
        }
    }
    EXPECT_GT(overflows, 100);
}

TEST(TextGmp, CapacityBoundariesOfParsing) {
    EXPECT_EQ(parsingLimit(10), powerOfTwo(991) + 1);
    for (const std::uint32_t radix : {2U, 4U, 8U, 16U, 32U}) {
        EXPECT_EQ(parsingLimit(radix), powerOfTwo(991) - 1) << "radix " << radix;
    }
    const std::string zeros(1000, '0');
    for (const std::uint32_t radix : {2U, 3U, 10U, 16U, 35U, 36U}) {
        const mpz_class limit = parsingLimit(radix);
        for (const char* sign : {"", "-"}) {
            for (const std::string& leading : {std::string(), zeros}) {
                const std::string largest = sign + leading + gmpText(limit, radix);
                const std::string tooLarge = sign + leading + gmpText(limit + 1, radix);
                SCOPED_TRACE("radix " + std::to_string(radix) + " text " + largest);
                const BigInt parsed(largest.c_str(), radix);
                EXPECT_TRUE(isNormalised(parsed));
                EXPECT_EQ(toMpz(parsed), *sign == '-' ? mpz_class(-limit) : limit);
                EXPECT_THROW(BigInt(tooLarge.c_str(), radix), CapacityOverflow);
                BigInt reused = fromMpz(limit, MAX_WORDS);
                EXPECT_THROW(reused.setText(tooLarge.c_str(), radix), CapacityOverflow);
            }
        }
    }
}

TEST(TextGmp, RoundTripsThroughGmpText) {
    // Lower-case texts written by GMP are read back; BigInt's own text is read by GMP.
    RandomValues random(73);
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        for (int i = 0; i < 30; ++i) {
            const mpz_class value = random.value(random.below(992));
            SCOPED_TRACE("radix " + std::to_string(radix) + " value " + value.get_str(16));
            const BigInt parsed(value.get_str(static_cast<int>(radix)).c_str(), radix);
            ASSERT_EQ(toMpz(parsed), value);
            mpz_class back;
            ASSERT_EQ(mpz_set_str(back.get_mpz_t(), writeText(parsed, radix).c_str(), radix), 0);
            ASSERT_EQ(back, value);
        }
    }
}

} // namespace
} // namespace bigint::testing
