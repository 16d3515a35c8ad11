// Arithmetic under arbitrary operands: two values and an operation from the fuzzer's bytes, run
// through every aliasing pattern of the operation and checked against GMP.
//
// Input, field by field from the front (bytes past the end read as 0):
//   operation   add, subtract, multiply, divide, compare, negate, shiftLeftOne, shiftLeftWords
//   pattern     which arguments are one object (reduced modulo the patterns of the operation)
//   parameter   the word count of shiftLeftWords, the repetitions of shiftLeftOne
//   flags       bit 0, 1: double a, b first (a positive value whose top word has bit 30 set
//               then enters in the full-width positive form, which every operation takes);
//               bit 2: a zero divisor meets a fault handler that resumes
//   a, b        two values, see readValue
//
// Every call must either leave the value GMP computes, in normalised form, with the operands
// that are not results untouched, or raise capacity overflow with those operands untouched and
// every result holding its former value or zero in normalised form.
// Where a limit is documented exactly (add, subtract, negate and both shifts) the overflow
// must happen exactly there; elsewhere (multiply, divide) it is only forbidden below the
// documented bound. The result's wordCount must be the one its method leaves, worked out here
// from the values alone, and an aliased call must leave the same value and shape as a call
// with separate objects.
#include "oracle.h"

#include <bigint/bigint.h>

#include <array>
#include <cstdint>
#include <string>

