// The value API under arbitrary operands: an operation and its operands from the fuzzer's bytes,
// checked against GMP, and the stream operators against what a long long does as well.
//
// Input, field by field from the front (bytes past the end read as 0):
//   operation   a row of OPERATIONS below, modulo their count
//   flags       bit 0, 1: double a, b first, and hold a positive value whose top bit ends a
//               word in the full-width positive form (a value of 32 words doubled lies above
//               the range, which the operations still read exactly); bit 2: a zero divisor or
//               modulus meets a fault handler that resumes; bit 3: the compound assignment
//               works on one object as both operands (a op= a), and the functions of two
//               operands get one object twice (gcd(a, a)); bit 4: as bits 0 and 1, for the
//               modulus of powMod
//   a, b        two values, see readValue in oracle.h
//   extra       16 bytes for what an operation needs beside: a built-in integer and its type,
//               a shift count, the bits of a double, a base, a buffer's length, an exponent,
//               stream flags, where a literal has separators
//   rest        the bytes that remain: the text that fromChars, parse and operator>> read, or
//               the modulus of powMod as a third value
//
// Every result must be GMP's value in normalised form and in the fewest words, or capacity
// overflow exactly where that value lies outside -2^1023 .. 2^1023 - 1; a zero divisor or
// modulus raises division by zero (a resumed one gives zero); a domain error (no inverse, the
// square root of a negative value, a negative shift) and a parse that fails raise exactly
// their own exception; the operands are never changed, and an object assigned to keeps its
// value when the operation raises.
//
// To add an operation, write a check that runs it on the Case and compares it with GMP through
// expectExact (or the other expectations here), and append a row to OPERATIONS.
#include "oracle.h"

#include <bigint/bigint.h>
#include <support/value_oracle.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <ios>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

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
    bool widenModulus;
    std::uint8_t extra[16];
    std::string rest;

    [[nodiscard]] std::uint64_t extraWord(int index) const {
        std::uint64_t word = 0;
        std::memcpy(&word, extra + 8 * index, sizeof word);
        return word;
    }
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

