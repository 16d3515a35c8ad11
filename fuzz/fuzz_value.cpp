// The value API under arbitrary operands: an operation and its operands from the fuzzer's bytes,
// checked against GMP.
//
// Input, field by field from the front (bytes past the end read as 0):
//   operation   a row of OPERATIONS below, modulo their count
//   flags       bit 0, 1: double a, b first, and hold a positive value whose top bit ends a
//               word in the full-width positive form (a value of 32 words doubled lies above
//               the range, which the operations still read exactly); bit 2: a zero divisor
//               meets a fault handler that resumes; bit 3: the compound assignment works on
//               one object as both operands (a op= a)
//   a, b        two values, see readValue in oracle.h
//   extra       16 bytes for what an operation needs beside: a built-in integer and its type,
//               a shift count, the bits of a double
//
// Every result must be GMP's value in normalised form and in the fewest words, or capacity
// overflow exactly where that value lies outside -2^1023 .. 2^1023 - 1; a zero divisor raises
// division by zero (a resumed one gives zero); the operands are never changed, and an object
// assigned to keeps its value when the operation raises.
//
// To add an operation, write a check that runs it on the Case and compares it with GMP through
// expectExact (or the other expectations here), and append a row to OPERATIONS.
#include "oracle.h"

#include <bigint/bigint.h>
#include <support/value_oracle.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace fuzz {
namespace {

using bigint::CapacityOverflow;
using bigint::DivisionByZero;
using bigint::testing::inRange;

/// The value of an operand, which may be in the full-width positive form.
mpz_class valueOf(const BigInt& value) {
    return value.bitLength > 0 ? toMpzUnsigned(value) : toMpz(value);
}

/// What one input describes.
struct Case {
    BigInt a;
    BigInt b;
    mpz_class valueA;
    mpz_class valueB;
    bool resumeZeroDivisor;
    bool sameObject;
    std::uint8_t extra[16];

    [[nodiscard]] std::uint64_t extraWord(int index) const {
        std::uint64_t word = 0;
        std::memcpy(&word, extra + 8 * index, sizeof word);
        return word;
    }
};

/// `result` holds `expected` in normalised form and in the fewest words.
void expectResult(const BigInt& result, const mpz_class& expected, const std::string& what) {
    expectValue(result, expected, what);
    if (result.wordCount != minimalWords(expected)) {
        fail(what + ": wordCount " + std::to_string(result.wordCount) + ", the fewest is " +
             std::to_string(minimalWords(expected)));
    }
}

/// `operation()` returns `exact` in the fewest words, or raises capacity overflow when exact
/// lies outside the range.
template <class Operation>
void expectExact(const std::string& what, Operation&& operation, const mpz_class& exact) {
    try {
        const BigInt result = operation();
        if (!inRange(exact)) {
            fail(what + ": returned where " + text(exact) + " lies outside the range");
        }
        expectResult(result, exact, what);
    } catch (const CapacityOverflow&) {
        if (inRange(exact)) {
            fail(what + ": capacity overflow where " + text(exact) + " fits");
        }
    }
}

/// `operation()` throws an E.
template <class E, class Operation>
void expectThrows(const std::string& what, Operation&& operation) {
    try {
        operation();
    } catch (const E&) {
        return;
    } catch (const std::exception& other) {
        fail(what + ": threw " + other.what());
    }
    fail(what + ": threw nothing");
}

void resumeFault(bigint::Fault) {}

/// Runs `operation` with a zero-divisor handler that resumes.
template <class Operation> void withResumingHandler(Operation&& operation) {
    const bigint::FaultHandler previous = bigint::setFaultHandler(resumeFault);
    try {
        operation();
    } catch (...) {
        bigint::setFaultHandler(previous);
        throw;
    }
    bigint::setFaultHandler(previous);
}

// --- Binary operators -----------------------------------------------------------------------

struct BinaryOperator {
    const char* name;
    BigInt (*apply)(const BigInt&, const BigInt&);
    BigInt& (*assign)(BigInt&, const BigInt&);
    mpz_class (*exact)(const mpz_class&, const mpz_class&); // gmpxx: / and % truncate
    bool divides;
};

void checkBinary(const BinaryOperator& op, const Case& c) {
    const std::string what = text(c.valueA) + " " + op.name + " " + text(c.valueB);
    if (op.divides && c.valueB == 0) {
        if (c.resumeZeroDivisor) {
            withResumingHandler([&] {
                expectResult(op.apply(c.a, c.b), 0, what + " resumed");
                BigInt target(c.a);
                expectResult(op.assign(target, c.b), 0, what + " assigned, resumed");
            });
            return;
        }
        expectThrows<DivisionByZero>(what, [&] { static_cast<void>(op.apply(c.a, c.b)); });
        BigInt target(c.a);
        expectThrows<DivisionByZero>(what + " assigned", [&] { op.assign(target, c.b); });
        expectUnchanged(target, Snapshot(c.a), what + ": the object assigned to");
        return;
    }
    const mpz_class exact = op.exact(c.valueA, c.valueB);
    expectExact(
        what, [&] { return op.apply(c.a, c.b); }, exact);

    // The compound assignment, also with one object as both operands.
    BigInt target(c.a);
    if (c.sameObject && op.divides && c.valueA == 0) {
        expectThrows<DivisionByZero>(what + " assigned to itself",
                                     [&] { op.assign(target, target); });
        return;
    }
    const mpz_class assigned = c.sameObject ? op.exact(c.valueA, c.valueA) : exact;
    try {
        op.assign(target, c.sameObject ? target : c.b);
        if (!inRange(assigned)) {
            fail(what + " assigned: returned where the result lies outside the range");
        }
        expectResult(target, assigned, what + " assigned");
    } catch (const CapacityOverflow&) {
        if (inRange(assigned)) {
            fail(what + " assigned: capacity overflow where the result fits");
        }
        expectUnchanged(target, Snapshot(c.a), what + ": the object assigned to");
    }
}

constexpr BinaryOperator ADD = {
    "+", [](const BigInt& x, const BigInt& y) { return x + y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x += y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x + y); }, false};