namespace fuzz {
namespace {

using bigint::CapacityOverflow;
using bigint::DivisionByZero;

enum Operation : std::uint8_t {
    ADD,
    SUBTRACT,
    MULTIPLY,
    DIVIDE,
    COMPARE,
    NEGATE,
    SHIFT_LEFT_ONE,
    SHIFT_LEFT_WORDS,
    OPERATION_COUNT
};

const char* const OPERATION_NAMES[] = {"add",     "subtract", "multiply",     "divide",
                                       "compare", "negate",   "shiftLeftOne", "shiftLeftWords"};

/// A result object's former content, which every operation must discard: -1 in all 32 words.
BigInt junk() {
    std::uint32_t words[MAX_WORDS];
    std::fill(std::begin(words), std::end(words), 0xFFFFFFFFU);
    return BigInt(words, MAX_WORDS);
}

/// The value of an operand, which may be in the full-width positive form.
mpz_class valueOf(const BigInt& value) {
    return value.bitLength > 0 ? toMpzUnsigned(value) : toMpz(value);
}

/// The full-width positive form: positive, bit 31 of the top word set.
bool isFullWidth(const BigInt& value) {
    return value.bitLength > 0 && (value.words[value.wordCount - 1] & 0x80000000U) != 0;
}

/// The wordCount in which the operations that compute with a value take it: one word more
/// for the full-width positive form.
std::uint32_t heldWords(const BigInt& value) {
    return value.wordCount + (isFullWidth(value) ? 1 : 0);
}

const mpz_class MOST_NEGATIVE = -power(32 * MAX_WORDS - 1); // -2^1023

/// A magnitude of 2^1023 or more, which needs a 33rd word with its sign: -2^1023, and the
/// full-width values of MAX_WORDS words. Wherever an operation needs such a value it meets
/// capacity overflow.
bool needs33Words(const mpz_class& value) {
    return !below(value, 32 * MAX_WORDS - 1);
}

/// Runs `call`; true when it raised capacity overflow.
template <class Call> bool raisesOverflow(Call&& call) {
    try {
        call();
        return false;
    } catch (const CapacityOverflow&) {
        return true;
    }
}

/// When an operation may, and when it must, raise capacity overflow.
struct Limits {
    bool mayRaise;
    bool mustRaise;
};

/// A result after a fault holds its former fields or zero in normalised form.
void expectFormerOrZero(const BigInt& result, const Snapshot& former, const std::string& what) {
    if (Snapshot(result) == former) {
        return;
    }
    if (result.wordCount < 1 || result.wordCount > MAX_WORDS || toMpz(result) != 0 ||
        result.bitLength != 0) {
        fail(what + ": after the fault a result holds " + Snapshot(result).describe() +
             ", neither its former value (" + former.describe() + ") nor zero");
    }
}

/// The checks after a call: the outcome against the limits and the result's value; after a
/// fault, the result's former value or zero.
void checkOutcome(const std::string& what, bool raised, const Limits& limits, const BigInt& result,
                  const Snapshot& former, const mpz_class& expected) {
    if (raised) {
        if (!limits.mayRaise) {
            fail(what + ": capacity overflow where the result " + text(expected) + " fits");
        }
        expectFormerOrZero(result, former, what);
        return;
    }
    if (limits.mustRaise) {
        fail(what + ": returned where capacity overflow is due");
    }
    expectValue(result, expected, what);
}

// --- add, subtract, multiply ----------------------------------------------------------------

std::uint32_t bitsOf(const mpz_class& magnitude) {
    return magnitude == 0 ? 0
                          : static_cast<std::uint32_t>(mpz_sizeinbase(magnitude.get_mpz_t(), 2));
}

/// The wordCount of a product, worked out from the factors' magnitudes along the two methods.
/// Short multiplication leaves one word more than its multiplicand needs; the Karatsuba
/// recombination ends with the addition (product - lo) + lo, lo the product of the low parts
/// below the split word, which keeps one word more than the wider of them needs. Restoring
/// the sign keeps the words, and a zero factor gives zero in one word.
std::uint32_t productWords(const mpz_class& a, const mpz_class& b) {
    if (a == 0 || b == 0) {
        return 1;
    }
    const mpz_class magnitudeA = abs(a);
    const mpz_class magnitudeB = abs(b);
    const std::uint32_t bitsA = bitsOf(magnitudeA);
    const std::uint32_t bitsB = bitsOf(magnitudeB);
    if (bitsA <= 32 || bitsB <= 32) {
        // b multiplies when a has at least 32 bits and b at most 32; a multiplies otherwise.
        const bool bMultiplies = bitsA >= 32 && bitsB <= 32;
        return wordsNeededOf(bMultiplies ? magnitudeA : magnitudeB) + 1;
    }
    // x is the factor that needs more words, b when both need the same; both split at `half`.
    const bool aIsWider = wordsNeededOf(magnitudeA) > wordsNeededOf(magnitudeB);
    const mpz_class& x = aIsWider ? magnitudeA : magnitudeB;
    const mpz_class& y = aIsWider ? magnitudeB : magnitudeA;
    const std::uint32_t half = std::max(wordsNeededOf(x) / 2, 1U);
    mpz_class xLow;
    mpz_class yLow;
    mpz_fdiv_r_2exp(xLow.get_mpz_t(), x.get_mpz_t(), 32 * half);
    mpz_fdiv_r_2exp(yLow.get_mpz_t(), y.get_mpz_t(), 32 * half);
    const mpz_class lo = xLow * yLow;
    const mpz_class rest = x * y - lo;
    return std::max(wordsNeededOf(rest), wordsNeededOf(lo)) + 1;
}

using Binary = void (*)(const BigInt&, const BigInt&, BigInt&);

/// Aliasing patterns of (a, b, result): separate; result is a; result is b; a and b one object;
/// all three one object.
enum BinaryPattern : std::uint8_t { SEPARATE, RESULT_A, RESULT_B, SAME_OPERAND, ALL_ONE };

void runBinary(Operation operation, const BigInt& a, const BigInt& b, std::uint8_t patternByte) {
    const auto pattern = static_cast<BinaryPattern>(patternByte % 5);
    const bool sameOperand = pattern == SAME_OPERAND || pattern == ALL_ONE;
    const BigInt& second = sameOperand ? a : b;
    const mpz_class valueA = valueOf(a);
    const mpz_class valueB = valueOf(second);

    Binary function = nullptr;
    mpz_class expected;
    Limits limits{};
    std::uint32_t expectedWords = 0; // the result's wordCount where it is documented, else 0
    switch (operation) {
    case ADD:
    case SUBTRACT: {
        // a - b is a + (-b), with the limits and shapes of add on -b; -(-2^1023) has no room.
        const bool subtracting = operation == SUBTRACT;
        const mpz_class addend = subtracting ? mpz_class(-valueB) : valueB;
        function = subtracting ? bigint::subtract : bigint::add;
        expected = valueA + addend;
        // The working width is one word more than the wider operand needs.
        const std::uint32_t width = std::max(wordsNeededOf(valueA), wordsNeededOf(addend));
        limits.mustRaise = width + 1 > MAX_WORDS || (subtracting && valueB == MOST_NEGATIVE);
        limits.mayRaise = limits.mustRaise;
        // The result keeps the working width when neither operand is negative, and one word
        // less when one is, or when both are and the sum still fits that.
        const bool keepsWorkingWidth =
            (valueA >= 0 && addend >= 0) ||
            (valueA < 0 && addend < 0 && wordsNeededOf(expected) > width);
        expectedWords = keepsWorkingWidth ? width + 1 : std::max(width, 1U);
        break;
    }
    default:
        // Every product of at most 991 bits succeeds; above that it depends on the partial
        // products of the Karatsuba recombination, so it may raise.
        function = bigint::multiply;
        expected = valueA * valueB;
        limits.mayRaise = !below(expected, 991);
        // A factor that needs a 33rd word cannot be multiplied by anything but zero.
        limits.mustRaise =
            (needs33Words(valueA) && valueB != 0) || (needs33Words(valueB) && valueA != 0);
        expectedWords = productWords(valueA, valueB);
        break;
    }
    const std::string name = std::string(OPERATION_NAMES[operation]) + "(" + text(valueA) + ", " +
                             text(valueB) + ") pattern " + std::to_string(pattern);

    // The reference: a separate result object.
    BigInt x(a);
    BigInt y(second);
    BigInt separate = junk();
    const Snapshot beforeX(x);
    const Snapshot beforeY(y);
    const Snapshot beforeSeparate(separate);
    const bool referenceRaised =
        raisesOverflow([&] { function(x, sameOperand ? x : y, separate); });
    checkOutcome(name + " into a separate object", referenceRaised, limits, separate,
                 beforeSeparate, expected);
    if (!referenceRaised && expectedWords != 0 && separate.wordCount != expectedWords) {
        fail(name + ": wordCount " + std::to_string(separate.wordCount) + ", expected " +
             std::to_string(expectedWords));
    }
    expectUnchanged(x, beforeX, name + ": operand a");
    expectUnchanged(y, beforeY, name + ": operand b");
    if (pattern == SEPARATE || pattern == SAME_OPERAND) {
        return;
    }

    // The aliased call must give the same outcome, value and shape as the separate one.
    BigInt ax(a);
    BigInt ay(b);
    BigInt* result = nullptr;
    const Snapshot* former = nullptr;
    bool raised = false;
    switch (pattern) {
    case RESULT_A:
        raised = raisesOverflow([&] { function(ax, ay, ax); });
        result = &ax;
        former = &beforeX;
        expectUnchanged(ay, beforeY, name + ": operand b");
        break;
    case RESULT_B:
        raised = raisesOverflow([&] { function(ax, ay, ay); });
        result = &ay;
        former = &beforeY;
        expectUnchanged(ax, beforeX, name + ": operand a");
        break;
    default:
        raised = raisesOverflow([&] { function(ax, ax, ax); });
        result = &ax;
        former = &beforeX;
        break;
    }
    if (raised != referenceRaised) {
        fail(name + ": aliased call " + (raised ? "raised" : "returned") +
             ", the call into a separate object did not");
    }
    checkOutcome(name + " aliased", raised, limits, *result, *former, expected);
    if (!raised && !(Snapshot(*result) == Snapshot(separate))) {
        fail(name + ": aliased result " + Snapshot(*result).describe() + ", separate result " +
             Snapshot(separate).describe());
    }
}

// --- divide ---------------------------------------------------------------------------------

/// Every way of making the four arguments (dividend, divisor, quotient, remainder) share
/// objects: the 15 set partitions of four places, each place naming its object, the objects
/// numbered in order of first use.
constexpr std::array<std::array<std::uint8_t, 4>, 15> DIVIDE_PATTERNS = {{
    {0, 1, 2, 3},
    {0, 0, 1, 2},
    {0, 1, 0, 2},
    {0, 1, 2, 0},
    {0, 1, 1, 2},
    {0, 1, 2, 1},
    {0, 1, 2, 2},
    {0, 0, 0, 1},
    {0, 0, 1, 0},
    {0, 0, 1, 1},
    {0, 1, 0, 1},
    {0, 1, 1, 0},
    {0, 1, 0, 0},
    {0, 1, 1, 1},
    {0, 0, 0, 0},
}};

void resumeFault(bigint::Fault) {}

/// A value with the wordCount it is held in.
struct Held {
    mpz_class value;
    std::uint32_t wordCount;
};

/// The negated copy that stands in for a negative operand keeps its words, and grows by one
/// only for the most negative value of its wordCount.
Held magnitudeOf(const Held& operand) {
    if (operand.value >= 0) {
        return operand;
    }
    const bool grows = operand.value == -power(32 * operand.wordCount - 1);
    return {-operand.value, operand.wordCount + (grows ? 1U : 0U)};
}

struct DivisionShape {
    std::uint32_t quotientWords;
    std::uint32_t remainderWords;
};

/// The shapes of a division of positive values by the core's three methods: a larger divisor
/// leaves quotient zero and an exact copy of the dividend; short division leaves the
/// dividend's wordCount in the quotient and a remainder of one word, two when its bit 31 is
/// set; the long division leaves wordsNeeded(p) in the quotient and the remainder as its last
/// subtraction leaves it. That subtraction happens at the quotient's lowest set bit j, on the
/// running remainder floor(r / 2^j) + d, and keeps the wider of it and -d.
DivisionShape coreShape(const Held& p, const Held& d) {
    if (d.value > p.value) {
        return {1, p.wordCount};
    }
    const mpz_class remainder = p.value % d.value;
    if (bitsOf(d.value) <= 32) {
        return {p.wordCount, remainder >= power(31) ? 2U : 1U};
    }
    const mpz_class quotient = p.value / d.value;
    const mp_bitcnt_t lowest = mpz_scan1(quotient.get_mpz_t(), 0);
    mpz_class running = remainder >> lowest;
    running += d.value;
    return {wordsNeededOf(p.value),
            std::max(wordsNeededOf(running), wordsNeededOf(mpz_class(-d.value)))};
}

/// The shapes of divide: the core's on the magnitudes, then those of the sign corrections. With
/// both operands negative the remainder is negated (a positive value keeps its words). With
/// mixed signs a non-zero remainder r' becomes d - r' or r' + d, an addition of values of
/// opposite signs that keeps its working width, and the quotient q' becomes q' + 1, through
/// add while that has room (one word more than q' needs), else in place; the negation of the
/// quotient keeps its words.
DivisionShape divideShape(const Held& dividend, const Held& divisor) {
    if (dividend.value == 0) {
        return {1, 1};
    }
    const Held p = magnitudeOf(dividend);
    const Held d = magnitudeOf(divisor);
    DivisionShape shape = coreShape(p, d);
    const bool mixed = (dividend.value < 0) != (divisor.value < 0);
    const mpz_class remainder = p.value % d.value;
    if (!mixed || remainder == 0) {
        return shape;
    }
    shape.remainderWords =
        dividend.value < 0
            ? std::max(wordsNeededOf(divisor.value), wordsNeededOf(mpz_class(-remainder)))
            : std::max(wordsNeededOf(remainder), wordsNeededOf(divisor.value));
    const mpz_class quotient = p.value / d.value;
    if (wordsNeededOf(quotient) < MAX_WORDS) {
        shape.quotientWords = std::max(wordsNeededOf(quotient), 1U) + 1;
    }
    return shape;
}

void runDivide(const BigInt& a, const BigInt& b, std::uint8_t patternByte, bool resume) {
    const auto& places = DIVIDE_PATTERNS[patternByte % DIVIDE_PATTERNS.size()];
    const std::uint8_t dividendId = places[0];
    const std::uint8_t divisorId = places[1];
    const std::uint8_t quotientId = places[2];
    const std::uint8_t remainderId = places[3];
    const bool sameOperand = divisorId == dividendId;

    // Object 0 holds a, object 1 holds b unless it is a result only; results start as junk.
    std::array<BigInt, 4> objects = {a, sameOperand ? junk() : b, junk(), junk()};
    const mpz_class dividend = valueOf(a);
    const mpz_class divisor = sameOperand ? dividend : valueOf(b);
    const std::string name = "divide(" + text(dividend) + ", " + text(divisor) + ") pattern " +
                             std::to_string(patternByte % DIVIDE_PATTERNS.size());

    std::array<Snapshot, 4> before = {Snapshot(objects[0]), Snapshot(objects[1]),
                                      Snapshot(objects[2]), Snapshot(objects[3])};
    auto isResult = [&](std::uint8_t id) { return id == quotientId || id == remainderId; };
    auto isOperand = [&](std::uint8_t id) { return id == dividendId || id == divisorId; };
    auto call = [&] {
        bigint::divide(objects[dividendId], objects[divisorId], objects[quotientId],
                       objects[remainderId]);
    };
    auto operandsUntouched = [&](const std::string& what) {
        for (std::uint8_t id = 0; id < 4; ++id) {
            if (isOperand(id) && !isResult(id)) {
                expectUnchanged(objects[id], before[id], what + ": operand object");
            }
        }
    };

    if (divisor == 0) {
        if (resume) {
            // A handler that resumes: both results are zero in one word.
            const bigint::FaultHandler previous = bigint::setFaultHandler(resumeFault);
            call();
            bigint::setFaultHandler(previous);
            for (std::uint8_t id : {quotientId, remainderId}) {
                const BigInt& zero = objects[id];
                if (zero.wordCount != 1 || zero.bitLength != 0 || zero.words[0] != 0) {
                    fail(name + ": resumed zero divisor left " + Snapshot(zero).describe());
                }
            }
            operandsUntouched(name);
            return;
        }
        // Raised before anything is written.
        try {
            call();
            fail(name + ": a zero divisor did not raise");
        } catch (const DivisionByZero&) {
        }
        for (std::uint8_t id = 0; id < 4; ++id) {
            expectUnchanged(objects[id], before[id], name + ": after the zero-divisor fault");
        }
        return;
    }

    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                divisor.get_mpz_t());
    // Divisors below 2^990 in magnitude never meet capacity overflow unless an operand needs a
    // 33rd word (-2^1023, 2^1023 and above), which always does; larger divisors may, depending
    // on the running remainders. (This covers every case with operands and results below
    // 2^990.)
    const bool operandTooWide = needs33Words(dividend) || needs33Words(divisor);
    const Limits limits{!below(divisor, 990) || operandTooWide, operandTooWide && dividend != 0};

