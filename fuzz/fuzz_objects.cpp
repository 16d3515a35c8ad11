// Raw objects: every public operation of the specified layer, and the value API's operators,
// number theory and conversions, on BigInt objects whose three fields and all 32 words come
// from the fuzzer's bytes, as a careless or hostile caller could set them. Built with NDEBUG,
// library included, so that the release build's checks are the ones under test, and run under
// AddressSanitizer and UndefinedBehaviorSanitizer: a read or write outside an object or a buffer, a
// signed overflow, a shift too wide or a division by zero ends the run.
//
// What such an object computes is unspecified; what is checked besides is what holds for
// every object:
//   - after a fault, every result object of add, subtract, multiply and divide holds its former
//     fields or zero in normalised form, and the operations that leave their own object
//     unchanged (negate, the shifts, resize, clearToWords, setWords) did so; an object that is
//     neither a result nor changed in place is untouched;
//   - a result that add, subtract, multiply or divide delivers is within the capacity, so that
//     later calls take it safely, and in normalised form when the operands were valid objects;
//     setText, which reads no object, always leaves it normalised;
//   - toText writes its text and terminator within the room it documents for the radix, and
//     leaves the value as it was; compare agrees with isLess and isGreater;
//   - the value API leaves its operands untouched and returns normalised results in the fewest
//     words, or raises one of its faults or exceptions.
//
// Input, field by field from the front (bytes past the end read as 0):
//   operation, pattern, handler   the call, which objects it takes (see the runners), and the
//                                 fault handler installed around it (see HANDLERS)
//   parameter                     a word: a count, an index, a radix or a 32-bit value
//   three objects                 see readObject
//   the rest                      the text for setText
#include "oracle.h"

#include <bigint/bigint.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fuzz {
namespace {

using bigint::CapacityOverflow;
using bigint::DivisionByZero;
using bigint::Fault;
using bigint::FaultHandler;

/// An object as the fuzzer makes it. The form byte decides how each field is taken:
///   bits 0-1  wordCount: a raw word; a byte modulo 35 (0 to 34); 1 to MAX_WORDS (twice);
///   bits 2-3  the words above the ones read: 0, all ones, 0xA5A5A5A5, a raw word;
///   bits 4-5  bitLength: a raw word; a half word (-32768 to 32767); the code of the words
///             plus a signed delta byte (mostly a valid object); 32 * wordCount (the full-width
///             code, right only when the top word has bit 31 set);
///   bit 6     bit 31 of the top word in use set.
/// A count byte says how many words (0 to MAX_WORDS) are read raw, from word 0 up.
/// Written in place, field by field: a copy would carry only the words below wordCount.
void readObject(ByteReader& in, BigInt& value) {
    const std::uint8_t form = in.byte();
    switch (form & 3U) {
    case 0:
        value.wordCount = in.word();
        break;
    case 1:
        value.wordCount = in.byte() % 35U;
        break;
    default:
        value.wordCount = 1 + in.byte() % MAX_WORDS;
        break;
    }
    const std::uint32_t raw = in.byte() % (MAX_WORDS + 1);
    for (std::uint32_t i = 0; i < raw; ++i) {
        value.words[i] = in.word();
    }
    static constexpr std::uint32_t FILLS[] = {0, 0xFFFFFFFFU, 0xA5A5A5A5U};
    const std::uint32_t fillKind = (form >> 2) & 3U;
    const std::uint32_t fill = fillKind < 3 ? FILLS[fillKind] : in.word();
    for (std::uint32_t i = raw; i < MAX_WORDS; ++i) {
        value.words[i] = fill;
    }
    const std::uint32_t stored = value.wordCount < MAX_WORDS ? value.wordCount : MAX_WORDS;
    if ((form & 0x40U) != 0 && stored > 0) {
        value.words[stored - 1] |= 0x80000000U;
    }
    switch ((form >> 4) & 3U) {
    case 0:
        value.bitLength = static_cast<std::int32_t>(in.word());
        break;
    case 1: {
        const std::uint32_t low = in.byte();
        value.bitLength = static_cast<std::int16_t>(low | (std::uint32_t{in.byte()} << 8));
        break;
    }
    case 2: {
        BigInt words;
        words.wordCount = stored == 0 ? 1 : stored;
        std::copy_n(value.words, words.wordCount, words.words);
        words.normalize();
        value.bitLength = words.bitLength + static_cast<std::int8_t>(in.byte());
        break;
    }
    default:
        value.bitLength = static_cast<std::int32_t>(32 * value.wordCount);
        break;
    }
}

/// Every field and every one of the 32 words: what "untouched" compares.
struct Whole {
    std::uint32_t wordCount = 0;
    std::int32_t bitLength = 0;
    std::array<std::uint32_t, MAX_WORDS> words{};

