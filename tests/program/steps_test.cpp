// EuclidSteps, the step-by-step interface that the transcript is written from: every step's
// values and Bezout pair against GMP over the whole range, where a run ends, and the decimal
// text of the ends of the range.
#include "transcript.h"

#include <steps.h>

#include <support/gmp.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace euclid::testing {
namespace {

using bigint::testing::fromMpz;
using bigint::testing::toMpz;

// The two integers of a run in input order: `first` is the first dividend and `second` the first
// divisor, so swapping them changes the steps.
struct Pair {
    mpz_class first;
    mpz_class second;
};

/// Edge pairs and a seeded sweep with extra weight on the ends of the range.
std::vector<Pair> pairs() {
    const mpz_class low = mostNegative();
    const mpz_class high = largest();
    // Each shape of run has an entry here: {7, 0} and {0, 0} need no step at all, {0, 5} ends
    // after one, and {12, -8} has a negative answer, since 12 = -2 * -8 + -4 and -8 = 2 * -4 + 0.
    std::vector<Pair> result = {
        {252, 105}, {12, -8},   {-12, 8},       {0, 5},     {7, 0},          {0, 0},
        {1, low},   {3, low},   {low, 3},       {low, low}, {low, high},     {high, high - 1},
        {-1, high}, {high, -1}, {low + 1, low}, {low, 1},   {high, low + 1},
    };
    gmp_randclass random(gmp_randinit_mt);
    // The fixed seed makes each run test the same pairs, so a failure can be repeated. Adding,
    // removing or reordering draws changes the pairs after that point.
    random.seed(20261222);
    const auto draw = [&] {
        // The width is drawn first, from 0 to 1023 bits, so that short values turn up as often as
        // long ones. A uniform draw over the whole range would give almost nothing but values
        // close to 1023 bits.
        const unsigned long bits = mpz_class(random.get_z_range(1024)).get_ui();
        mpz_class value = random.get_z_bits(bits);
        if (mpz_class(random.get_z_bits(1)) == 1) {
            value = -value;
        }
        return value < low ? low : value > high ? high : value;
    };
    for (int i = 0; i < 300; ++i) {
        const mpz_class a = draw();
        mpz_class b = draw();
        if (i % 3 == 0) {
            // The divisor is from 2 to 257, which leaves tiny operands after about two steps. With
            // a = 1000 and a divisor of 10, b is 101: 1000 = 9 * 101 + 91, then 101 = 1 * 91 + 10.
            b = a / (mpz_class(random.get_z_bits(8)) + 2) + 1; // a short run on large values
        }
        result.push_back({a, b});
    }
    return result;
}

TEST(EuclidSteps, EachStepIsAFloorDivisionAndEachPairCombinesTheTwoIntegers) {
    for (const Pair& pair : pairs()) {
        SCOPED_TRACE(pair.first.get_str() + " and " + pair.second.get_str());
        if ((pair.first == mostNegative() && pair.second == -1) ||
            (pair.first == -1 && pair.second == mostNegative()) ||
            (pair.first == largest() && pair.second == mostNegative())) {
            continue; // these stop at -2^1023 / -1 (the next test)
        }
        EuclidSteps steps(fromMpz(pair.first), fromMpz(pair.second), Coefficients::Carry);
        // The same run without coefficients goes along in lockstep, to show that leaving them out
        // changes neither the remainders nor the answer.
        EuclidSteps skipping(fromMpz(pair.first), fromMpz(pair.second), Coefficients::Skip);
        // The expected operands are advanced by GMP alone and never read back from `steps`, so an
        // error in one step can't carry over into what the next is compared with.
        mpz_class dividend = pair.first;
        mpz_class divisor = pair.second;
        while (divisor != 0) {
            ASSERT_EQ(steps.next(), EuclidSteps::Progress::Step);
            ASSERT_EQ(skipping.next(), EuclidSteps::Progress::Step);
            mpz_class quotient;
            mpz_class remainder;
            // Floor division gives the remainder the sign of the divisor. The `/` of mpz_class
            // truncates instead: for 12 and -8 it gives -1, remainder 4, where the floor gives -2,
            // remainder -4.
            mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                        divisor.get_mpz_t());
            ASSERT_EQ(toMpz(steps.dividend()), dividend);
            ASSERT_EQ(toMpz(steps.divisor()), divisor);
            ASSERT_EQ(toMpz(steps.quotient()), quotient);
            ASSERT_EQ(toMpz(steps.remainder()), remainder);
            ASSERT_EQ(toMpz(skipping.remainder()), remainder);
            EXPECT_FALSE(skipping.hasRemainderPair());
            // The zero remainder that ends the run has no pair.
            ASSERT_EQ(steps.hasRemainderPair(), remainder != 0);
            if (remainder != 0) {
                const BezoutPair& coefficients = steps.remainderPair();
                // The pair refers to the two integers of the run, not to the operands of this
                // step. For 252 and 105 the first remainder, 42, has the pair (1, -2), and the
                // second, 21, has (-2, 5): -2 * 252 + 5 * 105 = 21.
                ASSERT_EQ(toMpz(coefficients.x) * pair.first + toMpz(coefficients.y) * pair.second,
                          remainder);
            }
            dividend = divisor;
            divisor = remainder;
        }
        ASSERT_EQ(steps.next(), EuclidSteps::Progress::Finished);
        ASSERT_EQ(skipping.next(), EuclidSteps::Progress::Finished);
        EXPECT_FALSE(steps.hasRemainderPair());
        // `dividend` now holds the last divisor that was not zero, or `first` if `second` was zero
        // from the start. Its sign is kept, so the answer may be negative.
        EXPECT_EQ(toMpz(steps.answer()), dividend);
        EXPECT_EQ(toMpz(skipping.answer()), dividend);
        const BezoutPair& answer = steps.answerPair();
        EXPECT_EQ(toMpz(answer.x) * pair.first + toMpz(answer.y) * pair.second, dividend);
        // Over is over.
        EXPECT_EQ(steps.next(), EuclidSteps::Progress::Finished);
        EXPECT_EQ(toMpz(steps.answer()), dividend);
    }
}