    // The reference: four separate objects.
    BigInt referenceDividend(a);
    BigInt referenceDivisor(sameOperand ? a : b);
    BigInt referenceQuotient = junk();
    BigInt referenceRemainder = junk();
    const bool referenceRaised = raisesOverflow([&] {
        bigint::divide(referenceDividend, referenceDivisor, referenceQuotient, referenceRemainder);
    });
    checkOutcome(name + " quotient (separate)", referenceRaised, limits, referenceQuotient,
                 before[2], quotient);
    if (referenceRaised) {
        expectFormerOrZero(referenceRemainder, before[3], name + " remainder (separate)");
    } else {
        expectValue(referenceRemainder, remainder, name + " remainder (separate)");
        const DivisionShape shape =
            divideShape({dividend, heldWords(a)}, {divisor, heldWords(sameOperand ? a : b)});
        if (referenceQuotient.wordCount != shape.quotientWords ||
            referenceRemainder.wordCount != shape.remainderWords) {
            fail(name + ": quotient and remainder in " +
                 std::to_string(referenceQuotient.wordCount) + " and " +
                 std::to_string(referenceRemainder.wordCount) + " words, expected " +
                 std::to_string(shape.quotientWords) + " and " +
                 std::to_string(shape.remainderWords));
        }
    }

