#include "arithmetic.h"

#include <array>
#include <cassert>
#include <charconv>
#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace euclid {
namespace {

/// The decimal digits of 2^exponent + addend (0 or 1), worked out by multiplying a decimal
/// number digit by digit, by 2^16 at a time (few enough steps for any compiler's constant
/// evaluation): DIGITS must be its exact number of digits.
template <std::size_t DIGITS>
constexpr std::array<char, DIGITS> powerOfTwoPlus(int exponent, char addend) {
    std::array<char, DIGITS> digits{}; // least significant first, as values 0 to 9
    digits[0] = 1;
    constexpr int STEP = 16;
    for (int left = exponent; left > 0; left -= STEP) {
        const int factor = 1 << (left < STEP ? left : STEP);
        int carry = 0; // below the factor
        for (char& digit : digits) {
            const int product = digit * factor + carry;
            digit = static_cast<char>(product % 10);
            carry = product / 10;
        }
    }
    digits[0] += addend; // 2^exponent ends in 2, 4, 6 or 8: no carry
    std::array<char, DIGITS> text{};
    for (std::size_t i = 0; i < DIGITS; ++i) {
        text[i] = static_cast<char>('0' + digits[DIGITS - 1 - i]);
    }
    return text;
}

/// The largest magnitude that setText reads in radix 10, 2^991 + 1: setText refuses a step
/// whose accumulated value times 10 reaches 2^991, and the last digit may still carry past it.
constexpr std::array<char, 299> LARGEST_SET_TEXT = powerOfTwoPlus<299>(991, 1);
static_assert(LARGEST_SET_TEXT[0] != '0', "the digits of 2^991 + 1 fill the array");

/// The magnitude of the bottom of the range, 2^1023: the largest that a negative number may
/// have, and one beyond the largest of a positive one.
constexpr std::array<char, 308> MOST_NEGATIVE_MAGNITUDE = powerOfTwoPlus<308>(1023, 0);
static_assert(MOST_NEGATIVE_MAGNITUDE.size() == MAX_DIGITS);

/// Decimal texts without leading zeros compare as their numbers do: first by length.
std::strong_ordering compareDecimal(std::string_view digits, std::string_view other) noexcept {
    if (const auto byLength = digits.size() <=> other.size(); byLength != 0) {
        return byLength;
    }
    return digits.compare(other) <=> 0;
}

/// setText reads the number: its magnitude is at most 2^991 + 1.
bool setTextReads(std::string_view digits) noexcept {
    return compareDecimal(digits, {LARGEST_SET_TEXT.data(), LARGEST_SET_TEXT.size()}) <= 0;
}

/// The number lies in the range: its magnitude is below 2^1023, or 2^1023 for a negative one.
bool inRange(const IntegerText& text) noexcept {
    const auto order = compareDecimal(
        text.digits(), {MOST_NEGATIVE_MAGNITUDE.data(), MOST_NEGATIVE_MAGNITUDE.size()});
    return order < 0 || (order == 0 && text.negative());
}

/// The digits of a number that setText does not read are read in two parts: all but the last
/// LOW_DIGITS, which setText reads, and the last LOW_DIGITS, which fit 64 bits.
constexpr std::size_t LOW_DIGITS = 18;
constexpr std::uint64_t LOW_SCALE = 1'000'000'000'000'000'000;

/// The size code of the negative values that need every bit of the capacity, -2^1023 to
/// -2^1022 - 1.
constexpr std::int32_t FULL_WIDTH_NEGATIVE = -32 * static_cast<std::int32_t>(bigint::MAX_WORDS);

/// The value is -2^1023, the bottom of the range, whose magnitude would need a 33rd word.
bool isMostNegative(const BigInt& value) noexcept {
    // The size code leaves few values to compare word by word.
    return value.bitLength == FULL_WIDTH_NEGATIVE && value == std::numeric_limits<BigInt>::min();
}

/// divide never raises capacity overflow against this divisor: one from -2^990 to 2^990 - 1,
/// that is, of two's-complement width at most 991 bits. The long division's running remainder
/// stays below twice the divisor's magnitude, at most 2^991, so every subtraction it makes
/// fits the capacity; a divisor of one bit more can make the remainder reach 992 bits, which
/// needs all 32 words.
bool divideAdmits(const BigInt& divisor) noexcept {
    return divisor.bitLength >= -991 && divisor.bitLength <= 990;
}

/// The number of decimal digits of 2^exponent, for exponent 0 to 1023: floor(exponent *
/// log10(2)) + 1. 646456993 / 2^31 lies below log10(2) by less than 2 * 10^-10, and no exponent
/// below 1024 puts exponent * log10(2) that close above a whole number.
constexpr std::size_t digitsOfPowerOfTwo(std::uint32_t exponent) noexcept {
    return static_cast<std::size_t>((std::uint64_t{exponent} * 646'456'993) >> 31) + 1;
}
static_assert(digitsOfPowerOfTwo(3) == 1 && digitsOfPowerOfTwo(4) == 2 &&
              digitsOfPowerOfTwo(196) == 60 && digitsOfPowerOfTwo(1023) == 308);

/// The length of the text that toText has just written for a value that is neither zero nor
/// -2^1023. Its magnitude lies above 2^(m - 1) and at most at 2^m, for m its bits (a positive
/// value) or its width less one (a negative one), so it has as many digits as 2^(m - 1) or one
/// more: the byte where the shorter text would end decides. One load, where strlen would scan
/// the text that toText has only just stored.
std::size_t writtenLength(const BigInt& value, const char* text) noexcept {
    assert(!value.isZero() && !isMostNegative(value));
    const bool negative = value.bitLength < 0;
    const auto bits = static_cast<std::uint32_t>(negative ? -value.bitLength - 1 : value.bitLength);
    const std::size_t shorter = (negative ? 1 : 0) + digitsOfPowerOfTwo(bits > 0 ? bits - 1 : 0);
    return text[shorter] == '\0' ? shorter : shorter + 1;
}

} // namespace