constexpr BinaryOperator SUBTRACT = {
    "-", [](const BigInt& x, const BigInt& y) { return x - y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x -= y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x - y); }, false};
constexpr BinaryOperator MULTIPLY = {
    "*", [](const BigInt& x, const BigInt& y) { return x * y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x *= y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x * y); }, false};
constexpr BinaryOperator DIVIDE = {
    "/", [](const BigInt& x, const BigInt& y) { return x / y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x /= y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x / y); }, true};
constexpr BinaryOperator REMAINDER = {
    "%", [](const BigInt& x, const BigInt& y) { return x % y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x %= y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x % y); }, true};
constexpr BinaryOperator AND = {
    "&", [](const BigInt& x, const BigInt& y) { return x & y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x &= y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x & y); }, false};
constexpr BinaryOperator OR = {
    "|", [](const BigInt& x, const BigInt& y) { return x | y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x |= y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x | y); }, false};
constexpr BinaryOperator XOR = {
    "^", [](const BigInt& x, const BigInt& y) { return x ^ y; },
    [](BigInt& x, const BigInt& y) -> BigInt& { return x ^= y; },
    [](const mpz_class& x, const mpz_class& y) { return mpz_class(x ^ y); }, false};

// --- Unary operators, shifts, floorDivide, comparison ---------------------------------------

void checkUnary(const Case& c) {
    const std::string what = text(c.valueA);
    expectExact(
        "-" + what, [&] { return -c.a; }, -c.valueA);
    expectExact(
        "+" + what, [&] { return +c.a; }, c.valueA);
    expectExact(
        "~" + what, [&] { return ~c.a; }, mpz_class(~c.valueA));
    expectExact(
        "++" + what,
        [&] {
            BigInt x(c.a);
            return ++x;
        },
        c.valueA + 1);
    expectExact(
        what + "--",
        [&] {
            BigInt x(c.a);
            const BigInt before = x--;
            if (!(Snapshot(before) == Snapshot(c.a))) {
                fail(what + "--: the value returned is not the value before");
            }
            return x;
        },
        c.valueA - 1);
}

