// Text conversion: the tables of texts read and written, invalid radices, the shapes that
// parsing leaves, the exact bytes that formatting writes, and round trips in every radix.
//
// Two references written here through the public arithmetic stand for the contract that any
// faster conversion must meet:
//   - parseByDigits builds the value one digit at a time (multiply by the radix in place, add
//     the digit, negate at the end), so both the value and its wordCount, and the texts that
//     raise capacity overflow, are those of the digit-by-digit steps;
//   - formatByDigits writes one digit per division by the radix, so the text is what that loop
//     gives, byte for byte.
#include <support/checks.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

constexpr std::uint32_t INVALID_RADICES[] = {0, 1, 37, 4294967295U};

// --- References ------------------------------------------------------------------------------

/// The digit value of an ASCII digit or letter, or 36 (below no radix) for anything else.
/// Deliberately spelled out by character ranges rather than through <cctype>.
std::uint32_t asciiDigit(char character) {
    const auto code = static_cast<unsigned char>(character);
    if (code >= '0' && code <= '9') {
        return code - '0';
    }
    if (code >= 'a' && code <= 'z') {
        return code - 'a' + 10;
    }
    if (code >= 'A' && code <= 'Z') {
        return code - 'A' + 10;
    }
    return 36;
}

char digitCharacter(std::uint32_t digit) {
    return static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
}

/// The text with a minus sign in front. (Spelled out: g++ 12 warns wrongly about "-" + text.)
std::string minus(const std::string& text) {
    std::string result(1, '-');
    result += text;
    return result;
}

/// One multiply-and-add step per digit, on the value itself as the result.
BigInt parseByDigits(const char* text, std::uint32_t radix) {
    BigInt value;
    value.setInt(0);
    if (radix < 2 || radix > 36) {
        return value;
    }
    const BigInt radixValue(static_cast<std::int32_t>(radix));
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    for (; asciiDigit(*text) < radix; ++text) {
        multiply(value, radixValue, value);
        add(value, BigInt(static_cast<std::int32_t>(asciiDigit(*text))), value);
    }
    if (negative) {
        value.negate();
    }
    return value;
}

/// One division by the radix per digit, least significant digit first, then reversed.
std::string formatByDigits(const BigInt& value, std::uint32_t radix) {
    if (value.isZero()) {
        return "0";
    }
    if (radix < 2 || radix > 36) {
        return "";
    }
    BigInt rest;
    rest.assign(value);
    const bool negative = value.bitLength < 0;
    if (negative) {
        rest.negate();
    }
    const BigInt radixValue(static_cast<std::int32_t>(radix));
    BigInt remainder;
    std::string digits;
    while (!rest.isZero()) {
        divide(rest, radixValue, rest, remainder);
        digits.push_back(digitCharacter(remainder.words[0]));
    }
    std::reverse(digits.begin(), digits.end());
    return negative ? minus(digits) : digits;
}

/// The text that a parse of `text` must format back to: the sign, then the run of digits below
/// the radix without its leading zeros, in capitals; zero has no sign. Pure string work.
std::string canonicalText(const std::string& text, std::uint32_t radix) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        ++i;
    }
    std::string digits;
    for (; i < text.size() && asciiDigit(text[i]) < radix; ++i) {
        if (!digits.empty() || text[i] != '0') {
            digits.push_back(digitCharacter(asciiDigit(text[i])));
        }
    }
    if (digits.empty()) {
        return "0";
    }
    return negative ? minus(digits) : digits;
}

// --- Outcomes: a value or capacity overflow --------------------------------------------------

template <typename Produce> std::optional<BigInt> unlessOverflow(Produce produce) {
    try {
        return produce();
    } catch (const CapacityOverflow&) {
        return std::nullopt;
    }
}

::testing::AssertionResult sameOutcome(const std::optional<BigInt>& actual,
                                       const std::optional<BigInt>& expected) {
    if (actual.has_value() != expected.has_value()) {
        return ::testing::AssertionFailure()
               << (actual ? "parsed" : "raised capacity overflow") << ", the reference "
               << (expected ? "parsed" : "raised capacity overflow");
    }
    if (!actual) {
        return ::testing::AssertionSuccess();
    }
    return sameRepresentation(*actual, *expected);
}

