// Objects whose public fields were set to what no operation leaves: a debug build asserts at the
// entry of every operation that takes one; a release build raises capacity overflow for fields
// beyond the capacity, and gives some result, safely, for fields within it. (The fuzz target
// fuzz_objects runs the release build's checks under the sanitizers on every kind of object.)
#include <support/shapes.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace bigint::testing {
namespace {

/// Fields that no operation leaves, and whether they lie within the capacity (wordCount 1 to
/// MAX_WORDS, bitLength -1024 to 1024).
struct Object {
    const char* name;
    std::uint32_t wordCount;
    std::int32_t bitLength;
    std::vector<std::uint32_t> words; // the low words; the others are 0
    bool withinCapacity;
};

/// Builds the object field by field, in place (a copy would assert in a debug build).
void build(const Object& object, BigInt& value) {
    std::fill(std::begin(value.words), std::end(value.words), 0U);
    std::copy(object.words.begin(), object.words.end(), value.words);
    value.wordCount = object.wordCount;
    value.bitLength = object.bitLength;
}

/// Every operation that reads an object, with the object `x` in the place under test.
struct Operation {
    const char* name;
    std::function<void(BigInt& x)> call;
    bool mayRaise;
};

std::vector<Operation> operations() {
    return {
        {"copy", [](BigInt& x) { const BigInt copy(x); }, false},
        {"assign", [](BigInt& x) { BigInt().assign(x); }, false},
        {"moveTo",
         [](BigInt& x) {
             BigInt y;
             x.moveTo(y);
         },
         false},
        {"testBit", [](BigInt& x) { (void)x.testBit(5); }, false},
        {"compare", [](BigInt& x) { (void)compare(x, BigInt(7)); }, false},
        {"isLess", [](BigInt& x) { (void)BigInt(7).isLess(x); }, false},
        {"isGreater", [](BigInt& x) { (void)x.isGreater(BigInt(7)); }, false},
        {"resize", [](BigInt& x) { x.resize(4); }, true},
        {"negate", [](BigInt& x) { x.negate(); }, true},
        {"shiftLeftOne", [](BigInt& x) { x.shiftLeftOne(); }, true},
        {"shiftLeftWords", [](BigInt& x) { x.shiftLeftWords(2); }, true},
        {"add",
         [](BigInt& x) {
             BigInt r;
             add(BigInt(3), x, r);
         },
         true},
        {"subtract",
         [](BigInt& x) {
             BigInt r;
             subtract(BigInt(3), x, r);
         },
         true},
        {"multiply",
         [](BigInt& x) {
             BigInt r;
             multiply(x, BigInt(3), r);
         },
         true},
        {"multiply, both factors above 32 bits",
         [](BigInt& x) {
             BigInt r;
             multiply(x, BigInt((std::int64_t{1} << 40) + 5), r);
         },
         true},
        {"divide, dividend",
         [](BigInt& x) {
             BigInt q, r;
             divide(x, BigInt(3), q, r);
         },
         true},
        {"divide, divisor",
         [](BigInt& x) {
             BigInt q, r;
             divide(BigInt(3), x, q, r);
         },
         true},
        {"toText",
         [](BigInt& x) {
             char buffer[MAX_WORDS * 32 + 2];
             x.toText(buffer, 10);
         },
         true},
    };
}

/// Broken objects of every kind: fields beyond the capacity, and fields within it at odds with
/// the words.
std::vector<Object> objects() {
    return {
        {"wordCount 0", 0, 3, {5}, false},
        {"wordCount 33", 33, 3, {5}, false},
        {"wordCount 2^32 - 1", UINT_MAX, -1, {UINT_MAX}, false},
        {"bitLength 1025", 32, 1025, {}, false},
        {"bitLength INT_MIN", 1, INT_MIN, {UINT_MAX}, false},
        {"bitLength INT_MAX", 2, INT_MAX, {1, 2}, false},
        {"a code over zero words", 1, 5, {}, true},
        {"a code of 64 bits over zero words", 3, 64, {}, true},
        {"a negative code over zero words", 3, -70, {}, true},
        {"a code beyond its words", 1, 1000, {9}, true},
        {"1024 bits over one word", 1, 1024, {0x80000000}, true},
        {"a negative code over a positive top word", 32, -5, {1}, true},
        {"a positive code over a negative top word", 2, 40, {0, 0x80000000}, true},
        {"the full-width code with bit 31 clear", 2, 64, {1, 1}, true},
    };
}

#ifdef NDEBUG

TEST(BrokenObjects, FieldsBeyondTheCapacityRaiseCapacityOverflowAndChangeNothing) {
    for (const Object& object : objects()) {
        if (object.withinCapacity) {
            continue;
        }
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(object.name) + ", " + operation.name);
            BigInt value;
            build(object, value);
            const std::uint32_t wordCount = value.wordCount;
            const std::int32_t bitLength = value.bitLength;
            if (operation.mayRaise) {
                EXPECT_THROW(operation.call(value), CapacityOverflow);
            } else {
                operation.call(value); // reads no more than MAX_WORDS words
            }
            if (operation.mayRaise || std::string(operation.name) != "moveTo") {
                EXPECT_EQ(value.wordCount, wordCount);
                EXPECT_EQ(value.bitLength, bitLength);
            }
        }
    }
}