void checkShifts(const Case& c) {
    // Counts around the range mostly, and now and then any 64-bit count.
    const std::uint64_t raw = c.extraWord(0);
    const std::uint64_t count = (c.extra[15] & 0xF0U) == 0xF0U ? raw : raw % 2100;
    const std::string what = text(c.valueA) + " shifted by " + std::to_string(count);
    const bool huge = count > 2100;
    const mpz_class left = huge ? mpz_class(c.valueA == 0 ? 0 : 1) * power(2100)
                                : mpz_class(c.valueA * power(static_cast<unsigned>(count)));
    const mpz_class right = huge ? mpz_class(c.valueA < 0 ? -1 : 0)
                                 : mpz_class(c.valueA >> static_cast<unsigned>(count));
    expectExact(
        what + " left", [&] { return c.a << count; }, left);
    expectExact(
        what + " right", [&] { return c.a >> count; }, right);
    expectThrows<std::domain_error>(what + ", a negative count",
                                    [&] { static_cast<void>(c.a << -1 - (c.extra[14] & 63)); });
}

void checkFloorDivide(const Case& c) {
    const std::string what = "floorDivide(" + text(c.valueA) + ", " + text(c.valueB) + ")";
    if (c.valueB == 0) {
        if (c.resumeZeroDivisor) {
            withResumingHandler([&] {
                const bigint::DivisionResult result = floorDivide(c.a, c.b);
                expectResult(result.quotient, 0, what + " resumed");
                expectResult(result.remainder, 0, what + " resumed");
            });
        } else {
            expectThrows<DivisionByZero>(what, [&] { static_cast<void>(floorDivide(c.a, c.b)); });
        }
        return;
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), c.valueA.get_mpz_t(),
                c.valueB.get_mpz_t());
    try {
        const bigint::DivisionResult result = floorDivide(c.a, c.b);
        if (!inRange(quotient) || !inRange(remainder)) {
            fail(what + ": returned where a result lies outside the range");
        }
        expectResult(result.quotient, quotient, what + " quotient");
        expectResult(result.remainder, remainder, what + " remainder");
    } catch (const CapacityOverflow&) {
        if (inRange(quotient) && inRange(remainder)) {
            fail(what + ": capacity overflow where both results fit");
        }
    }
}

void checkComparison(const Case& c) {
    const std::string what = text(c.valueA) + " against " + text(c.valueB);
    const int expected = cmp(c.valueA, c.valueB);
    const std::strong_ordering order = c.a <=> c.b;
    if ((order < 0) != (expected < 0) || (order > 0) != (expected > 0) ||
        (c.a == c.b) != (expected == 0)) {
        fail(what + ": the comparison disagrees with GMP");
    }
    // Equal values hash alike, whatever their form.
    const std::hash<BigInt> hash;
    if (expected == 0 && hash(c.a) != hash(c.b)) {
        fail(what + ": equal values, different hashes");
    }
    if (inRange(c.valueA) && hash(c.a) != hash(+c.a)) {
        fail(text(c.valueA) + ": its fewest words hash differently");
    }
}

// --- Built-in integers and doubles ----------------------------------------------------------

/// A built-in value of the type that extra[15] picks, from the extra bytes.
template <class F> void withBuiltIn(const Case& c, F&& f) {
    bigint::testing::withIntegerType(c.extra[15], [&]<class T>(T) {
        T value{};
        std::memcpy(&value, c.extra, sizeof value);
        f(value);
    });
}

void checkMixed(const Case& c) {
    withBuiltIn(c, [&]<class T>(T v) {
        const mpz_class w = bigint::testing::mpzOf(v);
        const std::string what =
            text(c.valueA) + " and the " + bigint::testing::typeName<T>() + " " + text(w);
        expectExact(
            what + ": a + v", [&] { return c.a + v; }, c.valueA + w);
        expectExact(
            what + ": v - a", [&] { return v - c.a; }, w - c.valueA);
        expectExact(
            what + ": v * a", [&] { return v * c.a; }, w * c.valueA);
        expectExact(
            what + ": a & v", [&] { return c.a & v; }, c.valueA & w);
        expectExact(
            what + ": v ^ a", [&] { return v ^ c.a; }, w ^ c.valueA);
        if (w != 0) {
            expectExact(
                what + ": a / v", [&] { return c.a / v; }, c.valueA / w);
            expectExact(
                what + ": a % v", [&] { return c.a % v; }, c.valueA % w);
        }
        if (c.valueA != 0) {
            expectExact(
                what + ": v / a", [&] { return v / c.a; }, w / c.valueA);
        }
        const int expected = cmp(c.valueA, w);
        if ((c.a == v) != (expected == 0) || ((v <=> c.a) < 0) != (expected > 0)) {
            fail(what + ": the comparison disagrees with GMP");
        }
        // BigInt(v) itself, and back.
        expectExact(
            what + ": BigInt(v)", [&] { return BigInt(v); }, w);
    });
}