// --- Values built from words -----------------------------------------------------------------

/// Values that have held something: many words, both signs, the extremes. setText must forget
/// all of it, wordCount included.
std::vector<BigInt> dirtyValues() {
    std::vector<std::uint32_t> ones(MAX_WORDS, 0xFFFFFFFFU);
    std::vector<std::uint32_t> mostNegative(MAX_WORDS, 0);
    mostNegative.back() = 0x80000000U;
    std::vector<std::uint32_t> mixed(MAX_WORDS);
    for (std::uint32_t i = 0; i < MAX_WORDS; ++i) {
        mixed[i] = 0x9E3779B9U * (i + 1);
    }
    mixed.back() &= 0x7FFFFFFFU;
    return {BigInt(),
            BigInt(ones.data(), MAX_WORDS),
            BigInt(mostNegative.data(), MAX_WORDS),
            BigInt(mixed.data(), MAX_WORDS),
            BigInt(12345),
            BigInt(-7)};
}

/// 2^1023 - 1 (or -2^1023 when `mostNegative`), the two ends of the capacity.
BigInt extreme(bool mostNegative) {
    std::vector<std::uint32_t> words(MAX_WORDS, mostNegative ? 0U : 0xFFFFFFFFU);
    words.back() = mostNegative ? 0x80000000U : 0x7FFFFFFFU;
    return BigInt(words.data(), MAX_WORDS);
}

/// Seeded random values shaped for carries and borrows: uniform words, runs of equal words,
/// single bits; one in four gets spare words of sign fill.
class WordValues {
public:
    std::uint32_t below(std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine_);
    }

    /// Any value of up to `maxWords` words, read as two's complement.
    BigInt any(std::uint32_t maxWords) {
        const std::uint32_t count = wordCount(maxWords);
        std::array<std::uint32_t, MAX_WORDS> words{};
        fill(words.data(), count);
        return withSpareWords(BigInt(words.data(), count));
    }

    /// A value whose magnitude is below 2^(32 * maxWords - 1), of either sign.
    BigInt signedMagnitude(std::uint32_t maxWords) {
        const std::uint32_t count = wordCount(maxWords);
        std::array<std::uint32_t, MAX_WORDS> words{};
        fill(words.data(), count);
        words[count - 1] &= 0x7FFFFFFFU;
        BigInt value(words.data(), count);
        if (below(2) == 0) {
            value.negate(); // a positive value of count words negates within count words
        }
        return withSpareWords(value);
    }

private:
    std::uint32_t wordCount(std::uint32_t maxWords) {
        switch (below(4)) {
        case 0:
            return maxWords;
        case 1:
            return 1 + below(2);
        default:
            return 1 + below(maxWords);
        }
    }

    void fill(std::uint32_t* words, std::uint32_t count) {
        const std::uint32_t shape = below(4);
        for (std::uint32_t i = 0; i < count; ++i) {
            switch (shape) {
            case 0: // long runs of 0 and 0xFFFFFFFF words
                words[i] = below(3) == 0 ? 0xFFFFFFFFU : 0U;
                break;
            case 1: // a single set bit, somewhere
                words[i] = 0;
                break;
            default:
                words[i] = static_cast<std::uint32_t>(engine_());
            }
        }
        if (shape == 1) {
            const std::uint32_t bit = below(32 * count);
            words[bit / 32] = 1U << (bit % 32);
        }
    }

    BigInt withSpareWords(BigInt value) {
        if (below(4) == 0 && value.wordCount < MAX_WORDS) {
            value.resize(std::min(MAX_WORDS, value.wordCount + 1 + below(4)));
        }
        return value;
    }

    std::mt19937_64 engine_{20261222};
};

// --- Writing text into a guarded buffer -------------------------------------------------------