TEST(EuclidSteps, StopsBeforeTheStepWhoseQuotientIsBeyondTheRange) {
    // All three arrive at -2^1023 / -1, whose quotient 2^1023 is one above the largest value. The
    // first pair is there at once; the others take one step, with quotient 0 or -1 and remainder
    // -1.
    const Pair stopping[] = {
        {mostNegative(), -1}, {-1, mostNegative()}, {largest(), mostNegative()}};
    for (const Pair& pair : stopping) {
        SCOPED_TRACE(pair.first.get_str() + " and " + pair.second.get_str());
        EuclidSteps steps(fromMpz(pair.first), fromMpz(pair.second), Coefficients::Carry);
        const std::string expected = referenceLines(pair.first, pair.second).text;
        // The reference text of a stopped run is the header and one line per step, with no answer
        // line, so the newlines less one are the steps: 0 for the first pair and 1 for the others.
        const auto stepsBefore = std::count(expected.begin(), expected.end(), '\n') - 1;
        for (auto step = 0; step < stepsBefore; ++step) {
            ASSERT_EQ(steps.next(), EuclidSteps::Progress::Step);
        }
        // The second call checks that the stop is lasting: it reports the same result and leaves
        // the operands of the refused division in place.
        for (int call = 0; call < 2; ++call) {
            ASSERT_EQ(steps.next(), EuclidSteps::Progress::QuotientTooLarge);
            EXPECT_EQ(toMpz(steps.dividend()), mostNegative());
            EXPECT_EQ(toMpz(steps.divisor()), -1);
            EXPECT_FALSE(steps.hasRemainderPair());
        }
    }
}

TEST(EuclidSteps, FormatsEveryValueOfTheRange) {
    // The values with 2^991 lie at a word boundary: 31 words of 32 bits hold -2^991 to 2^991 - 1
    // in two's complement, so both are just outside.
    const mpz_class values[] = {0,
                                -1,
                                7,
                                -10,
                                mostNegative(),
                                largest(),
                                mostNegative() + 1,
                                mpz_class(1) << 991,
                                -(mpz_class(1) << 991) - 2};
    for (const mpz_class& value : values) {
        char buffer[DECIMAL_TEXT_SIZE];
        const std::string_view text = formatDecimal(fromMpz(value), buffer);
        EXPECT_EQ(text, value.get_str());
        // The view's length leaves out the terminator, which must follow the text in the buffer:
        // for -10 the size is 3 and buffer[3] is the null character.
        EXPECT_EQ(buffer[text.size()], '\0');
    }
}

TEST(EuclidSteps, FormatsTheValuesWhereTheNumberOfDigitsChanges) {
    // The text's length follows from the size code up to one digit: every power of two and of
    // ten within the range and their neighbours, of both signs, put both cases at their edges.
    std::vector<mpz_class> magnitudes;
    // Exponent 1023 is included for its neighbours and its negative: 2^1023 - 1 and -2^1023 are
    // the ends of the range, while 2^1023 itself is dropped by the range check below.
    for (unsigned exponent = 0; exponent <= 1023; ++exponent) {
        const mpz_class power = mpz_class(1) << exponent;
        magnitudes.insert(magnitudes.end(), {power - 1, power, power + 1});
    }
    for (mpz_class power = 1; power < mpz_class(1) << 1023; power *= 10) {
        // Around a power of ten the digit count changes while the bit length may not: 999 and 1000
        // both have 10 bits but 3 and 4 digits.
        magnitudes.insert(magnitudes.end(), {power - 1, power, power + 1});
    }
    for (const mpz_class& magnitude : magnitudes) {
        for (const mpz_class& value : {mpz_class(magnitude), mpz_class(-magnitude)}) {
            if (value < mostNegative() || value > largest()) {
                continue;
            }
            char buffer[DECIMAL_TEXT_SIZE];
            ASSERT_EQ(formatDecimal(fromMpz(value), buffer), value.get_str());
        }
    }
}

} // namespace
} // namespace euclid::testing
