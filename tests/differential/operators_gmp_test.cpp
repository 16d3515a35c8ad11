// The value API's operators against GMP over the whole range: every operator on every pair of
// edge operands (in the fewest words, with spare words, in the full-width positive form) and on
// random pairs, with built-in integers on either side, compound assignments and aliasing.
// Each result must be GMP's value in the fewest words, or capacity overflow exactly where that
// value lies outside -2^1023 .. 2^1023 - 1, with an assigned-to operand left as it was.
#include <support/integer_types.h>
#include <support/value_operands.h>

#include <compare>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace bigint::testing {
namespace {

/// Every pair of edge operands, then random pairs.
template <class Check> void forEachPair(Check&& check) {
    // Ordered pairs: (a, b) and (b, a) are both visited, as is each operand paired with itself, so
    // non-commutative operators see both orders. The random part uses a fixed seed, so a failing
    // pair comes up again on the next run.
    const std::vector<ValueOperand> edges = edgeOperands();
    for (const ValueOperand& a : edges) {
        for (const ValueOperand& b : edges) {
            check(a, b);
        }
    }
    RandomValues random(12);
    for (int i = 0; i < 3000; ++i) {
        const ValueOperand a = randomOperand(random);
        const ValueOperand b = randomOperand(random);
        check(a, b);
    }
}

// --- Binary operators -----------------------------------------------------------------------

struct BinaryOperator {
    const char* name;
    // Plain function pointers suffice because the lambdas in the table capture nothing.
    BigInt (*apply)(const BigInt&, const BigInt&);
    // Returns whatever reference the compound operator itself returned, so checkBinary can test
    // that it is the assigned-to object.
    BigInt& (*assign)(BigInt&, const BigInt&);
    // The table wraps each GMP expression in mpz_class because gmpxx operators yield lazy
    // expression objects, which do not match this return type.
    mpz_class (*exact)(const mpz_class&, const mpz_class&);
    bool divides; // a zero divisor raises division by zero
};

// gmpxx's / and % truncate (mpz_tdiv_q, mpz_tdiv_r), and its & | ^ are mpz_and, mpz_ior and
// mpz_xor on the two's complement of infinite width.
const BinaryOperator BINARY_OPERATORS[] = {
    {"+", [](const BigInt& a, const BigInt& b) { return a + b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a += b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a + b); }, false},
    {"-", [](const BigInt& a, const BigInt& b) { return a - b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a -= b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a - b); }, false},
    {"*", [](const BigInt& a, const BigInt& b) { return a * b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a *= b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a * b); }, false},
    {"/", [](const BigInt& a, const BigInt& b) { return a / b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a /= b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a / b); }, true},
    {"%", [](const BigInt& a, const BigInt& b) { return a % b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a %= b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a % b); }, true},
    {"&", [](const BigInt& a, const BigInt& b) { return a & b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a &= b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a & b); }, false},
    {"|", [](const BigInt& a, const BigInt& b) { return a | b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a |= b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a | b); }, false},
    {"^", [](const BigInt& a, const BigInt& b) { return a ^ b; },
     [](BigInt& a, const BigInt& b) -> BigInt& { return a ^= b; },
     [](const mpz_class& a, const mpz_class& b) { return mpz_class(a ^ b); }, false},
};

/// a op b, and a op= b, which must leave a as it was when it raises.
void checkBinary(const BinaryOperator& op, const ValueOperand& a, const ValueOperand& b) {
    const std::string what = a.describe() + " " + op.name + " " + b.describe();
    // Assignments work on a copy, so a.big stays available as the reference for what the target
    // held before.
    BigInt target = a.big;
    // This case has to return before op.exact runs: GMP itself traps on a zero divisor, which
    // would end the whole test program instead of failing one check.
    if (op.divides && b.value == 0) {
        EXPECT_THROW(static_cast<void>(op.apply(a.big, b.big)), DivisionByZero) << what;
        EXPECT_THROW(op.assign(target, b.big), DivisionByZero) << what;
        EXPECT_TRUE(sameRepresentation(target, a.big)) << what;
        return;
    }
    // Computed without any limit on size, so an out-of-range result is still known exactly. For
    // example -2^1023 / -1 gives 2^1023, one past the largest value, and must be reported as
    // capacity overflow.
    const mpz_class exact = op.exact(a.value, b.value);
    expectExact([&] { return op.apply(a.big, b.big); }, exact, what);
    if (inRange(exact)) {
        EXPECT_TRUE(isValue(op.assign(target, b.big), exact)) << what << " (assigned)";
        // The inner assignment puts the left operand back first, since the line above already
        // changed target. Only the returned address is compared here; the value was checked just
        // before.
        EXPECT_EQ(&op.assign(target = a.big, b.big), &target) << what;
    } else {
        EXPECT_THROW(op.assign(target, b.big), CapacityOverflow) << what << " (assigned)";
        // Compares the stored form and not only the number, so a failed assignment that merely
        // rewrote the same value in another form would be noticed too.
        EXPECT_TRUE(sameRepresentation(target, a.big)) << what << ": changed by the fault";
    }
}