/// toText into the middle of a buffer filled with a guard pattern. Checks that the value is
/// unchanged and that no byte before the text or after its terminator was written. Returns
/// the text, or nothing when toText raised capacity overflow (the whole buffer must then be
/// untouched).
std::optional<std::string> writeText(const BigInt& value, std::uint32_t radix) {
    constexpr std::size_t LEAD = 16;
    constexpr char GUARD = static_cast<char>(0xA5);
    std::array<char, LEAD + 1100> buffer;
    buffer.fill(GUARD);
    const BigInt before(value);
    auto untouched = [&](std::size_t from, std::size_t to) {
        return std::all_of(buffer.begin() + from, buffer.begin() + to,
                           [](char c) { return c == GUARD; });
    };
    try {
        value.toText(buffer.data() + LEAD, radix);
    } catch (const CapacityOverflow&) {
        EXPECT_TRUE(untouched(0, buffer.size())) << "written before capacity overflow";
        EXPECT_TRUE(sameRepresentation(value, before));
        return std::nullopt;
    }
    EXPECT_TRUE(sameRepresentation(value, before)) << "toText changed the value";
    EXPECT_TRUE(untouched(0, LEAD)) << "written before the buffer";
    const auto end = std::find(buffer.begin() + LEAD, buffer.end(), '\0');
    if (end == buffer.end()) {
        ADD_FAILURE() << "no terminator";
        return std::string();
    }
    const auto terminator = static_cast<std::size_t>(end - buffer.begin());
    EXPECT_TRUE(untouched(terminator + 1, buffer.size())) << "written after the terminator";
    return std::string(buffer.begin() + LEAD, end);
}

/// The text of the per-digit loop, or nothing when its negation raises capacity overflow.
std::optional<std::string> referenceText(const BigInt& value, std::uint32_t radix) {
    try {
        return formatByDigits(value, radix);
    } catch (const CapacityOverflow&) {
        return std::nullopt;
    }
}

// --- Parsing -----------------------------------------------------------------------------------

struct ParseCase {
    std::string text;
    std::uint32_t radix;
    std::int32_t value;
};

std::vector<ParseCase> parseTable() {
    return {
        {"", 10, 0},
        {"-", 10, 0},
        {"-0", 10, 0}, // no negative zero
        {"+5", 10, 0},
        {" 5", 10, 0},
        {"--5", 10, 0},
        {"007", 10, 7},
        {"-007", 10, -7},
        {"12abc", 10, 12},
        {"12.5", 10, 12},
        {"1-2", 10, 1},
        {"1a", 10, 1}, // a is 10, not below the radix
        {"9a", 10, 9},
        {"a", 10, 0},
        {"-a", 10, 0},
        {"ff", 16, 255},
        {"FF", 16, 255},
        {"fF", 16, 255},
        {"g", 16, 0},
        {"102", 2, 2},
        {"z", 36, 35},
        {"Z", 36, 35},
        {"10", 36, 36},
        {"z", 35, 0},
        {"5", 0, 0},
        {"5", 1, 0},
        {"5", 37, 0},
        {"5", 4294967295U, 0},
        {std::string(300, '0') + "123", 10, 123},
        // The characters next to the digit and letter ranges end a number.
        {"7/", 10, 7},
        {"7:", 10, 7},
        {"f@", 16, 15},
        {"f[", 16, 15},
        {"f`", 16, 15},
        {"f{", 16, 15},
        {"7\x80", 10, 7},
        {"7\xFF", 10, 7},
        {"\xC0", 36, 0},
        {"-\xE9", 36, 0},
        // The largest digit of each radix is read, the next one is not.
        {"1", 2, 1},
        {"2", 2, 0},
        {"9", 10, 9},
        {"y", 35, 34},
        {"Y", 35, 34},
        {"2147483647", 10, 2147483647},
        {"-2147483648", 10, -2147483647 - 1},
        {"-80000000", 16, -2147483647 - 1},
        {"zik0zj", 36, 2147483647},
    };
}