void checkConversions(const Case& c) {
    withBuiltIn(c, [&]<class T>(T) {
        const std::string what = text(c.valueA) + " as a " + bigint::testing::typeName<T>();
        const bool fits = bigint::testing::representableIn<T>(c.valueA);
        if (c.a.fits<T>() != fits) {
            fail(what + ": fits is wrong");
        }
        if (fits) {
            if (bigint::testing::mpzOf(c.a.to<T>()) != c.valueA) {
                fail(what + ": to gives another value");
            }
        } else {
            expectThrows<std::range_error>(what, [&] { static_cast<void>(c.a.to<T>()); });
        }
    });
    const std::string why = bigint::testing::notNearest(c.a.toDouble(), c.valueA);
    if (!why.empty()) {
        fail("toDouble(" + text(c.valueA) + "): " + why);
    }
    // A double from the extra bytes, truncated toward zero as GMP's mpz_set_d does.
    const double value = std::bit_cast<double>(c.extraWord(1));
    if (std::isfinite(value)) {
        expectExact(
            "BigInt(" + std::to_string(value) + ")", [&] { return BigInt(value); },
            mpz_class(value));
    } else {
        expectThrows<std::domain_error>("BigInt of a NaN or an infinity",
                                        [&] { static_cast<void>(BigInt(value)); });
    }
}

// --- The operations -------------------------------------------------------------------------

struct Operation {
    const char* name;
    void (*check)(const Case&);
};

const Operation OPERATIONS[] = {
    {"+", [](const Case& c) { checkBinary(ADD, c); }},
    {"-", [](const Case& c) { checkBinary(SUBTRACT, c); }},
    {"*", [](const Case& c) { checkBinary(MULTIPLY, c); }},
    {"/", [](const Case& c) { checkBinary(DIVIDE, c); }},
    {"%", [](const Case& c) { checkBinary(REMAINDER, c); }},
    {"&", [](const Case& c) { checkBinary(AND, c); }},
    {"|", [](const Case& c) { checkBinary(OR, c); }},
    {"^", [](const Case& c) { checkBinary(XOR, c); }},
    {"unary operators and increments", checkUnary},
    {"shifts", checkShifts},
    {"floorDivide", checkFloorDivide},
    {"comparison and hash", checkComparison},
    {"built-in integers on either side", checkMixed},
    {"conversions", checkConversions},
};

/// Doubles a positive value when asked (so that bit 30 of a top word becomes bit 31), then
/// holds a positive value whose top bit ends a word in the full-width positive form.
void reshape(BigInt& value, bool widen) {
    if (!widen || value.bitLength <= 0) {
        return;
    }
    try {
        value.shiftLeftOne();
    } catch (const CapacityOverflow&) {
    }
    if (value.bitLength % 32 == 0) {
        value.wordCount = static_cast<std::uint32_t>(value.bitLength) / 32;
    }
}

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ByteReader in(data, size);
    const Operation& operation = OPERATIONS[in.byte() % std::size(OPERATIONS)];
    const std::uint8_t flags = in.byte();
    Case c{readValue(in), readValue(in), {}, {}, (flags & 4U) != 0, (flags & 8U) != 0, {}};
    reshape(c.a, (flags & 1U) != 0);
    reshape(c.b, (flags & 2U) != 0);
    c.valueA = valueOf(c.a);
    c.valueB = valueOf(c.b);
    for (std::uint8_t& byte : c.extra) {
        byte = in.byte();
    }
    const Snapshot beforeA(c.a);
    const Snapshot beforeB(c.b);
    operation.check(c);
    expectUnchanged(c.a, beforeA, std::string(operation.name) + ": operand a");
    expectUnchanged(c.b, beforeB, std::string(operation.name) + ": operand b");
    return 0;
}