    Whole() = default;
    explicit Whole(const BigInt& value) : wordCount(value.wordCount), bitLength(value.bitLength) {
        std::copy_n(value.words, MAX_WORDS, words.begin());
    }
    bool operator==(const Whole&) const = default;

    [[nodiscard]] std::string describe() const {
        return describeFields(wordCount, bitLength, words);
    }
};

/// Normalised form: wordCount within the capacity and bitLength the code of the words.
bool isNormalised(const BigInt& value) {
    return value.wordCount >= 1 && value.wordCount <= MAX_WORDS &&
           value.bitLength == codeOf(toMpz(value));
}

bool isNormalisedZero(const BigInt& value) {
    return isNormalised(value) && value.bitLength == 0;
}

/// The normalised form or the full-width positive form: an object the operations define.
bool isValid(const BigInt& value) {
    const bool fullWidth = value.wordCount >= 1 && value.wordCount <= MAX_WORDS &&
                           value.bitLength == static_cast<std::int32_t>(32 * value.wordCount) &&
                           (value.words[value.wordCount - 1] & 0x80000000U) != 0;
    return fullWidth || isNormalised(value);
}

/// What the release build's entry check passes: later calls can take the object safely.
bool withinCapacity(const BigInt& value) {
    return value.wordCount >= 1 && value.wordCount <= MAX_WORDS && value.bitLength >= -1024 &&
           value.bitLength <= 1024;
}

// --- Fault handlers -------------------------------------------------------------------------

struct LeftTheHandler {};

void resume(Fault) {}
void leave(Fault) {
    throw LeftTheHandler{};
}
/// Faults again inside itself: the second fault must be thrown plainly.
void faultAgain(Fault fault) {
    if (fault == Fault::CapacityOverflow) {
        BigInt().clearToWords(MAX_WORDS + 1);
    }
    BigInt quotient;
    BigInt remainder;
    bigint::divide(BigInt(1), BigInt(0), quotient, remainder);
}

constexpr FaultHandler HANDLERS[] = {nullptr, resume, leave, faultAgain};

/// Installs a handler for the scope.
class HandlerScope {
public:
    explicit HandlerScope(FaultHandler handler) : previous_(bigint::setFaultHandler(handler)) {}
    ~HandlerScope() { bigint::setFaultHandler(previous_); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    FaultHandler previous_;
};

/// Runs `call`; true when it left by an exception (a fault or the handler's own).
template <class Call> bool faults(Call&& call) {
    try {
        call();
        return false;
    } catch (const CapacityOverflow&) {
    } catch (const DivisionByZero&) {
    } catch (const LeftTheHandler&) {
    }
    return true;
}

// --- The operations -------------------------------------------------------------------------

/// The three objects, read from the input, and their state before the call.
struct Objects {
    std::array<BigInt, 3> value;
    std::array<Whole, 3> before;

    explicit Objects(ByteReader& in) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            readObject(in, value[i]);
            before[i] = Whole(value[i]);
        }
    }

    [[nodiscard]] bool unchanged(std::uint32_t i) const { return Whole(value[i]) == before[i]; }
};

enum Operation : std::uint8_t {
    COPY,
    MOVE_TO,
    SET_INT,
    SET_WORDS,
    SET_TEXT,
    CLEAR_TO_WORDS,
    RESIZE,
    INSPECT,
    COMPARE,
    NORMALIZE,
    NEGATE,
    SHIFT_LEFT_ONE,
    SHIFT_LEFT_WORDS,
    TO_TEXT,
    TO_STRING,
    ADD,
    SUBTRACT,
    MULTIPLY,
    DIVIDE,
    VALUE_ARITHMETIC,
    VALUE_NUMBER_THEORY,
    VALUE_CONVERSIONS,
    OPERATION_COUNT
};

