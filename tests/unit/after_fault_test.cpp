// What a fault leaves behind: every result object of add, subtract, multiply and divide holds
// its former value or zero in normalised form, also a result that is an operand, and an
// operand that is no result is untouched. Each row meets capacity overflow at another point
// of its operation (the working width of an addition, a partial product, a running remainder,
// a sign correction), in every way of sharing its arguments, with every kind of handler.
#include <support/shapes.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

/// The sum of 2^n over the given bit positions (below 1023), in the fewest words.
BigInt withBits(std::initializer_list<std::uint32_t> positions) {
    std::vector<std::uint32_t> words(MAX_WORDS, 0);
    for (const std::uint32_t n : positions) {
        words[n / 32] |= 1U << (n % 32);
    }
    BigInt value(words.data(), MAX_WORDS);
    value.resize(std::max(value.wordsNeeded(), 1U));
    return value;
}

/// 2^n - 1 (n <= 1023), in the fewest words.
BigInt allOnes(std::uint32_t n) {
    std::vector<std::uint32_t> words(MAX_WORDS, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        words[i / 32] |= 1U << (i % 32);
    }
    BigInt value(words.data(), MAX_WORDS);
    value.resize(value.wordsNeeded());
    return value;
}

BigInt negated(BigInt value) {
    value.negate();
    return value;
}

/// -2^1023, the most negative value: it has no magnitude within the capacity.
BigInt mostNegative() {
    std::vector<std::uint32_t> words(MAX_WORDS, 0);
    words[MAX_WORDS - 1] = 0x80000000U;
    return BigInt(words.data(), MAX_WORDS);
}

/// A result object's former content: -1 in 32 words, neither zero nor any result.
BigInt former() {
    return make(Shape{repeated(MAX_WORDS, 0xFFFFFFFFU), -1});
}

enum class Call { Add, Subtract, Multiply, Divide };

/// A call that meets capacity overflow, also with a as both operands when `alsoOnItself`.
struct Row {
    const char* name;
    Call call;
    BigInt a;
    BigInt b;
    bool alsoOnItself;
};

/// Runs the call over the objects in its places: a, b, then the result (add, subtract,
/// multiply) or the quotient and the remainder (divide).
void run(Call call, std::array<BigInt*, 4> places) {
    switch (call) {
    case Call::Add:
        add(*places[0], *places[1], *places[2]);
        break;
    case Call::Subtract:
        subtract(*places[0], *places[1], *places[2]);
        break;
    case Call::Multiply:
        multiply(*places[0], *places[1], *places[2]);
        break;
    case Call::Divide:
        divide(*places[0], *places[1], *places[2], *places[3]);
        break;
    }
}

std::vector<Row> rows() {
    const BigInt top = allOnes(1023); // 2^1023 - 1
    const BigInt upperTwo = withBits({1022, 1021});
    return {
        {"add: an operand of 992 bits", Call::Add, withBits({991}), BigInt(1), true},
        {"subtract: -(-2^1023) has no room", Call::Subtract, BigInt(0), mostNegative(), false},
        {"multiply: a multiplicand of 992 bits", Call::Multiply, withBits({991}), BigInt(1), true},
        {"multiply: the dispatch cannot negate -2^1023", Call::Multiply, mostNegative(), BigInt(3),
         true},
        {"multiply: the last Karatsuba addition", Call::Multiply, allOnes(500), allOnes(492), true},
        {"multiply: a partial product, under a negated factor", Call::Multiply,
         negated(allOnes(512)), allOnes(511), true},
        {"divide: a 992-bit divisor", Call::Divide, top, withBits({991}), true},
        {"divide: a later doubling of the running remainder", Call::Divide, upperTwo,
         withBits({990, 988}), true},
        {"divide: d - r' after the core", Call::Divide, BigInt(-5), withBits({991}), false},
        {"divide: r' + d after the core", Call::Divide, BigInt(5), negated(withBits({991, 0})),
         false},
        {"divide: the magnitude of -2^1023", Call::Divide, mostNegative(), BigInt(3), true},
        {"divide: a negative dividend over a 992-bit magnitude", Call::Divide, negated(top),
         withBits({991}), true},
    };
}

/// Every way of sharing the places among objects: object 0 is a, object 1 is b (unless it is
/// a as well), the others results only.
const std::vector<std::array<int, 4>> PATTERNS = {
    {0, 1, 2, 3}, {0, 1, 0, 3}, {0, 1, 1, 3}, {0, 0, 0, 3}, {0, 1, 2, 2}, {0, 1, 0, 1},
    {0, 1, 1, 0}, {0, 1, 2, 0}, {0, 1, 2, 1}, {0, 0, 2, 0}, {0, 0, 0, 0},
};

struct LeftTheHandler {};

void returningHandler(Fault) {}
void throwingHandler(Fault) {
    throw LeftTheHandler{};
}

TEST(AfterAFault, EveryResultHoldsItsFormerValueOrZero) {
    for (const FaultHandler handler : {FaultHandler{nullptr}, returningHandler, throwingHandler}) {
        const FaultHandler previous = setFaultHandler(handler);
        for (const Row& row : rows()) {
            for (const auto& places : PATTERNS) {
                const bool onItself = places[1] == 0;
                if (onItself && !row.alsoOnItself) {
                    continue;
                }
                SCOPED_TRACE(std::string(row.name) + ", pattern " + std::to_string(places[0]) +
                             std::to_string(places[1]) + std::to_string(places[2]) +
                             std::to_string(places[3]));
                std::array<BigInt, 4> objects = {row.a, onItself ? former() : row.b, former(),
                                                 former()};
                const std::array<BigInt, 4> before = objects;
                bool faulted = false;
                try {
                    run(row.call, {&objects[places[0]], &objects[places[1]], &objects[places[2]],
                                   &objects[places[3]]});
                } catch (const CapacityOverflow&) {
                    faulted = handler != throwingHandler;
                } catch (const LeftTheHandler&) {
                    faulted = handler == throwingHandler;
                }
                ASSERT_TRUE(faulted);
                // Place 3 is a result of divide only; for the others it names an object that
                // must stay as it was unless it is a result anyway.
                for (int id = 0; id < 4; ++id) {
                    const bool isResult =
                        id == places[2] || (row.call == Call::Divide && id == places[3]);
                    const BigInt& object = objects[id];
                    if (!isResult) {
                        EXPECT_TRUE(sameRepresentation(object, before[id])) << "object " << id;
                    } else if (!sameRepresentation(object, before[id])) {
                        EXPECT_TRUE(isNormalised(object)) << "result " << id;
                        EXPECT_TRUE(object.isZero()) << "result " << id;
                    }
                }
            }
        }
        setFaultHandler(previous);
    }
}

} // namespace
} // namespace bigint::testing
