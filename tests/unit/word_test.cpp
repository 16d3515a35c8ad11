// The word kernels against plain 64-bit arithmetic: carries, products and the division of a
// double word by a word through a precomputed reciprocal.
#include <bigint/detail/reciprocal.h>
#include <bigint/detail/word.h>
#include <bigint/detail/word_arrays.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace bigint::testing {
namespace {

using word::DoubleWord;
using word::Word;
using WordDivisor = word::Divisor<word::Word>;

// The fill word is 0 for a value that is zero or positive and all ones for a negative one. As
// static assertions, these cases fail the build rather than a test run.
static_assert(word::signFill(0) == 0 && word::signFill(1023) == 0);
static_assert(word::signFill(-1) == 0xFFFFFFFF && word::signFill(-1024) == 0xFFFFFFFF);

// The divisor works in constant expressions too.
static_assert([] {
    const WordDivisor ten(10);
    // divideStep works on the remainder in scaled form, so a division starts from scale(0) and its
    // remainder has to pass through unscale before it can be read as a number: here 12345 / 10
    // leaves 5.
    Word remainder = ten.scale(0);
    const Word quotient = ten.divideStep(remainder, 12345);
    return quotient == 1234 && ten.unscale(remainder) == 5;
}());

// One row of the edge tables for both addition and multiplication. In the addition table carryIn
// is 0 or 1; in the multiplication table it can be a whole word.
struct CarryCase {
    Word a;
    Word b;
    Word carryIn;
    Word low;
    Word carryOut;
};

TEST(Word, AddWithCarryEdges) {
    const std::vector<CarryCase> cases = {
        {0x0, 0x0, 0, 0x0, 0},
        {0x0, 0x0, 1, 0x1, 0},
        {0xFFFFFFFF, 0x0, 1, 0x0, 1},
        {0xFFFFFFFF, 0x1, 0, 0x0, 1},
        {0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFE, 1},
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 0xFFFFFFFF, 1}, // the largest sum: the carry stays 1
        {0x80000000, 0x80000000, 0, 0x0, 1},
        {0x7FFFFFFF, 0x80000000, 0, 0xFFFFFFFF, 0},
        {0x7FFFFFFF, 0x80000000, 1, 0x0, 1},
    };
    for (const CarryCase& row : cases) {
        // The kernel takes the carry by reference, reading the incoming one and leaving the
        // outgoing one in its place, so the row's value is copied first.
        Word carry = row.carryIn;
        EXPECT_EQ(word::addWithCarry(row.a, row.b, carry), row.low)
            << std::hex << row.a << " + " << row.b << " + " << row.carryIn;
        EXPECT_EQ(carry, row.carryOut);
    }
}

TEST(Word, MultiplyAddEdges) {
    // Each row states a * b + carryIn as carryOut * 2^32 + low. For example 3 * 0x55555555 is
    // 0xFFFFFFFF, and adding 1 gives 2^32: low word 0, carry 1.
    const std::vector<CarryCase> cases = {
        {0x0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0},
        {0x1, 0xFFFFFFFF, 0x1, 0x0, 1},
        {0x10000, 0x10000, 0x0, 0x0, 1},
        {0x80000000, 0x2, 0x0, 0x0, 1},
        {0x3, 0x55555555, 0x1, 0x0, 1},
        {0xFFFFFFFF, 0xFFFFFFFF, 0x0, 0x1, 0xFFFFFFFE},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x0, 0xFFFFFFFF}, // 2^64 - 2^32: no overflow
    };
    for (const CarryCase& row : cases) {
        Word carry = row.carryIn;
        EXPECT_EQ(word::multiplyAdd(row.a, row.b, carry), row.low)
            << std::hex << row.a << " * " << row.b << " + " << row.carryIn;
        EXPECT_EQ(carry, row.carryOut);
    }
}

TEST(Word, KernelsAgreeWithDoubleWordArithmetic) {
    // The fixed seed gives the same sequence on each run, so a failure can be reproduced.
    std::mt19937_64 engine(20261222);
    for (int i = 0; i < 20000; ++i) {
        const auto a = static_cast<Word>(engine());
        const auto b = static_cast<Word>(engine());
        const auto c = static_cast<Word>(engine());
        // Addition is tested with a carry of one bit, while the multiplication below takes the
        // whole of c.
        const Word bit = c & 1;

        Word carry = bit;
        // Widening a first makes the whole sum 64-bit; in 32 bits it would wrap and lose the carry
        // that is compared below.
        const DoubleWord sum = DoubleWord{a} + b + bit;
        ASSERT_EQ(word::addWithCarry(a, b, carry), static_cast<Word>(sum));
        ASSERT_EQ(carry, sum >> 32);

        // The addition has overwritten carry, so it is loaded again before the next kernel.
        carry = c;
        // This cannot overflow: the largest value, (2^32 - 1)^2 + (2^32 - 1), is 2^64 - 2^32.
        const DoubleWord product = DoubleWord{a} * b + c;
        ASSERT_EQ(word::multiplyAdd(a, b, carry), static_cast<Word>(product));
        ASSERT_EQ(carry, product >> 32);

        const DoubleWord joined = word::join(a, b);
        ASSERT_EQ(word::high(joined), a);
        ASSERT_EQ(word::low(joined), b);
    }
}