TEST(BrokenObjects, FieldsWithinTheCapacityGiveSomeResultOrAFault) {
    for (const Object& object : objects()) {
        if (!object.withinCapacity) {
            continue;
        }
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(object.name) + ", " + operation.name);
            BigInt value;
            build(object, value);
            try {
                operation.call(value);
            } catch (const CapacityOverflow&) {
            } catch (const DivisionByZero&) {
            }
        }
    }
}

TEST(BrokenObjects, ACodeOverZeroWordsHasTheSameTextInEveryRadix) {
    // Radix 10 has a writer of its own: it must not read limbs that the magnitude does not
    // have, nor write a digit that no other radix writes.
    for (const auto& [wordCount, bitLength] :
         std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 5}, {3, 90}, {3, -70}, {1, -5}}) {
        BigInt value;
        build({"", wordCount, bitLength, {}, true}, value);
        char binary[MAX_WORDS * 32 + 2];
        value.toText(binary, 2);
        for (std::uint32_t radix = 3; radix <= 36; ++radix) {
            char text[MAX_WORDS * 32 + 2];
            value.toText(text, radix);
            EXPECT_STREQ(text, binary) << "code " << bitLength << ", radix " << radix;
        }
    }
}

TEST(BrokenObjects, ADivisorWithACodeOverZeroWordsIsADivisionByZero) {
    // Not a hardware division by zero: the divisor is divided as its words read.
    for (const auto& [wordCount, bitLength] :
         std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 5}, {1, 32}, {2, 40}, {3, 90}}) {
        BigInt divisor;
        build({"", wordCount, bitLength, {}, true}, divisor);
        BigInt quotient(7);
        BigInt remainder(8);
        EXPECT_THROW(divide(BigInt(100), divisor, quotient, remainder), DivisionByZero);
    }
}

TEST(BrokenObjects, CompareOfCodesFarApartDoesNotOverflow) {
    BigInt huge;
    BigInt tiny;
    build({"", 1, INT_MAX, {}, false}, huge);
    build({"", 1, INT_MIN, {}, false}, tiny);
    EXPECT_GT(compare(huge, tiny), 0);
    EXPECT_LT(compare(tiny, huge), 0);
    EXPECT_TRUE(tiny.isLess(huge));
    EXPECT_TRUE(huge.isGreater(tiny));
    EXPECT_EQ(compare(tiny, tiny), 0);
}

#else

TEST(BrokenObjectsDeathTest, EveryOperationAssertsAtItsEntry) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One beyond the capacity, one within it over zero words, one with a full-width code.
    const std::vector<Object> all = objects();
    for (const std::size_t pick : {0U, 6U, 12U}) {
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(all[pick].name) + ", " + operation.name);
            BigInt value;
            build(all[pick], value);
            EXPECT_DEATH(operation.call(value), "neither normalised nor full-width positive");
        }
    }
}

TEST(BrokenObjectsDeathTest, NormalizeAssertsOnlyTheWordCount) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BigInt anyCode;
    build({"", 2, 999, {5}, true}, anyCode);
    anyCode.normalize(); // bitLength is what normalize recomputes
    EXPECT_EQ(anyCode.bitLength, 3);
    BigInt noWords;
    build({"", 0, 0, {}, false}, noWords);
    EXPECT_DEATH(noWords.normalize(), "normalize");
}

#endif

} // namespace
} // namespace bigint::testing