bool parseDecimal(const IntegerText& text, BigInt& value) noexcept {
    if (setTextReads(text.digits())) {
        value.setText(text.text(), 10);
        return true;
    }
    if (!inRange(text)) {
        return false;
    }
    // The value is (high part) * 10^18 -+ (low part), the high part carrying the sign, so that
    // no step leaves the range, not even for -2^1023.
    const std::string_view digits = text.digits();
    const std::size_t highLength = digits.size() - LOW_DIGITS;
    char high[1 + MAX_DIGITS + 1];
    const std::size_t signLength = text.negative() ? 1 : 0;
    high[0] = '-';
    std::memcpy(high + signLength, digits.data(), highLength);
    high[signLength + highLength] = '\0';
    assert(setTextReads(digits.substr(0, highLength)));
    BigInt highPart;
    highPart.setText(high, 10);
    std::uint64_t low = 0;
    [[maybe_unused]] const std::from_chars_result end =
        std::from_chars(digits.data() + highLength, digits.data() + digits.size(), low);
    assert(end.ec == std::errc{});
    highPart *= BigInt(LOW_SCALE);
    if (text.negative()) {
        highPart -= BigInt(low);
    } else {
        highPart += BigInt(low);
    }
    value.assign(highPart);
    return true;
}

bool divideFloor(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                 BigInt& remainder) noexcept {
    assert(!divisor.isZero());
    const bool dividendIsMostNegative = isMostNegative(dividend);
    if (dividendIsMostNegative && divisor == -1) {
        return false;
    }
    if (!dividendIsMostNegative && divideAdmits(divisor)) {
        bigint::divide(dividend, divisor, quotient, remainder);
        return true;
    }
    // Floor division has one result, so the values are the same as divide's would be.
    const bigint::DivisionResult result = bigint::floorDivide(dividend, divisor);
    quotient.assign(result.quotient);
    remainder.assign(result.remainder);
    return true;
}

std::string_view formatDecimal(const BigInt& value,
                               std::span<char, DECIMAL_TEXT_SIZE> buffer) noexcept {
    if (value.isZero()) {
        value.toText(buffer.data(), 10);
        return {buffer.data(), 1};
    }
    if (!isMostNegative(value)) {
        value.toText(buffer.data(), 10);
        return {buffer.data(), writtenLength(value, buffer.data())};
    }
    // toText has no text for -2^1023, which is known in advance.
    buffer[0] = '-';
    std::memcpy(buffer.data() + 1, MOST_NEGATIVE_MAGNITUDE.data(), MOST_NEGATIVE_MAGNITUDE.size());
    buffer[1 + MOST_NEGATIVE_MAGNITUDE.size()] = '\0';
    return {buffer.data(), 1 + MOST_NEGATIVE_MAGNITUDE.size()};
}

} // namespace euclid