TEST(ValueOperators, EveryBinaryOperatorOnEdgeAndRandomPairs) {
    forEachPair([](const ValueOperand& a, const ValueOperand& b) {
        // The copies are taken once, before the loop, and compared after all the operators have
        // run. A write to an operand by any of them shows up here, although the message does not
        // say which operator did it.
        const BigInt beforeA = a.big;
        const BigInt beforeB = b.big;
        for (const BinaryOperator& op : BINARY_OPERATORS) {
            checkBinary(op, a, b);
        }
        EXPECT_TRUE(sameRepresentation(a.big, beforeA)) << a.describe() << " was changed";
        EXPECT_TRUE(sameRepresentation(b.big, beforeB)) << b.describe() << " was changed";
    });
}

TEST(ValueOperators, AnOperandThatIsAlsoTheResult) {
    // x op= x reads both operands from the object it writes.
    for (const ValueOperand& a : edgeOperands()) {
        for (const BinaryOperator& op : BINARY_OPERATORS) {
            const std::string what = a.describe() + " " + op.name + "= itself";
            // A fresh copy for each operator, because a successful assignment leaves the result in
            // x and the next operator must start from a again.
            BigInt x = a.big;
            if (op.divides && a.value == 0) {
                EXPECT_THROW(op.assign(x, x), DivisionByZero) << what;
                continue;
            }
            const mpz_class exact = op.exact(a.value, a.value);
            // Whether x op= x fits depends on the operator: 2^1022 + 2^1022 is 2^1023 and
            // overflows, while x - x and x ^ x are 0 for any x. After an overflow x must still
            // hold its old form, even though it was both source and destination.
            if (inRange(exact)) {
                EXPECT_TRUE(isValue(op.assign(x, x), exact)) << what;
            } else {
                EXPECT_THROW(op.assign(x, x), CapacityOverflow) << what;
                EXPECT_TRUE(sameRepresentation(x, a.big)) << what;
            }
        }
        const mpz_class exact = a.value * a.value;
        if (inRange(exact)) {
            BigInt square = a.big;
            // Differs from x *= x above: the product is made by the plain operator and then
            // assigned over the object that supplied both factors.
            square = square * square;
            EXPECT_TRUE(isValue(square, exact)) << a.describe() << " squared in place";
        }
    }
}

// --- Unary operators, increments ------------------------------------------------------------

