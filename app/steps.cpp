#include "steps.h"

#include <cassert>

namespace euclid {
namespace {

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

EuclidSteps::EuclidSteps(const BigInt& first, const BigInt& second,
                         Coefficients coefficients) noexcept
    : first_(first), second_(second), values_{first, second, BigInt()}, pairs_{{1, 0}, {0, 1}, {}},
      carry_(coefficients == Coefficients::Carry) {}

EuclidSteps::Progress EuclidSteps::next() {
    if (over_) {
        return end_;
    }
    if (taken_) {
        const std::size_t freed = dividendAt_;
        dividendAt_ = divisorAt_;
        divisorAt_ = remainderAt_;
        remainderAt_ = freed;
        taken_ = false;
    }
    if (divisor().isZero()) {
        over_ = true;
        end_ = Progress::Finished;
        return end_;
    }
    if (!divideFloor(dividend(), divisor(), quotient_, values_[remainderAt_])) {
        over_ = true;
        end_ = Progress::QuotientTooLarge;
        return end_;
    }
    taken_ = true;
    // The zero remainder's pair is never formed: it may lie beyond the range.
    if (carry_ && !remainder().isZero()) {
        nextPair(pairs_[dividendAt_], quotient_, pairs_[divisorAt_], pairs_[remainderAt_]);
    }
    return Progress::Step;
}

const BezoutPair& EuclidSteps::remainderPair() const noexcept {
    assert(hasRemainderPair());
    return pairs_[remainderAt_];
}

const BigInt& EuclidSteps::answer() const noexcept {
    assert(over_ && end_ == Progress::Finished);
    return dividend();
}

const BezoutPair& EuclidSteps::answerPair() const noexcept {
    assert(carry_ && over_ && end_ == Progress::Finished);
    return pairs_[dividendAt_];
}

} // namespace euclid
