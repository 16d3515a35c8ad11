#include "steps.h"

#include <cassert>
#include <charconv>
#include <cstring>

namespace euclid {
namespace {

/// Floor division of `dividend` by `divisor` (not zero) into `quotient` and `remainder`; false
/// for -2^1023 / -1, the one division whose quotient is beyond the range.
///
/// The library's `divide` comes first: it is what euclid has always used, and its capacity
/// rules hold every division whose divisor has at most 990 bits. Beyond them it raises
/// capacity overflow, and the value API's floorDivide, which takes the whole range, goes on.
/// Floor division has one result, so the values are the same whichever of them gives it.
bool divideFloor(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                 BigInt& remainder) {
    try {
        bigint::divide(dividend, divisor, quotient, remainder);
        return true;
    } catch (const bigint::CapacityOverflow&) {
    }
    try {
        bigint::DivisionResult result = bigint::floorDivide(dividend, divisor);
        quotient.assign(result.quotient);
        remainder.assign(result.remainder);
        return true;
    } catch (const bigint::CapacityOverflow&) {
        return false;
    }
}

/// The pair of a step's remainder: the dividend's pair less quotient times the divisor's.
/// When that remainder is not zero, the products are at most |B| / |divisor| and
/// |A| / |divisor| in magnitude, as in the extended algorithm on positive integers, so they
/// and the pair lie within the range.
void nextPair(const BezoutPair& dividend, const BigInt& quotient, const BezoutPair& divisor,
              BezoutPair& remainder) {
    remainder.x = dividend.x - quotient * divisor.x;
    remainder.y = dividend.y - quotient * divisor.y;
}

} // namespace

std::string_view formatDecimal(const BigInt& value, std::span<char, DECIMAL_TEXT_SIZE> buffer) {
    try {
        value.toText(buffer.data(), 10);
        return {buffer.data(), std::strlen(buffer.data())};
    } catch (const bigint::CapacityOverflow&) {
        // toText has no text for -2^1023; toChars has one for every value.
        const std::to_chars_result end =
            bigint::toChars(buffer.data(), buffer.data() + buffer.size() - 1, value);
        assert(end.ec == std::errc{});
        *end.ptr = '\0';
        return {buffer.data(), static_cast<std::size_t>(end.ptr - buffer.data())};
    }
}

EuclidSteps::EuclidSteps(const BigInt& first, const BigInt& second,
                         Coefficients coefficients) noexcept
    : first_(first), second_(second), dividend_(first),
      divisor_(second), dividendPair_{1, 0}, divisorPair_{0, 1},
      carry_(coefficients == Coefficients::Carry) {}

EuclidSteps::Progress EuclidSteps::next() {
    if (over_) {
        return end_;
    }
    if (taken_) {
        dividend_.assign(divisor_);
        divisor_.assign(remainder_);
        if (carry_) {
            dividendPair_ = divisorPair_;
            divisorPair_ = remainderPair_;
        }
        taken_ = false;
    }
    if (divisor_.isZero()) {
        over_ = true;
        end_ = Progress::Finished;
        return end_;
    }
    if (!divideFloor(dividend_, divisor_, quotient_, remainder_)) {
        over_ = true;
        end_ = Progress::QuotientTooLarge;
        return end_;
    }
    taken_ = true;
    // The zero remainder's pair is never formed: it may lie beyond the range.
    if (carry_ && !remainder_.isZero()) {
        nextPair(dividendPair_, quotient_, divisorPair_, remainderPair_);
    }
    return Progress::Step;
}

const BezoutPair& EuclidSteps::remainderPair() const noexcept {
    assert(hasRemainderPair());
    return remainderPair_;
}

const BigInt& EuclidSteps::answer() const noexcept {
    assert(over_ && end_ == Progress::Finished);
    return dividend_;
}

const BezoutPair& EuclidSteps::answerPair() const noexcept {
    assert(carry_ && over_ && end_ == Progress::Finished);
    return dividendPair_;
}

} // namespace euclid