/// The most characters toText writes in a radix, terminator included: the digits of
/// 2^1023 - 1 and a sign, as the header documents; two ("0") for an invalid radix.
std::size_t roomFor(std::uint32_t radix) {
    if (radix < 2 || radix > 36) {
        return 2;
    }
    const mpz_class largest = power(1023) - 1;
    return largest.get_str(static_cast<int>(radix)).size() + 2;
}

void runToText(const BigInt& value, std::uint32_t radix) {
    const Whole before(value);
    const std::size_t room = roomFor(radix);
    // On the heap, at its exact size, so that a write one character too far is a finding.
    const std::unique_ptr<char[]> buffer(new char[room]);
    std::memset(buffer.get(), 0x5A, room);
    const bool faulted = faults([&] { value.toText(buffer.get(), radix); });
    if (!(Whole(value) == before)) {
        fail("toText changed the value");
    }
    if (!faulted && std::memchr(buffer.get(), '\0', room) == nullptr) {
        fail("toText wrote no terminator within " + std::to_string(room) + " characters");
    }
}

/// Checks the results of add, subtract, multiply and divide: after a fault each holds its
/// former fields or zero in normalised form; otherwise each is within the capacity, and in
/// normalised form when the operands were valid objects. Every other object is untouched
/// either way.
void checkResults(const Objects& objects, bool faulted,
                  std::initializer_list<std::uint32_t> results, bool validOperands,
                  const std::string& name) {
    for (std::uint32_t i = 0; i < 3; ++i) {
        const bool isResult = std::find(results.begin(), results.end(), i) != results.end();
        const BigInt& value = objects.value[i];
        if (!isResult) {
            if (!objects.unchanged(i)) {
                fail(name + ": an object that is no result changed");
            }
        } else if (faulted) {
            if (!objects.unchanged(i) && !isNormalisedZero(value)) {
                fail(name + ": a result after a fault is neither its former value nor zero (" +
                     Snapshot(value).describe() + ")");
            }
        } else if (validOperands ? !isNormalised(value) : !withinCapacity(value)) {
            fail(name + ": a result " + Snapshot(value).describe() + "\n  from the objects\n  " +
                 objects.before[0].describe() + "\n  " + objects.before[1].describe() + "\n  " +
                 objects.before[2].describe());
        }
    }
}

/// One value operation that may raise: a fault, the handler's own exception, or a documented
/// exception (std::domain_error where no inverse or root exists, std::range_error where a
/// conversion does not fit) ends only it.
template <class Call> void runValueStep(Call&& call) {
    try {
        call();
    } catch (const CapacityOverflow&) {
    } catch (const DivisionByZero&) {
    } catch (const LeftTheHandler&) {
    } catch (const std::domain_error&) {
    } catch (const std::range_error&) {
    }
}

/// A value operation's result: normalised, in the fewest words.
void checkValue(const BigInt& value, const char* name) {
    const std::uint32_t fewest = std::max(value.wordsNeeded(), 1U);
    if (!isNormalised(value) || value.wordCount != fewest) {
        fail(std::string(name) + ": a result " + Snapshot(value).describe());
    }
}

/// Runs the value operations `call` makes, each of which checks its results with checkValue;
/// afterwards every object must be as it was, since the value API only reads its operands.
template <class Call> void runValue(const Objects& objects, Call&& call) {
    runValueStep(call);
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (!objects.unchanged(i)) {
            fail("the value API changed an operand");
        }
    }
}

