#include "arithmetic.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace euclid {
namespace {

/// The decimal digits of 2^exponent + 1, worked out by multiplying a decimal number digit by
/// digit, by 2^16 at a time (few enough steps for any compiler's constant evaluation): DIGITS
/// must be its exact number of digits.
template <std::size_t DIGITS> constexpr std::array<char, DIGITS> powerOfTwoPlusOne(int exponent) {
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
    digits[0] += 1; // 2^exponent ends in 2, 4, 6 or 8: no carry
    std::array<char, DIGITS> text{};
    for (std::size_t i = 0; i < DIGITS; ++i) {
        text[i] = static_cast<char>('0' + digits[DIGITS - 1 - i]);
    }
    return text;
}

/// The largest magnitude that setText reads in radix 10, 2^991 + 1: setText refuses a step
/// whose accumulated value times 10 reaches 2^991, and the last digit may still carry past it.
constexpr std::array<char, 299> LARGEST_SET_TEXT = powerOfTwoPlusOne<299>(991);
static_assert(LARGEST_SET_TEXT[0] != '0', "the digits of 2^991 + 1 fill the array");

/// setText reads the number: its magnitude is at most 2^991 + 1. Decimal texts of one length
/// compare as their numbers do.
bool setTextReads(std::string_view digits) noexcept {
    const std::string_view largest(LARGEST_SET_TEXT.data(), LARGEST_SET_TEXT.size());
    return digits.size() < largest.size() || (digits.size() == largest.size() && digits <= largest);
}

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

} // namespace

bool parseDecimal(const IntegerText& text, BigInt& value) noexcept {
    if (setTextReads(text.digits())) {
        value.setText(text.text(), 10);
        return true;
    }
    // fromChars reads the whole range, and leaves `value` as it was beyond it.
    const std::from_chars_result end =
        bigint::fromChars(text.text(), text.text() + text.length(), value);
    assert(end.ec == std::errc{} || end.ec == std::errc::result_out_of_range);
    return end.ec == std::errc{};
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
    if (!isMostNegative(value)) {
        value.toText(buffer.data(), 10);
        return {buffer.data(), std::strlen(buffer.data())};
    }
    // toText has no text for -2^1023; toChars has one for every value.
    const std::to_chars_result end =
        bigint::toChars(buffer.data(), buffer.data() + buffer.size() - 1, value);
    assert(end.ec == std::errc{});
    *end.ptr = '\0';
    return {buffer.data(), static_cast<std::size_t>(end.ptr - buffer.data())};
}

} // namespace euclid