    const bool raised = raisesOverflow(call);
    operandsUntouched(name);
    if (raised != referenceRaised) {
        fail(name + ": aliased call " + (raised ? "raised" : "returned") +
             ", the call with separate objects did not");
    }
    if (raised) {
        for (std::uint8_t id : {quotientId, remainderId}) {
            expectFormerOrZero(objects[id], before[id], name + " aliased");
        }
        return;
    }
    // The quotient wins where quotient and remainder are one object.
    expectValue(objects[quotientId], quotient, name + " quotient");
    if (!(Snapshot(objects[quotientId]) == Snapshot(referenceQuotient))) {
        fail(name + ": quotient " + Snapshot(objects[quotientId]).describe() +
             ", with separate objects " + Snapshot(referenceQuotient).describe());
    }
    if (remainderId != quotientId) {
        expectValue(objects[remainderId], remainder, name + " remainder");
        if (!(Snapshot(objects[remainderId]) == Snapshot(referenceRemainder))) {
            fail(name + ": remainder " + Snapshot(objects[remainderId]).describe() +
                 ", with separate objects " + Snapshot(referenceRemainder).describe());
        }
    }
}

// --- compare and the in-place operations ----------------------------------------------------

void runCompare(const BigInt& a, const BigInt& b, std::uint8_t patternByte) {
    const bool sameOperand = patternByte % 2 == 1;
    const BigInt x(a);
    const BigInt y(sameOperand ? a : b);
    const BigInt& second = sameOperand ? x : y;
    const mpz_class valueA = valueOf(x);
    const mpz_class valueB = valueOf(second);
    const std::int32_t order = bigint::compare(x, second);
    const std::string name = "compare(" + text(valueA) + ", " + text(valueB) + ")";
    const int expectedSign = cmp(valueA, valueB);
    if ((order > 0) != (expectedSign > 0) || (order < 0) != (expectedSign < 0)) {
        fail(name + " gave " + std::to_string(order));
    }
    // The difference of the size codes when they differ, else -1, 0 or 1.
    const std::int32_t codeA = codeOf(valueA);
    const std::int32_t codeB = codeOf(valueB);
    if (codeA != codeB ? order != codeA - codeB : (order < -1 || order > 1)) {
        fail(name + " gave " + std::to_string(order) + " for the codes " + std::to_string(codeA) +
             " and " + std::to_string(codeB));
    }
    if (x.isLess(second) != (expectedSign < 0) || x.isGreater(second) != (expectedSign > 0)) {
        fail(name + ": isLess or isGreater disagrees");
    }
    expectUnchanged(x, Snapshot(a), name + ": operand a");
    expectUnchanged(second, Snapshot(sameOperand ? a : b), name + ": operand b");
}

/// The in-place operations raise before they write anything (negate's one growth is a resize,
/// which raises before any change), so a value that met the fault keeps its value and shape.
template <class Step>
void runInPlace(const std::string& name, BigInt& value, const mpz_class& expected, bool mustRaise,
                bool fullWidthAllowed, std::uint32_t expectedWords, Step&& step) {
    const Snapshot before(value);
    const bool raised = raisesOverflow(step);
    if (raised != mustRaise) {
        fail(name + (raised ? ": capacity overflow where the result fits"
                            : ": returned where capacity overflow is due"));
    }
    if (raised) {
        expectUnchanged(value, before, name + " after capacity overflow");
        return;
    }
    expectValue(value, expected, name, fullWidthAllowed);
    if (value.wordCount != expectedWords) {
        fail(name + ": wordCount " + std::to_string(value.wordCount) + ", expected " +
             std::to_string(expectedWords));
    }
}

void runNegate(const BigInt& a) {
    BigInt value(a);
    const mpz_class exact = valueOf(a);
    // Only the most negative value of its wordCount and the full-width positive form grow, by
    // one word, which they cannot at MAX_WORDS words.
    const bool grows = exact == -power(32 * a.wordCount - 1) || isFullWidth(a);
    runInPlace("negate(" + text(exact) + ")", value, -exact, grows && a.wordCount == MAX_WORDS,
               false, a.wordCount + (grows ? 1 : 0), [&] { value.negate(); });
}

void runShiftLeftOne(const BigInt& a, std::uint8_t parameter) {
    BigInt value(a);
    // Several doublings in a row, so that the full-width positive form that one makes is the
    // operand of the next.
    for (int step = 0; step <= parameter % 4; ++step) {
        const mpz_class exact = valueOf(value);
        // A bit leaves the top word when its bit 31 is set: every negative value and a
        // full-width positive one. At MAX_WORDS words that is capacity overflow, whatever the
        // doubled value would be; below it the value grows by a word.
        const bool carriesOut = (value.words[value.wordCount - 1] & 0x80000000U) != 0;
        const bool mustRaise = carriesOut && value.wordCount == MAX_WORDS;
        runInPlace("shiftLeftOne(" + text(exact) + ") in " + std::to_string(value.wordCount) +
                       " words",
                   value, 2 * exact, mustRaise, true, value.wordCount + (carriesOut ? 1 : 0),
                   [&] { value.shiftLeftOne(); });
        if (mustRaise) {
            return;
        }
    }
}

void runShiftLeftWords(const BigInt& a, std::uint8_t parameter) {
    // Small counts around the capacity, and a few huge ones that must not wrap any sum.
    const std::uint32_t count =
        parameter < 0xF0 ? parameter % 40U : 0xFFFFFFFFU - (parameter & 0x0FU) * 0x11111111U;
    BigInt value(a);
    const mpz_class exact = valueOf(value);
    mpz_class expected = exact;
    // A count of 0 changes nothing; any other must leave wordsNeeded + count within MAX_WORDS.
    const bool mustRaise = count != 0 && std::uint64_t{wordsNeededOf(exact)} + count > MAX_WORDS;
    if (!mustRaise) {
        expected <<= 32 * count;
    }
    // So a full-width positive value shifted by 0 words stays in that form.
    // The wordCount becomes the larger of itself and wordsNeeded + count.
    const std::uint32_t expectedWords =
        count == 0 || mustRaise ? a.wordCount : std::max(a.wordCount, wordsNeededOf(exact) + count);
    runInPlace("shiftLeftWords(" + text(exact) + ", " + std::to_string(count) + ")", value,
               expected, mustRaise, count == 0, expectedWords,
               [&] { value.shiftLeftWords(count); });
}

/// Doubles a positive value in place, which leaves the full-width positive form when bit 30 of
/// its top word is set. A positive normalised value never carries out of its top word.
void doubleIfPositive(BigInt& value) {
    if (value.bitLength > 0) {
        value.shiftLeftOne();
    }
}

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ByteReader in(data, size);
    const auto operation = static_cast<Operation>(in.byte() % OPERATION_COUNT);
    const std::uint8_t pattern = in.byte();
    const std::uint8_t parameter = in.byte();
    const std::uint8_t flags = in.byte();
    BigInt a = readValue(in);
    BigInt b = readValue(in);

    // The full-width positive form, which every operation takes.
    if ((flags & 1U) != 0) {
        doubleIfPositive(a);
    }
    if ((flags & 2U) != 0) {
        doubleIfPositive(b);
    }

    switch (operation) {
    case ADD:
    case SUBTRACT:
    case MULTIPLY:
        runBinary(operation, a, b, pattern);
        break;
    case DIVIDE:
        runDivide(a, b, pattern, (flags & 4U) != 0);
        break;
    case COMPARE:
        runCompare(a, b, pattern);
        break;
    case NEGATE:
        runNegate(a);
        break;
    case SHIFT_LEFT_ONE:
        runShiftLeftOne(a, parameter);
        break;
    default:
        runShiftLeftWords(a, parameter);
        break;
    }
    return 0;
}