void runValueArithmetic(const BigInt& a, const BigInt& b, std::uint32_t parameter) {
    const std::uint32_t count = parameter % 1100;
    runValueStep([&] { checkValue(a + b, "+"); });
    runValueStep([&] { checkValue(a - b, "-"); });
    runValueStep([&] { checkValue(a & b, "&"); });
    runValueStep([&] { checkValue(a | b, "|"); });
    runValueStep([&] { checkValue(a ^ b, "^"); });
    runValueStep([&] { checkValue(~a, "~"); });
    runValueStep([&] { checkValue(a >> count, ">>"); });
    [[maybe_unused]] const bool equal = a == b;
    [[maybe_unused]] const auto order = a <=> b;
    runValueStep([&] { checkValue(-a, "unary -"); });
    runValueStep([&] { checkValue(a << count, "<<"); });
    runValueStep([&] { checkValue(a * b, "*"); });
    runValueStep([&] { checkValue(a / b, "/"); });
    runValueStep([&] { checkValue(a % b, "%"); });
    runValueStep([&] {
        const bigint::DivisionResult division = bigint::floorDivide(a, b);
        checkValue(division.quotient, "floorDivide");
        checkValue(division.remainder, "floorDivide");
    });
}

void runValueNumberTheory(const BigInt& a, const BigInt& b, const BigInt& c,
                          std::uint32_t parameter) {
    runValueStep([&] { checkValue(bigint::abs(a), "abs"); });
    runValueStep([&] { checkValue(bigint::gcd(a, b), "gcd"); });
    runValueStep([&] { checkValue(bigint::lcm(a, b), "lcm"); });
    runValueStep([&] {
        const bigint::ExtendedGcd result = bigint::extendedGcd(a, b);
        checkValue(result.gcd, "extendedGcd");
        checkValue(result.x, "extendedGcd");
        checkValue(result.y, "extendedGcd");
    });
    runValueStep([&] { checkValue(bigint::pow(a, parameter % 64), "pow"); });
    // A short exponent keeps the run fast; the modulus and the base are the raw objects.
    runValueStep([&] {
        checkValue(bigint::powMod(a, static_cast<std::int32_t>(parameter % 4096) - 2048, c),
                   "powMod");
    });
    runValueStep([&] { checkValue(bigint::inverseMod(b, c), "inverseMod"); });
    runValueStep([&] { checkValue(bigint::isqrt(a), "isqrt"); });
}

void runValueConversions(const BigInt& a, std::uint32_t parameter) {
    [[maybe_unused]] const bool fits = a.fits<long long>() || a.fits<std::uint8_t>();
    [[maybe_unused]] const double nearest = a.toDouble();
    [[maybe_unused]] const std::size_t hash = std::hash<BigInt>{}(a);
    runValueStep([&] { [[maybe_unused]] const long long value = a.to<long long>(); });
    // On the heap, at the size asked for, so that a write past the room is a finding.
    const std::size_t room = parameter % 1100;
    const std::unique_ptr<char[]> buffer(new char[room]);
    const int base = 2 + static_cast<int>(parameter % 35);
    const std::to_chars_result written =
        bigint::toChars(buffer.get(), buffer.get() + room, a, base);
    if (written.ptr < buffer.get() || written.ptr > buffer.get() + room) {
        fail("toChars: ptr outside the room");
    }
    std::ostringstream stream;
    stream << std::hex << std::showbase << a;
}