TEST(Word, AddVectorsMatchesAWordByWordCarryChain) {
    // Runs of all-ones and zero words make the carry cross every pair boundary; odd counts
    // leave a single word after the pairs, and counts past eight words take the pairs in
    // rounds of four with some left over.
    std::mt19937_64 engine(5);
    // About a quarter of the draws are zero, a quarter all ones and the rest random. Purely random
    // words would seldom carry through a long run.
    auto pick = [&] {
        switch (engine() % 4) {
        case 0:
            return Word{0};
        case 1:
            return Word{0xFFFFFFFF};
        default:
            return static_cast<Word>(engine());
        }
    };
    for (int round = 0; round < 2000; ++round) {
        // Counts run from 0 to 20. With 19 words, for instance, there are two rounds of eight,
        // then one pair, then a single word.
        const auto count = static_cast<std::uint32_t>(engine() % 21);
        // An all-ones flip complements b, and with a carry of 1 the sum a + ~b + 1 is the
        // subtraction a - b. Flip and carry are drawn separately, so the mixed combinations are
        // covered too.
        const Word flip = engine() % 2 == 0 ? 0 : 0xFFFFFFFF;
        const Word carryIn = engine() % 2;
        std::vector<Word> a(count + 1);
        std::vector<Word> b(count + 1);
        for (std::uint32_t i = 0; i < count; ++i) {
            a[i] = pick();
            b[i] = pick();
        }
        std::vector<Word> expected(count);
        Word expectedCarry = carryIn;
        for (std::uint32_t i = 0; i < count; ++i) {
            expected[i] = word::addWithCarry(a[i], b[i] ^ flip, expectedCarry);
        }
        // ASSERT_EQ returns from the lambda alone, so after a mismatch the remaining patterns
        // still run; the trace tells which one failed.
        auto check = [&](const char* pattern, Word* out, Word carry) {
            SCOPED_TRACE(pattern);
            ASSERT_EQ(carry, expectedCarry) << count << " words";
            ASSERT_EQ(std::vector<Word>(out, out + count), expected) << count << " words";
        };
        // The extra last word keeps its fill value unless the kernel writes beyond count.
        std::vector<Word> out(count + 1, 0x5A5A5A5A);
        check("separate", out.data(),
              word::addVectors(a.data(), b.data(), flip, out.data(), count, carryIn));
        ASSERT_EQ(out[count], 0x5A5A5A5AU) << "wrote past the count";
        // The output overwrites an input here, which fails if the kernel stores a word before it
        // has read all it needs from that place. Working on a copy leaves a intact for the last
        // pattern.
        std::vector<Word> intoA = a;
        check("out is a", intoA.data(),
              word::addVectors(intoA.data(), b.data(), flip, intoA.data(), count, carryIn));
        std::vector<Word> intoB = b;
        check("out is b", intoB.data(),
              word::addVectors(a.data(), intoB.data(), flip, intoB.data(), count, carryIn));
    }
}

TEST(Word, MultiplyVectorMatchesAWordByWordCarryChain) {
    // The two-words-per-step path must give what one multiply-add per word gives, for odd and
    // even counts, all-ones words (the largest carries) and the largest factor.
    std::mt19937_64 engine(6);
    auto pick = [&] { return engine() % 3 == 0 ? Word{0xFFFFFFFF} : static_cast<Word>(engine()); };
    for (int round = 0; round < 2000; ++round) {
        // Counts run from 0 to 9; with 0 words the returned carry must be carryIn itself.
        const auto count = static_cast<std::uint32_t>(engine() % 10);
        const Word factor = round % 5 == 0 ? Word{0xFFFFFFFF} : pick();
        const Word carryIn = round % 2 == 0 ? 0 : pick();
        std::vector<Word> a(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            a[i] = pick();
        }

        std::vector<Word> expectedProduct(count);
        Word productCarry = carryIn;
        for (std::uint32_t i = 0; i < count; ++i) {
            expectedProduct[i] = word::multiplyAdd(a[i], factor, productCarry);
        }

        std::vector<Word> inPlace = a;
        EXPECT_EQ(word::multiplyVector(inPlace.data(), count, factor, inPlace.data(), carryIn),
                  productCarry);
        EXPECT_EQ(inPlace, expectedProduct) << count << " words";
    }
}

