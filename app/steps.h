// Euclid's algorithm one division step at a time, with the Bezout coefficients carried along.
//
// Everything that shows the steps is written from this class: the console transcript of
// euclid, and any other view of the same run (a table of the steps on a page, say), so that
// no two of them can disagree about a number.
//
// The algorithm. Start with dividend = A and divisor = B. While the divisor is not zero, take
// one step: divide with floor division,
//
//     dividend = quotient * divisor + remainder,
//
// where the remainder is zero or has the divisor's sign and is smaller in magnitude, then let
// the divisor be the next dividend and the remainder the next divisor. The magnitudes of the
// divisors fall at every step, so the run ends; its last dividend is the answer, whose
// magnitude is gcd(|A|, |B|), and which has B's sign when B is not zero.
//
// The coefficients. Every value the run meets is a combination x * A + y * B of the two
// integers: A is (1, 0), B is (0, 1), and a step with quotient q gives its remainder the pair
// of its dividend minus q times the pair of its divisor. The answer's pair is the one of the
// final dividend, and answer = x * A + y * B is Bezout's identity. The pair of the zero
// remainder that ends the run is never formed: it is (B, -A) / answer up to sign, which can
// be 2^1023 (for A = 1, B = -2^1023), one beyond the range. Every pair that is formed lies
// within the range.
//
// The range. Every pair of integers that a BigInt holds runs to the end but three: the step
// -2^1023 / -1, whose quotient 2^1023 does not fit, is reached from (-2^1023, -1),
// (-1, -2^1023) and (2^1023 - 1, -2^1023). next() reports it instead of taking it.
//
// Nothing here touches the heap.
#pragma once

#include "arithmetic.h"

#include <bigint/bigint.h>

#include <cstddef>

namespace euclid {

/// The Bezout coefficients of a value of the run: value = x * A + y * B.
struct BezoutPair {
    BigInt x;
    BigInt y;
};

/// Whether a run carries the Bezout coefficients: they cost a product and a difference per
/// step, which a run that does not show them need not pay.
enum class Coefficients { Skip, Carry };

/// One run of Euclid's algorithm on two integers, taken a step at a time:
///
///     EuclidSteps steps(a, b, Coefficients::Carry);
///     while (steps.next() == EuclidSteps::Progress::Step) {
///         // steps.dividend() == steps.quotient() * steps.divisor() + steps.remainder()
///         // and, unless the remainder is zero, steps.remainderPair() is its pair.
///     }
///     // Progress::Finished: steps.answer() == answerPair().x * a + answerPair().y * b.
class EuclidSteps {
public:
    /// What a call of next() found.
    enum class Progress {
        /// A step was taken: dividend, quotient, divisor and remainder hold its values.
        Step,
        /// The divisor is zero: the run is over, and answer() holds the answer.
        Finished,
        /// The next step is -2^1023 / -1, whose quotient is beyond the range: the run cannot
        /// go on. dividend() and divisor() are -2^1023 and -1.
        QuotientTooLarge,
    };

    /// A run on `first` (A) and `second` (B), before its first step.
    EuclidSteps(const BigInt& first, const BigInt& second, Coefficients coefficients) noexcept;

    /// Takes the next step, or finds that there is none. Once Finished or QuotientTooLarge,
    /// every further call gives the same.
    Progress next();

    [[nodiscard]] const BigInt& first() const noexcept { return first_; }
    [[nodiscard]] const BigInt& second() const noexcept { return second_; }

    /// The values of the step that next() has just taken. Before the first step and after
    /// the last, the dividend and the divisor are the pair that is to be divided next; the
    /// quotient and the remainder are then of no step.
    [[nodiscard]] const BigInt& dividend() const noexcept { return values_[dividendAt_]; }
    [[nodiscard]] const BigInt& quotient() const noexcept { return quotient_; }
    [[nodiscard]] const BigInt& divisor() const noexcept { return values_[divisorAt_]; }
    [[nodiscard]] const BigInt& remainder() const noexcept { return values_[remainderAt_]; }

    /// The pairs are carried, and the last step's remainder is not zero, so it has a pair.
    [[nodiscard]] bool hasRemainderPair() const noexcept {
        return carry_ && taken_ && !remainder().isZero();
    }
    /// The pair of the last step's remainder. Precondition: hasRemainderPair().
    [[nodiscard]] const BezoutPair& remainderPair() const noexcept;

    /// The answer, once next() has given Finished: the final dividend.
    [[nodiscard]] const BigInt& answer() const noexcept;
    /// The answer's pair, once next() has given Finished. Precondition: the pairs are carried.
    [[nodiscard]] const BezoutPair& answerPair() const noexcept;

private:
    BigInt first_;
    BigInt second_;
    /// The dividend, the divisor and the remainder, and their pairs, take turns in three
    /// places: after a step the divisor becomes the dividend and the remainder the divisor by
    /// a change of places, with no copy, and the old dividend's place takes the next remainder.
    BigInt values_[3];
    BezoutPair pairs_[3];
    std::size_t dividendAt_ = 0;
    std::size_t divisorAt_ = 1;
    std::size_t remainderAt_ = 2;
    BigInt quotient_;
    bool carry_;
    /// A step has been taken whose divisor and remainder have not yet moved up.
    bool taken_ = false;
    /// The run is over, Finished or QuotientTooLarge.
    bool over_ = false;
    Progress end_ = Progress::Finished;
};

} // namespace euclid