void run(Operation operation, std::uint8_t pattern, std::uint32_t parameter, Objects& objects,
         const std::string& text) {
    BigInt& x = objects.value[0];
    BigInt& y = objects.value[1];
    BigInt& z = objects.value[2];
    // The objects an operation takes, from the pattern byte: operands and results may be one.
    const std::uint32_t first = pattern % 3;
    const std::uint32_t second = (pattern / 3) % 3;
    const std::uint32_t third = (pattern / 9) % 3;
    const std::uint32_t fourth = (pattern / 27) % 3;
    BigInt& a = objects.value[first];
    BigInt& b = objects.value[second];
    auto inPlace = [&](const char* name, auto&& step) {
        if (faults(step) && !objects.unchanged(first)) {
            fail(std::string(name) + ": a fault changed the object");
        }
    };

    switch (operation) {
    case COPY: {
        const BigInt copy(a);
        y = copy;
        z.assign(z);
        x.assign(copy);
        break;
    }
    case MOVE_TO:
        a.moveTo(b);
        if (first == second && !objects.unchanged(first)) {
            fail("moveTo to itself changed the value");
        }
        break;
    case SET_INT:
        a.setInt(static_cast<std::int32_t>(parameter));
        break;
    case SET_WORDS:
        // From another object's array, so that a count up to MAX_WORDS reads within it.
        inPlace("setWords", [&] { a.setWords(b.words, parameter % (MAX_WORDS + 8)); });
        break;
    case SET_TEXT:
        // Mostly a radix from 0 to 39, sometimes one far beyond; sometimes no text at all.
        if (faults([&] {
                a.setText(pattern >= 0xF0 ? nullptr : text.c_str(),
                          parameter < 0xF0000000U ? parameter % 40 : parameter);
            })
                ? !isNormalisedZero(a)
                : !isNormalised(a)) {
            fail("setText left " + Snapshot(a).describe());
        }
        break;
    case CLEAR_TO_WORDS:
        inPlace("clearToWords", [&] { a.clearToWords(parameter % 40); });
        break;
    case RESIZE:
        inPlace("resize", [&] { a.resize(parameter % 40); });
        break;
    case INSPECT: {
        const bool zero = a.isZero();
        const std::uint32_t needed = a.wordsNeeded();
        const bool bit = a.testBit(parameter % 1100);
        if (zero != (a.bitLength == 0) || (zero && needed != 0) || !objects.unchanged(first)) {
            fail("isZero, wordsNeeded or testBit " + std::to_string(bit));
        }
        break;
    }
    case COMPARE: {
        const std::int32_t order = bigint::compare(a, b);
        if ((order < 0) != a.isLess(b) || (order > 0) != a.isGreater(b)) {
            fail("compare disagrees with isLess or isGreater");
        }
        if (first == second && order != 0) {
            fail("compare of an object with itself gave " + std::to_string(order));
        }
        break;
    }
    case NORMALIZE:
        a.normalize();
        break;
    case NEGATE:
        inPlace("negate", [&] { a.negate(); });
        break;
    case SHIFT_LEFT_ONE:
        inPlace("shiftLeftOne", [&] { a.shiftLeftOne(); });
        break;
    case SHIFT_LEFT_WORDS:
        inPlace("shiftLeftWords", [&] { a.shiftLeftWords(parameter % 40); });
        break;
    case TO_TEXT:
        runToText(a, parameter % 40);
        break;
    case TO_STRING:
        faults([&] {
            try {
                const std::string written = a.toString(parameter % 40);
            } catch (const std::invalid_argument&) {
                // a radix outside 2 to 36
            }
            std::ostringstream stream;
            stream << a;
        });
        break;
    case ADD:
    case SUBTRACT:
    case MULTIPLY: {
        auto* const function = operation == ADD        ? bigint::add
                               : operation == SUBTRACT ? bigint::subtract
                                                       : bigint::multiply;
        const bool validOperands = isValid(a) && isValid(b);
        const bool faulted = faults([&] { function(a, b, objects.value[third]); });
        checkResults(objects, faulted, {third}, validOperands,
                     operation == ADD        ? "add"
                     : operation == SUBTRACT ? "subtract"
                                             : "multiply");
        break;
    }
    case VALUE_ARITHMETIC:
        runValue(objects, [&] { runValueArithmetic(a, b, parameter); });
        break;
    case VALUE_NUMBER_THEORY:
        runValue(objects, [&] { runValueNumberTheory(a, b, objects.value[third], parameter); });
        break;
    case VALUE_CONVERSIONS:
        runValue(objects, [&] { runValueConversions(a, parameter); });
        break;
    default: {
        BigInt& quotient = objects.value[third];
        BigInt& remainder = objects.value[fourth];
        const bool validOperands = isValid(a) && isValid(b);
        const bool faulted = faults([&] { bigint::divide(a, b, quotient, remainder); });
        checkResults(objects, faulted, {third, fourth}, validOperands, "divide");
        break;
    }
    }
}

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ByteReader in(data, size);
    const auto operation = static_cast<Operation>(in.byte() % OPERATION_COUNT);
    const std::uint8_t pattern = in.byte();
    const std::uint8_t handler = in.byte();
    const std::uint32_t parameter = in.word();
    Objects objects(in);
    const std::string text = in.rest();

    const HandlerScope scope(HANDLERS[handler % std::size(HANDLERS)]);
    run(operation, pattern, parameter, objects, text);
    return 0;
}