TEST(TextParsing, TableOfTexts) {
    for (const ParseCase& row : parseTable()) {
        SCOPED_TRACE("text \"" + row.text + "\" radix " + std::to_string(row.radix));
        const BigInt parsed(row.text.c_str(), row.radix);
        const BigInt expected(row.value);
        EXPECT_EQ(compare(parsed, expected), 0) << parsed.toString();
        EXPECT_EQ(parsed.bitLength, expected.bitLength);
        EXPECT_TRUE(isNormalised(parsed));
        EXPECT_TRUE(sameRepresentation(parsed, parseByDigits(row.text.c_str(), row.radix)));
        for (const BigInt& dirty : dirtyValues()) {
            BigInt reused(dirty);
            reused.setText(row.text.c_str(), row.radix);
            EXPECT_TRUE(sameRepresentation(reused, parsed));
        }
    }
}

TEST(TextParsing, InvalidRadixGivesZeroInOneWordWithoutReadingTheText) {
    for (const std::uint32_t radix : INVALID_RADICES) {
        SCOPED_TRACE("radix " + std::to_string(radix));
        for (const char* text : {"5", "-5", "0", "zz", ""}) {
            const BigInt parsed(text, radix);
            EXPECT_EQ(parsed.wordCount, 1U);
            EXPECT_EQ(parsed.bitLength, 0);
            EXPECT_EQ(parsed.words[0], 0U);
        }
        // The text is not read at all, so even a null one is fine.
        for (const BigInt& dirty : dirtyValues()) {
            BigInt reused(dirty);
            reused.setText(nullptr, radix);
            EXPECT_TRUE(sameRepresentation(reused, BigInt()));
        }
    }
}

/// Random texts: an optional sign, sometimes many leading zeros, a digit run of a length that
/// is weighted toward the capacity limit of the radix, and sometimes a tail of characters that
/// end the number followed by more digits.
std::string randomText(WordValues& random, std::uint32_t radix) {
    // The number of digits of 2^991 in the radix; runs of about this length straddle the limit.
    const auto limitDigits = static_cast<std::uint32_t>(991.0 / std::log2(radix)) + 1;
    std::string text;
    if (random.below(3) == 0) {
        text += '-';
    }
    if (random.below(4) == 0) {
        text.append(random.below(2) == 0 ? 1 + random.below(3) : 1000, '0');
    }
    std::uint32_t length = 0;
    switch (random.below(5)) {
    case 0:
        length = random.below(12);
        break;
    case 1:
    case 2:
        length = limitDigits - 1 + random.below(3);
        break;
    default:
        length = random.below(limitDigits + 2);
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        // A leading digit 0 would make the run shorter than it looks; avoid it at the start.
        const std::uint32_t digit = i == 0 ? 1 + random.below(radix - 1) : random.below(radix);
        char character = digitCharacter(digit);
        if (digit >= 10 && random.below(2) == 0) {
            character = static_cast<char>(character - 'A' + 'a');
        }
        text += character;
    }
    if (random.below(2) == 0) {
        static constexpr char enders[] = {'/', ':', '@', '[',    '`',    '{', '.',
                                          ' ', '-', '+', '\x80', '\xFF', '\t'};
        if (radix < 36 && random.below(3) == 0) {
            text += digitCharacter(radix + random.below(36 - radix)); // a digit too large
        } else {
            text += enders[random.below(sizeof enders)];
        }
        text += "123";
    }
    return text;
}

TEST(TextParsing, MatchesTheDigitByDigitStepsInValueShapeAndOverflow) {
    WordValues random;
    const std::vector<BigInt> dirty = dirtyValues();
    int overflows = 0;
    int parses = 0;
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        for (int i = 0; i < 80; ++i) {
            const std::string text = randomText(random, radix);
            SCOPED_TRACE("radix " + std::to_string(radix) + " text " + text);
            const auto expected =
                unlessOverflow([&] { return parseByDigits(text.c_str(), radix); });
            const auto constructed = unlessOverflow([&] { return BigInt(text.c_str(), radix); });
            const auto reused = unlessOverflow([&] {
                BigInt value(dirty[static_cast<std::size_t>(i) % dirty.size()]);
                value.setText(text.c_str(), radix);
                return value;
            });
            ASSERT_TRUE(sameOutcome(constructed, expected));
            ASSERT_TRUE(sameOutcome(reused, expected));
            if (!constructed) {
                ++overflows;
                continue;
            }
            ++parses;
            ASSERT_TRUE(isNormalised(*constructed));
            // The value itself, independently of the arithmetic: it formats back to the digits.
            ASSERT_EQ(formatByDigits(*constructed, radix), canonicalText(text, radix));
        }
    }
    // The texts must reach both sides of the limit to say anything about it.
    EXPECT_GT(overflows, 100);
    EXPECT_GT(parses, 500);
}