TEST(ValueOperators, UnaryOperatorsAndIncrements) {
    std::vector<ValueOperand> operands = edgeOperands();
    RandomValues random(13);
    for (int i = 0; i < 500; ++i) {
        operands.push_back(randomOperand(random));
    }
    for (const ValueOperand& a : operands) {
        const std::string what = a.describe();
        // Negation leaves the range for -2^1023, whose negative is 2^1023. Unary plus leaves it
        // only for an operand that is already above the range. Complement is -a - 1, so it maps
        // the range onto itself: ~(2^1023 - 1) is -2^1023.
        expectExact([&] { return -a.big; }, -a.value, "-" + what);
        expectExact([&] { return +a.big; }, a.value, "+" + what);
        expectExact([&] { return ~a.big; }, mpz_class(~a.value), "~" + what);

        // Both neighbours are needed because the two directions can differ. From 2^1023 - 1 only
        // the step down fits, from -2^1023 only the step up, and an operand holding 2^1023 can
        // step down into the range but not up.
        const mpz_class up = a.value + 1;
        const mpz_class down = a.value - 1;
        BigInt x = a.big;
        if (inRange(up)) {
            EXPECT_EQ(&++x, &x);
            EXPECT_TRUE(isValue(x, up)) << "++" << what;
            // Put back so that the postfix form starts from the same operand as the prefix form.
            // Its return value is compared by stored form, so spare words in the operand must
            // survive in the returned copy.
            x = a.big;
            EXPECT_TRUE(sameRepresentation(x++, a.big)) << what << "++ returns the value before";
            EXPECT_TRUE(isValue(x, up)) << what << "++";
        } else {
            EXPECT_THROW(++x, CapacityOverflow) << what;
            EXPECT_THROW(x++, CapacityOverflow) << what;
            // One check covers both failed increments: had either changed x, it would differ from
            // a.big here.
            EXPECT_TRUE(sameRepresentation(x, a.big)) << what;
        }
        // The in-range branch above left a + 1 in x, so the decrements need the operand restored.
        x = a.big;
        if (inRange(down)) {
            EXPECT_TRUE(isValue(--x, down)) << "--" << what;
            x = a.big;
            EXPECT_TRUE(sameRepresentation(x--, a.big)) << what << "-- returns the value before";
            EXPECT_TRUE(isValue(x, down)) << what << "--";
        } else {
            EXPECT_THROW(--x, CapacityOverflow) << what;
            EXPECT_THROW(x--, CapacityOverflow) << what;
            EXPECT_TRUE(sameRepresentation(x, a.big)) << what;
        }
    }
}

// --- Shifts ---------------------------------------------------------------------------------

TEST(ValueOperators, ShiftsByEveryKindOfCount) {
    // The counts sit on and beside word and limb boundaries (32, 64, 512, 992) and the width
    // limits (1023, 1024). The last two do not fit in 32 bits: a count of 2^32 cut down to 32 bits
    // would become 0 and return the operand unshifted.
    const std::vector<std::uint64_t> counts = {0,    1,    2,    31,   32,   33,         63,   64,
                                               65,   511,  512,  990,  991,  992,        1022, 1023,
                                               1024, 1025, 1056, 2047, 5000, 1ULL << 32, ~0ULL};
    std::vector<ValueOperand> operands = edgeOperands();
    RandomValues random(14);
    for (int i = 0; i < 300; ++i) {
        operands.push_back(randomOperand(random));
    }
    for (const ValueOperand& a : operands) {
        for (const std::uint64_t count : counts) {
            const std::string what = a.describe() + " shifted by " + std::to_string(count);
            // a << n = a * 2^n, which for any count past the range is 0 or out of it.
            const mpz_class left = count > 2100 ? mpz_class(a.value == 0 ? 0 : 1) * twoTo(2100)
                                                : mpz_class(a.value * twoTo(unsigned(count)));
            // a >> n = floor(a / 2^n) (gmpxx's >> is mpz_fdiv_q_2exp).
            const mpz_class right = count > 2100 ? mpz_class(a.value < 0 ? -1 : 0)
                                                 : mpz_class(a.value >> unsigned(count));
            // For counts above 2100, left is 0 for a zero operand and otherwise 2^2100 whatever
            // the sign of a, since it only has to lie outside the range. The true product for a
            // count of 2^64 - 1 could not be built in memory. The same limit keeps the
            // unsigned(count) conversions from losing bits.
            expectExact([&] { return a.big << count; }, left, what + " left");
            expectExact([&] { return a.big >> count; }, right, what + " right");
            BigInt x = a.big;
            if (inRange(left)) {
                EXPECT_TRUE(isValue(x <<= count, left)) << what;
            } else {
                EXPECT_THROW(x <<= count, CapacityOverflow) << what;
                EXPECT_TRUE(sameRepresentation(x, a.big)) << what;
            }
            x = a.big;
            // A right shift never moves a value away from zero, so right is out of range only when
            // a itself is above the range and the count is too small: 2^1023 >> 0 stays outside,
            // while 2^1023 >> 1 is 2^1022 and fits.
            if (inRange(right)) {
                EXPECT_TRUE(isValue(x >>= count, right)) << what;
            }
        }
    }
}