/// Checks one step (remainder * 2^32 + next) / d against 64-bit division.
::testing::AssertionResult stepMatches(const WordDivisor& divisor, Word remainder, Word next) {
    const Word d = divisor.divisor();
    // The remainder must be below d, as both callers ensure: then the dividend is below d * 2^32
    // and the quotient fits in one word.
    const DoubleWord dividend = word::join(remainder, next);
    Word scaled = divisor.scale(remainder);
    const Word quotient = divisor.divideStep(scaled, next);
    const auto expectedRemainder = static_cast<Word>(dividend % d);
    // The scaled remainder is compared as well as the unscaled one, because a following step
    // consumes it in that form.
    if (quotient != dividend / d || divisor.unscale(scaled) != expectedRemainder ||
        scaled != divisor.scale(expectedRemainder)) {
        return ::testing::AssertionFailure()
               << std::hex << "0x" << dividend << " / 0x" << d << ": quotient 0x" << quotient
               << ", scaled remainder 0x" << scaled << "; expected 0x" << dividend / d << " rest 0x"
               << expectedRemainder;
    }
    return ::testing::AssertionSuccess();
}

// The list may hold duplicates, and building it advances the caller's engine by 32 draws.
std::vector<Word> edgeDivisors(std::mt19937_64& engine) {
    std::vector<Word> divisors = {1,          2,          3,          5,          7,
                                  10,         0xFFFF,     0x10000,    0x10001,    0x7FFFFFFF,
                                  0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF, 0xAAAAAAAB};
    for (unsigned k = 0; k < 32; ++k) {
        const Word power = Word{1} << k;
        divisors.push_back(power);
        // For k = 0 this would be a divisor of 0, so 1 takes its place.
        divisors.push_back(power - 1 == 0 ? 1 : power - 1);
        divisors.push_back(power + 1);
        // A random divisor of exactly k + 1 bits.
        divisors.push_back(power | (static_cast<Word>(engine()) & (power - 1)));
    }
    return divisors;
}

TEST(WordDivisor, EdgeDivisorsAndDividends) {
    std::mt19937_64 engine(7);
    for (const Word d : edgeDivisors(engine)) {
        const WordDivisor divisor(d);
        ASSERT_EQ(divisor.divisor(), d);
        // All of these are below d, even for d = 1, where 1 % d gives 0 and the others are 0 too.
        const std::vector<Word> remainders = {0, 1 % d, d - 1, d / 2,
                                              static_cast<Word>(engine() % d)};
        const std::vector<Word> nexts = {0,          1,          0x7FFFFFFF,
                                         0x80000000, 0xFFFFFFFF, static_cast<Word>(engine())};
        for (const Word remainder : remainders) {
            ASSERT_EQ(divisor.unscale(divisor.scale(remainder)), remainder);
            for (const Word next : nexts) {
                ASSERT_TRUE(stepMatches(divisor, remainder, next));
            }
        }
    }
}

TEST(WordDivisor, RandomSteps) {
    std::mt19937_64 engine(20261222);
    for (int i = 0; i < 20000; ++i) {
        // Divisors of every size: a random word shifted right by a random amount.
        Word d = static_cast<Word>(engine()) >> (engine() % 32);
        // The shift can leave nothing, as 5 >> 3 does, and zero can be neither a divisor nor the
        // modulus below.
        if (d == 0) {
            d = 1;
        }
        const WordDivisor divisor(d);
        ASSERT_TRUE(
            stepMatches(divisor, static_cast<Word>(engine() % d), static_cast<Word>(engine())));
    }
}

TEST(WordDivisor, ChainedStepsDivideADoubleWord) {
    // Dividing from the top word down, as a short division does: the first step starts from a
    // zero remainder and the second carries the scaled remainder of the first.
    std::mt19937_64 engine(99);
    std::vector<Word> divisors = edgeDivisors(engine);
    for (int i = 0; i < 2000; ++i) {
        // The shift binds tighter than the |, so the lowest bit is set last and the divisor is
        // never zero.
        divisors.push_back(static_cast<Word>(engine()) >> (engine() % 32) | 1);
    }
    for (const Word d : divisors) {
        const WordDivisor divisor(d);
        for (const DoubleWord dividend :
             {DoubleWord{0}, ~DoubleWord{0}, DoubleWord{d}, DoubleWord{d} * d, engine()}) {
            Word remainder = divisor.scale(0);
            // The order matters: the high word's remainder is the upper part of the next dividend.
            // For 2^32 + 5 divided by 10, the first step gives 0 rest 1 and the second gives
            // 429496730 rest 1.
            const Word high = divisor.divideStep(remainder, word::high(dividend));
            const Word low = divisor.divideStep(remainder, word::low(dividend));
            ASSERT_EQ(word::join(high, low), dividend / d) << std::hex << dividend << " / " << d;
            ASSERT_EQ(divisor.unscale(remainder), dividend % d)
                << std::hex << dividend << " / " << d;
        }
    }
}

} // namespace
} // namespace bigint::testing