/// The decimal digits of 2^991 + addend, by schoolbook arithmetic on the digit string.
std::string decimalOfPowerPlus(std::uint32_t addend) {
    std::string digits = "1"; // least significant digit first
    for (int i = 0; i < 991; ++i) {
        int carry = 0;
        for (char& d : digits) {
            const int doubled = 2 * (d - '0') + carry;
            d = static_cast<char>('0' + doubled % 10);
            carry = doubled / 10;
        }
        if (carry != 0) {
            digits += static_cast<char>('0' + carry);
        }
    }
    int carry = static_cast<int>(addend);
    for (std::size_t i = 0; carry != 0; ++i) {
        if (i == digits.size()) {
            digits += '0';
        }
        const int sum = (digits[i] - '0') + carry;
        digits[i] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

TEST(TextParsing, DecimalCapacityLimitIsTwoToThe991PlusOne) {
    const std::string largest = decimalOfPowerPlus(1);
    const std::string tooLarge = decimalOfPowerPlus(2);
    ASSERT_EQ(largest.size(), 299U);
    ASSERT_EQ(tooLarge.size(), 299U);
    const std::string zeros(1000, '0');
    for (const std::string& prefix : {std::string(), std::string("-"), zeros, minus(zeros)}) {
        SCOPED_TRACE("prefix of " + std::to_string(prefix.size()) + " characters");
        const std::string text = prefix + largest;
        const BigInt parsed(text.c_str(), 10);
        EXPECT_TRUE(isNormalised(parsed));
        EXPECT_EQ(parsed.bitLength, prefix.starts_with('-') ? -993 : 992);
        EXPECT_EQ(parsed.toString(), canonicalText(text, 10));
        EXPECT_TRUE(sameRepresentation(parsed, parseByDigits(text.c_str(), 10)));

        const std::string over = prefix + tooLarge;
        EXPECT_THROW(BigInt(over.c_str(), 10), CapacityOverflow);
        EXPECT_THROW(parseByDigits(over.c_str(), 10), CapacityOverflow);
        BigInt reused(12345);
        EXPECT_THROW(reused.setText(over.c_str(), 10), CapacityOverflow);
    }
}

TEST(TextParsing, PowerOfTwoRadixCapacityLimitIsTwoToThe991MinusOne) {
    // In radix 2^k the largest magnitude is 991 one bits; one more is 2^991.
    for (const std::uint32_t bitsPerDigit : {1U, 2U, 3U, 4U, 5U}) {
        const std::uint32_t radix = 1U << bitsPerDigit;
        SCOPED_TRACE("radix " + std::to_string(radix));
        std::string largest(1, digitCharacter((1U << (991 % bitsPerDigit)) - 1));
        if (991 % bitsPerDigit == 0) {
            largest.clear();
        }
        largest.append(991 / bitsPerDigit, digitCharacter(radix - 1));
        std::string power(1, digitCharacter(1U << (991 % bitsPerDigit)));
        power.append(991 / bitsPerDigit, '0');
        for (const std::string sign : {"", "-"}) {
            const std::string text = sign + largest;
            const BigInt parsed(text.c_str(), radix);
            EXPECT_EQ(parsed.bitLength, sign.empty() ? 991 : -992);
            EXPECT_EQ(parsed.toString(radix), text);
            const std::string over = sign + power;
            EXPECT_THROW(BigInt(over.c_str(), radix), CapacityOverflow);
            EXPECT_THROW(parseByDigits(over.c_str(), radix), CapacityOverflow);
        }
    }
}

// --- Formatting ----------------------------------------------------------------------------------

struct FormatCase {
    BigInt value;
    std::uint32_t radix;
    std::string text;
};

std::vector<FormatCase> formatTable() {
    std::vector<FormatCase> rows;
    const std::uint32_t zeros[] = {0, 0, 0, 0};
    for (const std::uint32_t radix : {0U, 1U, 2U, 10U, 16U, 36U, 37U, 4294967295U}) {
        rows.push_back({BigInt(), radix, "0"});
        rows.push_back({BigInt(zeros, 4), radix, "0"}); // zero with spare words
    }
    for (const std::uint32_t radix : INVALID_RADICES) {
        rows.push_back({BigInt(5), radix, ""});
        rows.push_back({BigInt(-5), radix, ""});
        // The radix is checked before the negation, so even -2^1023 gives empty text.
        rows.push_back({extreme(true), radix, ""});
        rows.push_back({extreme(false), radix, ""});
    }
    rows.push_back({BigInt(255), 16, "FF"});
    rows.push_back({BigInt(-255), 16, "-FF"});
    rows.push_back({BigInt(35), 36, "Z"});
    rows.push_back({BigInt(-2147483647 - 1), 10, "-2147483648"});
    rows.push_back({extreme(false), 2, std::string(1023, '1')});
    rows.push_back({BigInt(1), 2, "1"});
    rows.push_back({BigInt(-1), 36, "-1"});
    rows.push_back({BigInt(2147483647), 36, "ZIK0ZJ"});
    rows.push_back({fromWords({0, 1}), 16, "100000000"});
    rows.push_back({fromWords({0xFFFFFFFFU, 0}), 10, "4294967295"});
    rows.push_back({fromWords({0x7FFFFFFFU, 0xFFFFFFFFU}), 16, "-80000001"});
    return rows;
}

TEST(TextFormatting, TableOfValues) {
    for (const FormatCase& row : formatTable()) {
        SCOPED_TRACE("radix " + std::to_string(row.radix) + " text " + row.text);
        EXPECT_EQ(writeText(row.value, row.radix), row.text);
    }
}

TEST(TextFormatting, MostNegativeValueRaisesBeforeWriting) {
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        SCOPED_TRACE("radix " + std::to_string(radix));
        EXPECT_EQ(writeText(extreme(true), radix), std::nullopt); // checks the buffer too
    }
}

TEST(TextFormatting, LongestTexts) {
    struct Row {
        std::uint32_t radix;
        std::size_t digits;
        std::size_t characters; // with the sign and the terminator
    };
    for (const Row row : {Row{2, 1023, 1025}, Row{8, 341, 343}, Row{10, 308, 310},
                          Row{16, 256, 258}, Row{36, 198, 200}}) {
        SCOPED_TRACE("radix " + std::to_string(row.radix));
        BigInt negative = extreme(false);
        negative.negate(); // -(2^1023 - 1), the longest text of every radix
        const auto positiveText = writeText(extreme(false), row.radix);
        const auto negativeText = writeText(negative, row.radix);
        ASSERT_TRUE(positiveText && negativeText);
        EXPECT_EQ(positiveText->size(), row.digits);
        EXPECT_EQ(negativeText->size() + 1, row.characters);
        EXPECT_EQ(*negativeText, minus(*positiveText));
    }
}

TEST(TextFormatting, MatchesTheDigitByDigitLoopInEveryRadix) {
    WordValues random;
    std::vector<BigInt> values = {extreme(false),
                                  extreme(true),
                                  BigInt(-1),
                                  BigInt(1),
                                  BigInt(-2147483647 - 1),
                                  fromWords({0xFFFFFFFFU, 0}),
                                  fromWords({0, 0x80000000U})};
    {
        BigInt negative = extreme(false);
        negative.negate();
        values.push_back(negative);
        BigInt withSpareWords = fromWords({0, 0x80000000U}); // -2^63 in five words
        withSpareWords.resize(5);
        values.push_back(withSpareWords);
    }
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        std::vector<BigInt> cases = values;
        for (int i = 0; i < 60; ++i) {
            cases.push_back(random.any(MAX_WORDS));
        }
        for (const BigInt& value : cases) {
            SCOPED_TRACE("radix " + std::to_string(radix) + " value " +
                         referenceText(value, 16).value_or("-2^1023"));
            const auto expected = referenceText(value, radix);
            ASSERT_EQ(writeText(value, radix), expected);
            // Words above wordCount are not part of the value and must not be read.
            BigInt garbageAbove;
            std::fill(std::begin(garbageAbove.words), std::end(garbageAbove.words), 0xA5A5A5A5U);
            garbageAbove.assign(value);
            ASSERT_EQ(writeText(garbageAbove, radix), expected);
        }
    }
}