TEST(ValueOperators, ShiftCountsOfEveryIntegerType) {
    const BigInt minusThree = -3;
    // The unnamed argument only carries the type T; its value is not used.
    forEachIntegerType([&]<class T>(T) {
        const std::string what = "a count of type " + typeName<T>();
        EXPECT_TRUE(isValue(minusThree << T{5}, -96)) << what;
        // Rounds toward minus infinity: -3 / 2 is -1.5 and gives -2, where truncation would give
        // -1.
        EXPECT_TRUE(isValue(minusThree >> T{1}, -2)) << what;
        // The largest count of the type shifts everything out.
        EXPECT_TRUE(isValue(minusThree >> maxOf<T>(), -1)) << what;
        EXPECT_TRUE(isValue(BigInt(0) << maxOf<T>(), 0)) << what;
        // One-byte types are left out because their largest counts are 127 and 255, and -3 * 2^255
        // still fits. Two-byte types already reach at least 32767.
        if (sizeof(T) > 1) { // a count of at least 1024
            EXPECT_THROW(static_cast<void>(minusThree << maxOf<T>()), CapacityOverflow) << what;
        }
        // An unsigned type has no negative counts: T(-1) would be its maximum and minOf its zero,
        // so neither would be a domain error.
        if constexpr (isSigned<T>) {
            EXPECT_THROW(static_cast<void>(minusThree << T(-1)), std::domain_error) << what;
            EXPECT_THROW(static_cast<void>(minusThree >> minOf<T>()), std::domain_error) << what;
            BigInt x = 7;
            EXPECT_THROW(x <<= T(-1), std::domain_error) << what;
            EXPECT_THROW(x >>= T(-1), std::domain_error) << what;
            // Checked after both failed assignments, so neither may have touched x.
            EXPECT_TRUE(isValue(x, 7)) << what;
        }
    });
}

// --- Division -------------------------------------------------------------------------------

TEST(ValueOperators, FloorDivideRoundsTowardMinusInfinity) {
    forEachPair([](const ValueOperand& a, const ValueOperand& b) {
        const std::string what = "floorDivide(" + a.describe() + ", " + b.describe() + ")";
        if (b.value == 0) {
            EXPECT_THROW(static_cast<void>(floorDivide(a.big, b.big)), DivisionByZero) << what;
            return;
        }
        mpz_class quotient;
        mpz_class remainder;
        mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.value.get_mpz_t(),
                    b.value.get_mpz_t());
        // The remainder can overflow while the quotient fits. With a = -1 and b = 2^1023 + 1 the
        // floored quotient is -1 and the remainder is 2^1023.
        if (!inRange(quotient) || !inRange(remainder)) {
            // -2^1023 / -1, or operands in the full-width positive form above the range.
            EXPECT_THROW(static_cast<void>(floorDivide(a.big, b.big)), CapacityOverflow) << what;
            return;
        }
        const DivisionResult result = floorDivide(a.big, b.big);
        EXPECT_TRUE(isValue(result.quotient, quotient)) << what << " quotient";
        EXPECT_TRUE(isValue(result.remainder, remainder)) << what << " remainder";
    });
}

// Mixed signs with a remainder round the truncated quotient q up to q + 1: a q whose low limbs
// are all ones carries through every one of them, for q = 2^(64 m) - 1 into a limb of its own.
TEST(ValueOperators, FloorDivideCarriesThroughAQuotientOfAllOnes) {
    // With 1 limb and low = 0, q is 2^64 - 1 and the dividend is 2^65 - 1 in size. The floored
    // quotient is -2^64, which needs a second limb. With low = 63 the top limb of q is just 1, so
    // for 2 limbs the carry out of the lower limb turns that 1 into 2.
    for (const unsigned limbs : {1U, 2U, 7U, 8U, 15U}) {
        for (const unsigned low : {0U, 1U, 63U}) {
            // |dividend| = 2 q + 1 with q of 64 limbs - low bits, all ones.
            const mpz_class q = (mpz_class(1) << (64 * limbs - low)) - 1;
            const mpz_class magnitude = 2 * q + 1;
            for (const int sign : {-1, 1}) {
                const mpz_class a = sign * magnitude;
                // The divisor has the opposite sign to the dividend, and the odd dividend leaves a
                // remainder, so the floored quotient is -(q + 1) for both signs. The remainder
                // takes the divisor's sign: 1 for divisor 2, -1 for divisor -2.
                const mpz_class b = -sign * 2;
                const std::string what = "floorDivide(" + a.get_str() + ", " + b.get_str() + ")";
                mpz_class quotient;
                mpz_class remainder;
                mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(),
                            b.get_mpz_t());
                const DivisionResult result = floorDivide(fromMpz(a), fromMpz(b));
                EXPECT_TRUE(isValue(result.quotient, quotient)) << what << " quotient";
                EXPECT_TRUE(isValue(result.remainder, remainder)) << what << " remainder";
            }
        }
    }
}