/// `operation()` throws an E, and nothing derived from it (DivisionByZero is a
/// std::domain_error that no domain error may be taken for).
template <class E, class Operation>
void expectThrows(const std::string& what, Operation&& operation) {
    try {
        operation();
    } catch (const E& thrown) {
        if (typeid(thrown) != typeid(E)) {
            fail(what + ": threw " + thrown.what());
        }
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

// --- Text -----------------------------------------------------------------------------------

/// A base of toChars and fromChars, 2 to 36.
int baseOf(std::uint8_t byte) {
    return 2 + byte % 35;
}

/// Text in a heap block of exactly its length, so that the sanitizer reports any access past
/// its end (a std::string has a NUL there that would hide one).
class ExactText {
public:
    explicit ExactText(std::string_view text)
        : size_(text.size()), data_(std::make_unique<char[]>(text.size())) {
        std::copy(text.begin(), text.end(), data_.get());
    }

    [[nodiscard]] const char* first() const { return data_.get(); }
    [[nodiscard]] const char* last() const { return data_.get() + size_; }
    [[nodiscard]] std::string_view view() const { return {first(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> data_;
};

/// What fromChars reads from a text: an optional '-', then the longest run of digits of the
/// base, in either case. `end` is the length of sign and run; without a digit it is 0.
struct Reading {
    bool anyDigit = false;
    std::size_t end = 0;
    mpz_class value;
};

Reading readAsFromChars(std::string_view input, int base) {
    const std::size_t start = !input.empty() && input[0] == '-' ? 1 : 0;
    std::size_t end = start;
    while (end < input.size() && digitOf(static_cast<unsigned char>(input[end])) >= 0 &&
           digitOf(static_cast<unsigned char>(input[end])) < base) {
        ++end;
    }
    if (end == start) {
        return {};
    }
    // GMP ignores the case of the letters in the bases up to 36.
    mpz_class magnitude(std::string(input.substr(start, end - start)), base);
    return {true, end, start == 1 ? mpz_class(-magnitude) : magnitude};
}

/// The text is read as `reading` says: the value in the fewest words, or result_out_of_range
/// past the digits for a value outside the range, or invalid_argument at the start without a
/// digit; `target` is left as it was on either error.
void expectFromChars(const ExactText& input, int base, const Reading& reading,
                     const BigInt& initial, const std::string& what) {
    BigInt target(initial);
    const Snapshot before(target);
    const auto [end, error] = bigint::fromChars(input.first(), input.last(), target, base);
    const std::errc expectedError = !reading.anyDigit         ? std::errc::invalid_argument
                                    : !inRange(reading.value) ? std::errc::result_out_of_range
                                                              : std::errc{};
    if (error != expectedError) {
        fail(what + ": errc " + std::to_string(static_cast<int>(error)) + ", expected " +
             std::to_string(static_cast<int>(expectedError)));
    }
    if (end != input.first() + reading.end) {
        fail(what + ": ptr at " + std::to_string(end - input.first()) + ", expected " +
             std::to_string(reading.end));
    }
    if (error == std::errc{}) {
        expectResult(target, reading.value, what);
    } else {
        expectUnchanged(target, before, what + ": the value on an error");
    }
}

void checkToChars(const Case& c) {
    const int base = baseOf(c.extra[0]);
    const std::string expected = c.valueA.get_str(base); // small letters, as toChars writes
    const std::string what = "toChars(" + text(c.valueA) + ", base " + std::to_string(base) + ")";

    // In room of exactly the text's length or a little longer, whose rest stays as it was.
    const std::size_t spare = c.extra[1] % 4;
    const std::size_t room = expected.size() + spare;
    const auto buffer = std::make_unique<char[]>(room);
    std::fill_n(buffer.get(), room, '#');
    const auto [end, error] = bigint::toChars(buffer.get(), buffer.get() + room, c.a, base);
    if (error != std::errc{} || end != buffer.get() + expected.size() ||
        std::string_view(buffer.get(), expected.size()) != expected) {
        fail(what + ": wrote \"" + std::string(buffer.get(), room) + "\", expected \"" + expected +
             "\"");
    }
    if (std::count(buffer.get() + expected.size(), buffer.get() + room, '#') !=
        static_cast<std::ptrdiff_t>(spare)) {
        fail(what + ": wrote past the text");
    }
    // In too little room: value_too_large, with ptr at the end of the room.
    const std::size_t shorter = c.extraWord(1) % expected.size();
    const auto small = std::make_unique<char[]>(shorter);
    const auto [smallEnd, smallError] =
        bigint::toChars(small.get(), small.get() + shorter, c.a, base);
    if (smallError != std::errc::value_too_large || smallEnd != small.get() + shorter) {
        fail(what + ": in " + std::to_string(shorter) + " characters, not value_too_large");
    }

    // Back through fromChars and parse, in capitals as toString writes them: the value, or out
    // of range for a full-width positive value of 2^1023 or more.
    const ExactText capitals(formatText(c.valueA, static_cast<std::uint32_t>(base)));
    const Reading reading{true, capitals.view().size(), c.valueA};
    expectFromChars(capitals, base, reading, c.b, what + " read back");
    expectExact(
        what + " parsed back", [&] { return BigInt::parse(capitals.view(), base); }, c.valueA);

    // toString in the base, or (extra[2] bit 7) in any radix from 0 to 255.
    const std::uint32_t radix = (c.extra[2] & 0x80U) != 0 ? static_cast<std::uint32_t>(c.extra[3])
                                                          : static_cast<std::uint32_t>(base);
    if (radix < 2 || radix > 36) {
        // A radix outside 2 to 36 is an error, for toString as for toChars and fromChars.
        bool refused = false;
        try {
            (void)c.a.toString(radix);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        char room[8];
        BigInt target = c.a;
        const int badBase = static_cast<int>(radix);
        if (!refused ||
            bigint::toChars(room, room + sizeof room, c.a, badBase).ec !=
                std::errc::invalid_argument ||
            bigint::fromChars(room, room, target, badBase).ec != std::errc::invalid_argument) {
            fail("radix " + std::to_string(radix) + " was not refused");
        }
        return;
    }
    if (c.a.toString(radix) != formatText(c.valueA, radix)) {
        fail("toString(" + text(c.valueA) + ", " + std::to_string(radix) + "): \"" +
             c.a.toString(radix) + "\"");
    }
}

void checkFromChars(const Case& c) {
    const int base = baseOf(c.extra[0]);
    // The bytes that remain, after the text of a with leading zeros when asked, so that long
    // runs of digits at the ends of the range come easily.
    std::string input;
    if ((c.extra[1] & 1U) != 0) {
        std::string digits = c.valueA.get_str(base);
        if (c.valueA < 0) {
            digits.erase(0, 1);
        }
        if ((c.extra[1] & 2U) != 0) {
            std::transform(digits.begin(), digits.end(), digits.begin(),
                           [](unsigned char d) { return static_cast<char>(std::toupper(d)); });
        }
        input = (c.valueA < 0 ? "-" : "") + std::string(c.extra[3], '0') + digits;
    }
    input += c.rest;
    const ExactText exact(input);
    const std::string what =
        "fromChars of " + std::to_string(input.size()) + " bytes in base " + std::to_string(base);
    const Reading reading = readAsFromChars(input, base);
    expectFromChars(exact, base, reading, c.b, what);

    // parse takes the whole text or nothing, in the same base or (extra[2] bit 7) in any base
    // from -128 to 127.
    const int parseBase = (c.extra[2] & 0x80U) != 0 ? static_cast<std::int8_t>(c.extra[4]) : base;
    const std::string parsing =
        "parse of " + std::to_string(input.size()) + " bytes in base " + std::to_string(parseBase);
    const auto parse = [&] { return BigInt::parse(exact.view(), parseBase); };
    if (parseBase < 2 || parseBase > 36) {
        expectThrows<std::invalid_argument>(parsing, parse);
        return;
    }
    const Reading whole = parseBase == base ? reading : readAsFromChars(input, parseBase);
    if (!whole.anyDigit || whole.end != input.size()) {
        expectThrows<std::invalid_argument>(parsing, parse);
    } else {
        expectExact(parsing, parse, whole.value);
    }
}

// --- Streams and the literal ----------------------------------------------------------------
// ----------------------------------------------------------------------------

/// Stream flags from two bytes: the basefield from the first (dec, hex, oct, none or both); from
/// the second showbase, showpos, uppercase, noskipws and the adjustfield (none, left, right or
/// internal).
std::ios_base::fmtflags streamFlags(std::uint8_t baseByte, std::uint8_t bits) {
    using std::ios_base;
    const ios_base::fmtflags bases[] = {ios_base::dec, ios_base::hex, ios_base::oct,
                                        ios_base::fmtflags{}, ios_base::hex | ios_base::oct};
    const ios_base::fmtflags adjustments[] = {ios_base::fmtflags{}, ios_base::left, ios_base::right,
                                              ios_base::internal};
    ios_base::fmtflags flags = bases[baseByte % 5] | adjustments[(bits >> 4) & 3U];
    flags |= (bits & 1U) != 0 ? ios_base::showbase : ios_base::fmtflags{};
    flags |= (bits & 2U) != 0 ? ios_base::showpos : ios_base::fmtflags{};
    flags |= (bits & 4U) != 0 ? ios_base::uppercase : ios_base::fmtflags{};
    flags |= (bits & 8U) != 0 ? ios_base::fmtflags{} : ios_base::skipws;
    return flags;
}

/// `text` with each byte outside printable ASCII as \xNN, for a message.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c >= ' ' && c <= '~') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
            out += escape;
        }
    }
    return out;
}

/// What `value` is written as under `flags`, `width` and `fill`; `widthAfter` receives the
/// width that the stream has afterwards.
template <class T>
std::string written(const T& value, std::ios_base::fmtflags flags, std::streamsize width, char fill,
                    std::streamsize& widthAfter) {
    std::ostringstream stream;
    stream.flags(flags);
    stream.width(width);
    stream.fill(fill);
    stream << value;
    widthAfter = stream.width();
    return stream.str();
}

/// What a stream reads into a T from `input` under `flags`: the value, the state and the
/// characters left.
template <class T> struct StreamRead {
    T value;
    std::ios_base::iostate state;
    std::string rest;
};

template <class T>
StreamRead<T> readFrom(const std::string& input, std::ios_base::fmtflags flags, const T& initial) {
    std::istringstream stream(input);
    stream.flags(flags);
    T value = initial;
    stream >> value;
    const std::ios_base::iostate state = stream.rdstate();
    stream.clear();
    return {value, state, std::string(std::istreambuf_iterator<char>(stream), {})};
}

/// The value of the characters that a long long read took, beyond its range: whitespace if
/// skipped, a sign, a 0x prefix where hex or an unset basefield allows it (a leading 0 makes an
/// unset basefield octal), then digits.
mpz_class valueRead(std::string_view taken, std::ios_base::fmtflags flags) {
    using std::ios_base;
    if ((flags & ios_base::skipws) != 0) {
        taken.remove_prefix(std::min(taken.find_first_not_of(" \t\n\v\f\r"), taken.size()));
    }
    const bool negative = taken.front() == '-';
    if (negative || taken.front() == '+') {
        taken.remove_prefix(1);
    }
    const ios_base::fmtflags basefield = flags & ios_base::basefield;
    int base = basefield == ios_base::hex ? 16 : basefield == ios_base::oct ? 8 : 10;
    if ((basefield == ios_base::hex || basefield == ios_base::fmtflags{}) && taken.size() > 1 &&
        taken[0] == '0' && (taken[1] == 'x' || taken[1] == 'X')) {
        taken.remove_prefix(2);
        base = 16;
    } else if (basefield == ios_base::fmtflags{} && taken.front() == '0') {
        base = 8;
    }
    const mpz_class magnitude(std::string(taken), base);
    return negative ? mpz_class(-magnitude) : magnitude;
}

/// The value is written as a long long writes it where it fits one (and, in hex or oct, is not
/// negative, which a long long writes as its two's-complement pattern), else as GMP writes it
/// where GMP follows the stream's rules.
void checkStreamOutput(const Case& c, std::ios_base::fmtflags flags, const std::string& what) {
    using std::ios_base;
    const auto width = static_cast<std::streamsize>(c.extra[2] | (c.extra[3] & 3U) << 8);
    const auto fill = static_cast<char>(c.extra[4]);
    std::streamsize widthAfter = 0;
    const std::string output = written(c.a, flags, width, fill, widthAfter);
    if (widthAfter != 0) {
        fail(what + ": operator<< left the width at " + std::to_string(widthAfter));
    }
    const ios_base::fmtflags basefield = flags & ios_base::basefield;
    const bool decimal = basefield != ios_base::hex && basefield != ios_base::oct;
    std::string expected;
    if (bigint::testing::representableIn<long long>(c.valueA) && (decimal || c.valueA >= 0)) {
        // Through its text: mpz_get_si gives a long, which is narrower on 32-bit targets.
        expected = written(std::stoll(c.valueA.get_str()), flags, width, fill, widthAfter);
    } else {
        // A basefield of neither or both is decimal for the stream, and for GMP only when it
        // says so. GMP writes nothing at all with a NUL fill, so it pads with another character,
        // which no text has, and the padding is turned back.
        const ios_base::fmtflags gmpFlags =
            decimal ? (flags & ~ios_base::basefield) | ios_base::dec : flags;
        if (!bigint::testing::gmpFollowsTheStream(c.valueA, gmpFlags)) {
            return;
        }
        const char gmpFill = fill == '\0' ? '\1' : fill;
        expected = written(c.valueA, gmpFlags, width, gmpFill, widthAfter);
        std::replace(expected.begin(), expected.end(), gmpFill, fill);
    }
    if (output != expected) {
        fail(what + ", width " + std::to_string(width) + ": wrote \"" + printable(output) +
             "\" for " + text(c.valueA) + ", expected \"" + printable(expected) + "\"");
    }
}

/// The bytes that remain are read as a long long reads them: the same characters taken, the
/// same state and value, except beyond a long long, where the value is that of the digits
/// taken, or the end of the range with failbit beyond it.
void checkStreamInput(const Case& c, std::ios_base::fmtflags flags, const std::string& what) {
    using std::ios_base;
    const StreamRead<BigInt> read = readFrom(c.rest, flags, c.b);
    const StreamRead<long long> reference = readFrom(c.rest, flags, 777LL);
    const std::string reading =
        what + ": operator>> of " + std::to_string(c.rest.size()) + " bytes";
    if (read.rest != reference.rest) {
        fail(reading + ": left " + std::to_string(read.rest.size()) + " bytes, a long long " +
             std::to_string(reference.rest.size()));
    }
    const bool failed = (reference.state & ios_base::failbit) != 0;
    const bool beyond = failed && reference.value != 0 && reference.value != 777;
    ios_base::iostate state = reference.state;
    if (failed && reference.value == 777) {
        expectUnchanged(read.value, Snapshot(c.b),
                        reading + ": the value, where the sentry failed,");
    } else if (beyond) {
        const mpz_class exact = valueRead(
            std::string_view(c.rest).substr(0, c.rest.size() - reference.rest.size()), flags);
        if (inRange(exact)) {
            state &= ~ios_base::failbit;
            expectResult(read.value, exact, reading);
        } else {
            expectResult(read.value,
                         exact < 0 ? mpz_class(-power(1023)) : mpz_class(power(1023) - 1),
                         reading + " beyond the range");
        }
    } else {
        expectResult(read.value, bigint::testing::mpzOf(reference.value), reading);
    }
    if (read.state != state) {
        fail(reading + ": state " + std::to_string(read.state) + ", expected " +
             std::to_string(state));
    }
}

void checkStreams(const Case& c) {
    const std::ios_base::fmtflags flags = streamFlags(c.extra[0], c.extra[1]);
    const std::string what = "the stream flags " + std::to_string(static_cast<unsigned>(flags));
    checkStreamOutput(c, flags, what);
    checkStreamInput(c, flags, what);
}

/// A literal as the compiler hands it to _big: |a| in decimal, hexadecimal, binary or octal,
/// with its prefix in either case, digits in either case and ' between digits where the bits
/// of extra word 1 say. Its value must come out, or capacity overflow beyond the range, and
/// with a character after it that no literal of an integer has, std::invalid_argument.
void checkLiteral(const Case& c) {
    struct Form {
        int base;
        const char* prefix;
    };
    const Form forms[] = {{10, ""}, {16, "0x"}, {16, "0X"}, {2, "0b"}, {2, "0B"}, {8, "0"}};
    const Form& form = forms[c.extra[0] % std::size(forms)];
    const mpz_class magnitude = abs(c.valueA);
    std::string digits = magnitude.get_str(form.base);
    if ((c.extra[1] & 1U) != 0) {
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](unsigned char d) { return static_cast<char>(std::toupper(d)); });
    }
    std::string literal = form.prefix;
    const std::uint64_t separators = c.extraWord(1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        literal += digits[i];
        if (i + 1 < digits.size() && ((separators >> (i % 64)) & 1U) != 0) {
            literal += '\'';
        }
    }
    // What the compiler would read from the literal _big, read at run time.
    expectExact(
        "the literal " + literal, [&] { return bigint::detail::readLiteral(literal.c_str()); },
        magnitude);

    const char notADigit[] = {'.', 'p', 'P', '+', '-', '_'};
    literal += notADigit[c.extra[2] % std::size(notADigit)];
    expectThrows<std::invalid_argument>("the literal " + literal, [&] {
        static_cast<void>(bigint::detail::readLiteral(literal.c_str()));
    });
}

// --- Number theory --------------------------------------------------------------------------

/// The second operand of a function of two: b, or a itself when one object is to be both.
const BigInt& secondOf(const Case& c) {
    return c.sameObject ? c.a : c.b;
}

const mpz_class& secondValueOf(const Case& c) {
    return c.sameObject ? c.valueA : c.valueB;
}

/// A zero modulus: division by zero, or zero when the handler resumes.
template <class Operation>
void expectZeroModulus(const Case& c, const std::string& what, Operation&& operation) {
    if (c.resumeZeroDivisor) {
        withResumingHandler([&] { expectResult(operation(), 0, what + " resumed"); });
    } else {
        expectThrows<DivisionByZero>(what, [&] { static_cast<void>(operation()); });
    }
}

void checkAbs(const Case& c) {
    expectExact(
        "abs(" + text(c.valueA) + ")", [&] { return bigint::abs(c.a); }, abs(c.valueA));
}

void checkGcdAndLcm(const Case& c) {
    const BigInt& b = secondOf(c);
    const mpz_class& valueB = secondValueOf(c);
    const std::string what = "(" + text(c.valueA) + ", " + text(valueB) + ")";
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), c.valueA.get_mpz_t(), valueB.get_mpz_t());
    expectExact(
        "gcd" + what, [&] { return bigint::gcd(c.a, b); }, g);
    mpz_class l;
    mpz_lcm(l.get_mpz_t(), c.valueA.get_mpz_t(), valueB.get_mpz_t());
    expectExact(
        "lcm" + what, [&] { return bigint::lcm(c.a, b); }, l);
}