TEST(TextFormatting, PowersOfTheRadixAndTheirNeighbours) {
    // r^k - 1, r^k and r^k + 1 have texts known without arithmetic; they sit on every boundary
    // where several digits are taken per division.
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        const BigInt radixValue(static_cast<std::int32_t>(radix));
        BigInt power(1);
        for (std::size_t k = 1; power.bitLength < 985; ++k) {
            multiply(power, radixValue, power);
            BigInt below;
            BigInt above;
            subtract(power, BigInt(1), below);
            add(power, BigInt(1), above);
            const std::string powerText = "1" + std::string(k, '0');
            const std::string belowText(k, digitCharacter(radix - 1));
            const std::string aboveText = "1" + std::string(k - 1, '0') + "1";
            SCOPED_TRACE("radix " + std::to_string(radix) + " power " + std::to_string(k));
            ASSERT_EQ(power.toString(radix), powerText);
            ASSERT_EQ(below.toString(radix), belowText);
            ASSERT_EQ(above.toString(radix), aboveText);
            for (BigInt* value : {&power, &below, &above}) {
                BigInt negative(*value);
                negative.negate();
                ASSERT_EQ(negative.toString(radix), minus(value->toString(radix)));
            }
        }
    }
}

// --- Both directions ---------------------------------------------------------------------------