// A fault handler that returns instead of throwing, so the operation that raised the fault carries
// on and has to deliver a result.
void resume(Fault) {}

TEST(ValueOperators, AResumedDivisionByZeroGivesZero) {
    // The handler is shared state, and the other tests expect faults to throw, so the previous one
    // is kept and put back at the end. A failing EXPECT does not leave the function, so the
    // restoring line is still reached.
    const FaultHandler previous = setFaultHandler(resume);
    const BigInt a = -12345;
    EXPECT_TRUE(isValue(a / 0, 0));
    EXPECT_TRUE(isValue(a % BigInt(0), 0));
    const DivisionResult floor = floorDivide(a, 0);
    EXPECT_TRUE(isValue(floor.quotient, 0));
    EXPECT_TRUE(isValue(floor.remainder, 0));
    BigInt x = a;
    // Unlike the throwing case, where the target keeps its old value, a resumed fault stores 0 in
    // it. That is why x is set to a again before the next assignment.
    EXPECT_TRUE(isValue(x /= 0, 0));
    x = a;
    EXPECT_TRUE(isValue(x %= 0, 0));
    setFaultHandler(previous);
}

// --- Comparison and hashing -----------------------------------------------------------------

int signOf(std::strong_ordering order) {
    // A strong_ordering can only be compared with a literal 0, so it is turned into -1, 0 or 1 to
    // be matched against an expected int.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

TEST(ValueOperators, ComparisonOfEveryPair) {
    forEachPair([](const ValueOperand& a, const ValueOperand& b) {
        const std::string what = a.describe() + " against " + b.describe();
        // Only the sign of GMP's cmp is specified, not its size, so it is reduced to -1, 0 or 1 as
        // signOf does.
        const int expected = cmp(a.value, b.value) < 0 ? -1 : cmp(a.value, b.value) > 0 ? 1 : 0;
        EXPECT_EQ(signOf(a.big <=> b.big), expected) << what;
        // C++20 does not rewrite == in terms of <=>, so the two can disagree and each is held to
        // GMP's order. Pairs with one value in two different forms must come out equal.
        EXPECT_EQ(a.big == b.big, expected == 0) << what;
        EXPECT_EQ(a.big != b.big, expected != 0) << what;
        EXPECT_EQ(a.big < b.big, expected < 0) << what;
        EXPECT_EQ(a.big >= b.big, expected >= 0) << what;
    });
}

TEST(ValueOperators, EqualValuesHashEqualWhateverTheirForm) {
    // Every form of one value hashes alike; distinct values, such as these thousands of small
    // and large ones, should seldom meet.
    std::unordered_map<std::string, std::size_t> hashOfValue;
    const std::hash<BigInt> hash;
    for (const ValueOperand& a : edgeOperands()) {
        // The key is the number itself, whatever its form. emplace keeps an existing entry, so
        // when fresh is false, entry holds the hash of the first form seen and the next line
        // compares this form with it.
        const auto [entry, fresh] = hashOfValue.emplace(a.value.get_str(16), hash(a.big));
        EXPECT_TRUE(fresh || entry->second == hash(a.big)) << a.describe();
        // Unary plus yields the value in the fewest words, but it raises capacity overflow for an
        // operand above the range, so those are skipped.
        if (inRange(a.value)) {
            EXPECT_EQ(hash(a.big), hash(+a.big)) << a.describe();
        }
    }
    std::unordered_set<std::size_t> hashes;
    for (int i = -2000; i < 2000; ++i) {
        hashes.insert(hash(BigInt(i)));
        hashes.insert(hash(BigInt(i) << 900));
    }
    // The loop inserts 8000 hashes for 7999 distinct values, because 0 and 0 << 900 are the same
    // number. The bound therefore tolerates at most nine lost to collisions.
    EXPECT_GE(hashes.size(), 7990U);
    std::unordered_set<BigInt> set = {BigInt(5), BigInt(1) << 1000};
    // Finding 5 built with a different word count takes both an equal hash and a true ==, so this
    // exercises the two together as a container does.
    EXPECT_EQ(set.count(fromMpz(5, 20)), 1U);
}

// --- Built-in integers on either side -------------------------------------------------------

/// Every operator with a built-in value on the right and on the left, and the compound
/// assignments and comparisons with it.
template <class T> void checkMixed(const ValueOperand& a, T v) {
    // The built-in value is converted to GMP once, and every expected result comes from w, so a
    // wrong widening or sign extension of v inside an operator shows up as a difference.
    const mpz_class w = mpzOf(v);
    const std::string what = a.describe() + " and " + typeName<T>() + " " + integerText(v);
    expectExact([&] { return a.big + v; }, a.value + w, what + ": a + v");
    expectExact([&] { return v + a.big; }, w + a.value, what + ": v + a");
    expectExact([&] { return a.big - v; }, a.value - w, what + ": a - v");
    expectExact([&] { return v - a.big; }, w - a.value, what + ": v - a");
    expectExact([&] { return a.big * v; }, a.value * w, what + ": a * v");
    expectExact([&] { return v * a.big; }, w * a.value, what + ": v * a");
    expectExact([&] { return a.big & v; }, a.value & w, what + ": a & v");
    expectExact([&] { return v | a.big; }, w | a.value, what + ": v | a");
    expectExact([&] { return a.big ^ v; }, a.value ^ w, what + ": a ^ v");
    // As in checkBinary, a zero divisor must not reach GMP. The two guards are separate because v
    // divides in one group and a divides in the other.
    if (v != 0) {
        expectExact([&] { return a.big / v; }, a.value / w, what + ": a / v");
        expectExact([&] { return a.big % v; }, a.value % w, what + ": a % v");
    } else {
        EXPECT_THROW(static_cast<void>(a.big / v), DivisionByZero) << what;
    }
    if (a.value != 0) {
        expectExact([&] { return v / a.big; }, w / a.value, what + ": v / a");
        expectExact([&] { return v % a.big; }, w % a.value, what + ": v % a");
    }
    // Only the successful assignment is tested here; capacity overflow in compound assignments,
    // with the target left alone, is covered by checkBinary.
    if (inRange(a.value + w)) {
        BigInt x = a.big;
        EXPECT_TRUE(isValue(x += v, a.value + w)) << what << ": a += v";
    }
    if (inRange(a.value * w)) {
        BigInt x = a.big;
        EXPECT_TRUE(isValue(x *= v, a.value * w)) << what << ": a *= v";
    }
    const int order = cmp(a.value, w) < 0 ? -1 : cmp(a.value, w) > 0 ? 1 : 0;
    EXPECT_EQ(a.big == v, order == 0) << what;
    EXPECT_EQ(v == a.big, order == 0) << what;
    EXPECT_EQ(signOf(a.big <=> v), order) << what;
    // Swapping the sides reverses the order, hence the minus sign.
    EXPECT_EQ(signOf(v <=> a.big), -order) << what;
    // The macro splits at the comma, so this reads as v < a.big compared with order > 0; no
    // template is involved.
    EXPECT_EQ(v<a.big, order> 0) << what;
}

TEST(ValueOperators, BuiltInIntegersOnEitherSide) {
    std::vector<ValueOperand> operands;
    // One operand per edge value, unlike edgeOperands, which repeats values in several forms. Each
    // operand meets every limit value of every integer type.
    for (const mpz_class& value : edgeValues()) {
        operands.push_back(heldIn(value));
    }
    RandomValues random(15);
    for (int i = 0; i < 40; ++i) {
        operands.push_back(randomOperand(random));
    }
    forEachIntegerType([&]<class T>(T) {
        for (const T v : limitValues<T>()) {
            for (const ValueOperand& a : operands) {
                checkMixed(a, v);
            }
        }
    });
}

} // namespace
} // namespace bigint::testing