void checkExtendedGcd(const Case& c) {
    const mpz_class& valueB = secondValueOf(c);
    const std::string what = "extendedGcd(" + text(c.valueA) + ", " + text(valueB) + ")";
    mpz_class g;
    mpz_class x;
    mpz_class y;
    mpz_gcdext(g.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t(), c.valueA.get_mpz_t(),
               valueB.get_mpz_t());
    const bool fits = inRange(g) && inRange(x) && inRange(y);
    try {
        const bigint::ExtendedGcd result = bigint::extendedGcd(c.a, secondOf(c));
        if (!fits) {
            fail(what + ": returned where a result lies outside the range");
        }
        expectResult(result.gcd, g, what + " gcd");
        expectResult(result.x, x, what + " x");
        expectResult(result.y, y, what + " y");
    } catch (const CapacityOverflow&) {
        if (fits) {
            fail(what + ": capacity overflow where every result fits");
        }
    }
}

void checkPow(const Case& c) {
    // Exponents mostly up to a little past what any base but 0 and ±1 takes out of the range,
    // and now and then any.
    const auto raw = static_cast<std::uint32_t>(c.extraWord(0));
    const std::uint32_t exponent = (c.extra[15] & 0xF0U) == 0xF0U ? raw : raw % 1100;
    const std::string what = "pow(" + text(c.valueA) + ", " + std::to_string(exponent) + ")";
    // |a|^n >= 2^((bits - 1) n): beyond 2^1023 GMP's value is left uncomputed, as 2^1024
    // stands for every value outside the range.
    const mpz_class magnitude = abs(c.valueA);
    const std::uint64_t bits = magnitude == 0 ? 0 : mpz_sizeinbase(magnitude.get_mpz_t(), 2);
    mpz_class exact;
    if (magnitude <= 1) {
        exact = exponent == 0 || c.valueA == 1 ? 1 : c.valueA == 0 ? 0 : exponent % 2 == 0 ? 1 : -1;
    } else if ((bits - 1) * exponent > 1023) {
        exact = power(1024);
    } else {
        mpz_pow_ui(exact.get_mpz_t(), c.valueA.get_mpz_t(), exponent);
    }
    expectExact(
        what, [&] { return bigint::pow(c.a, exponent); }, exact);
}