TEST(TextRoundTrip, EveryRadixWithinTheParsingLimit) {
    WordValues random;
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        for (int i = 0; i < 40; ++i) {
            // Magnitudes below 2^991 parse in every radix.
            const BigInt value = random.signedMagnitude(31);
            const auto text = writeText(value, radix);
            ASSERT_TRUE(text);
            SCOPED_TRACE("radix " + std::to_string(radix) + " text " + *text);
            const BigInt parsed(text->c_str(), radix);
            ASSERT_EQ(compare(parsed, value), 0);
            ASSERT_EQ(parsed.bitLength, value.bitLength);
            ASSERT_TRUE(isNormalised(parsed));
            ASSERT_TRUE(sameRepresentation(parsed, parseByDigits(text->c_str(), radix)));
            // Letters are read in either case.
            std::string lower = *text;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
            ASSERT_TRUE(sameRepresentation(BigInt(lower.c_str(), radix), parsed));
        }
    }
}

TEST(TextConvenience, ToStringAndStreamAgreeWithToText) {
    WordValues random;
    std::vector<BigInt> values = {BigInt(), extreme(false), BigInt(-1), BigInt(-2147483647 - 1)};
    for (int i = 0; i < 60; ++i) {
        values.push_back(random.any(MAX_WORDS));
    }
    for (const BigInt& value : values) {
        const auto decimal = writeText(value, 10);
        if (!decimal) {
            continue; // -2^1023
        }
        EXPECT_EQ(value.toString(), *decimal);
        std::ostringstream stream;
        stream << value;
        EXPECT_EQ(stream.str(), *decimal);
        for (const std::uint32_t radix : {2U, 7U, 16U, 36U}) {
            EXPECT_EQ(value.toString(radix), writeText(value, radix));
        }
    }
}

} // namespace
} // namespace bigint::testing