/// The most bits of an exponent that powMod gets beside a modulus of `modulusBits`, more in
/// the long form. A modular power costs about one product per exponent bit, and a product of
/// n limbs about n^2, so a long exponent comes with a short modulus: under the sanitizers a
/// 1023-bit exponent and modulus take some 15 ms, a hundred times what most operations take,
/// and would hold the whole target's rate down. The differential tests have powers of full
/// size.
std::size_t exponentBitsFor(std::size_t modulusBits, bool longForm) {
    const std::size_t budget = longForm ? 16384 : 1024; // bits times limbs of 64 bits squared
    const std::size_t limbs = std::max<std::size_t>(1, (modulusBits + 63) / 64);
    return std::clamp<std::size_t>(budget / (limbs * limbs), 4, 1024);
}

void checkPowMod(const Case& c) {
    ByteReader in(reinterpret_cast<const std::uint8_t*>(c.rest.data()), c.rest.size());
    BigInt modulus = readValue(in);
    reshape(modulus, c.widenModulus);
    const mpz_class m = valueOf(modulus);
    const Snapshot before(modulus);

    // The exponent is b (or a) itself, or, where that is long for the modulus, its low bits
    // with its sign; extra[15] above 0xEF allows a longer one.
    const BigInt* exponent = &secondOf(c);
    mpz_class e = secondValueOf(c);
    BigInt shortened;
    const std::size_t bits = mpz_sizeinbase(e.get_mpz_t(), 2);
    const std::size_t allowed =
        exponentBitsFor(mpz_sizeinbase(m.get_mpz_t(), 2), (c.extra[15] & 0xF0U) == 0xF0U);
    if (bits > allowed) {
        mpz_class low;
        mpz_tdiv_r_2exp(low.get_mpz_t(), e.get_mpz_t(), static_cast<mp_bitcnt_t>(allowed));
        e = low;
        shortened = bigint::testing::fromMpz(e);
        exponent = &shortened;
    }

    const std::string what = "powMod(" + text(c.valueA) + ", " + text(e) + ", " + text(m) + ")";
    const auto run = [&] { return bigint::powMod(c.a, *exponent, modulus); };
    mpz_class inverse;
    if (m == 0) {
        expectZeroModulus(c, what, run);
    } else if (e < 0 && mpz_invert(inverse.get_mpz_t(), c.valueA.get_mpz_t(), m.get_mpz_t()) == 0) {
        expectThrows<std::domain_error>(what, run);
    } else {
        mpz_class exact;
        mpz_powm(exact.get_mpz_t(), c.valueA.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
        expectExact(what, run, exact);
    }
    expectUnchanged(modulus, before, what + ": the modulus");
}

void checkInverseMod(const Case& c) {
    const BigInt& modulus = secondOf(c);
    const mpz_class& m = secondValueOf(c);
    const std::string what = "inverseMod(" + text(c.valueA) + ", " + text(m) + ")";
    const auto run = [&] { return bigint::inverseMod(c.a, modulus); };
    mpz_class inverse;
    if (m == 0) {
        expectZeroModulus(c, what, run);
    } else if (mpz_invert(inverse.get_mpz_t(), c.valueA.get_mpz_t(), m.get_mpz_t()) == 0) {
        expectThrows<std::domain_error>(what, run);
    } else {
        expectExact(what, run, inverse);
    }
}

void checkIsqrt(const Case& c) {
    const std::string what = "isqrt(" + text(c.valueA) + ")";
    const auto run = [&] { return bigint::isqrt(c.a); };
    if (c.valueA < 0) {
        expectThrows<std::domain_error>(what, run);
        return;
    }
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), c.valueA.get_mpz_t());
    expectExact(what, run, root);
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
    {"toChars, toString and the round trip", checkToChars},
    {"fromChars and parse", checkFromChars},
    {"abs", checkAbs},
    {"gcd and lcm", checkGcdAndLcm},
    {"extendedGcd", checkExtendedGcd},
    {"pow", checkPow},
    {"powMod", checkPowMod},
    {"inverseMod", checkInverseMod},
    {"isqrt", checkIsqrt},
    {"operator<< and operator>>", checkStreams},
    {"the _big literal", checkLiteral},
};

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ByteReader in(data, size);
    const Operation& operation = OPERATIONS[in.byte() % std::size(OPERATIONS)];
    const std::uint8_t flags = in.byte();
    Case c{readValue(in),     readValue(in),      {}, {}, (flags & 4U) != 0,
           (flags & 8U) != 0, (flags & 16U) != 0, {}, {}};
    reshape(c.a, (flags & 1U) != 0);
    reshape(c.b, (flags & 2U) != 0);
    c.valueA = valueOf(c.a);
    c.valueB = valueOf(c.b);
    for (std::uint8_t& byte : c.extra) {
        byte = in.byte();
    }
    c.rest = in.rest();
    const Snapshot beforeA(c.a);
    const Snapshot beforeB(c.b);
    operation.check(c);
    expectUnchanged(c.a, beforeA, std::string(operation.name) + ": operand a");
    expectUnchanged(c.b, beforeB, std::string(operation.name) + ": operand b");
    return 0;
}
