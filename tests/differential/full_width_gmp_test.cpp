// The full-width positive form as an operand of every operation, against GMP: a positive value
// whose top word has bit 31 set, as shiftLeftOne makes it. Each operation must give the value
// that GMP computes and exactly what it gives for the same value held one word wider (the
// resize the form becomes normalised by), or, for the operations that keep the form as it
// stands, exactly that. At MAX_WORDS words there is no wider form: the operations that need
// the value meet capacity overflow there, as they do for -2^1023.
#include <support/gmp.h>
#include <support/shapes.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

mpz_class powerOfTwo(std::uint32_t k) {
    mpz_class power = 1;
    power <<= k;
    return power;
}

/// The value of a result: the unsigned reading for the full-width positive form.
mpz_class valueOf(const BigInt& value) {
    return isFullWidthPositive(value) ? toMpzUnsigned(value) : toMpz(value);
}

/// The words in use and the code of a result.
Shape shapeOf(const BigInt& value) {
    return Shape{wordsOf(value), value.bitLength};
}

/// The text of toText: capitals, a '-' for negative values.
std::string textOf(const mpz_class& value, int radix) {
    std::string text = value.get_str(radix);
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

/// What a call gave: capacity overflow, or its result objects, their values and a text or a
/// number it returned.
struct Outcome {
    bool raised = false;
    std::vector<Shape> shapes;
    std::vector<mpz_class> values;
    std::string returned;

    void add(const BigInt& result) {
        shapes.push_back(shapeOf(result));
        values.push_back(valueOf(result));
    }
};

enum class AtCapacity {
    Overflows, // the operation needs the value: capacity overflow, as for -2^1023
    Exact,     // it does not (a zero factor, an invalid radix, a comparison): the exact result
    Either,    // toString and operator<<, which the value API may write out in full
};

/// One operation with the operand under test in one of its places.
struct Operation {
    const char* name;
    std::function<void(const BigInt& operand, Outcome& outcome)> call;
    /// The values of the results and what is returned, from GMP, for the operand's value.
    std::function<Outcome(const mpz_class& value)> exact;
    /// What it does with a full-width value of MAX_WORDS words, which has no wider form.
    AtCapacity atCapacity;
};

Outcome run(const Operation& operation, const BigInt& operand) {
    Outcome outcome;
    try {
        operation.call(operand, outcome);
    } catch (const CapacityOverflow&) {
        outcome = Outcome{};
        outcome.raised = true;
    }
    return outcome;
}

Outcome exactly(std::vector<mpz_class> results, std::string returned = {}) {
    Outcome outcome;
    outcome.values = std::move(results);
    outcome.returned = std::move(returned);
    return outcome;
}

BigInt of(const mpz_class& value) {
    return fromMpz(value);
}

std::vector<mpz_class> floorDivision(const mpz_class& dividend, const mpz_class& divisor) {
    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                divisor.get_mpz_t());
    return {quotient, remainder};
}

/// Every operation that takes a value, with the full-width operand in each of its places.
std::vector<Operation> operations() {
    const mpz_class wide = powerOfTwo(40) + 5;   // a Karatsuba factor, a long divisor
    const mpz_class word = 7;                    // a short factor and divisor
    const mpz_class bits70 = powerOfTwo(70) + 3; // a dividend that the operand may exceed
    auto text = [](std::uint32_t radix) {
        return Operation{
            "toText",
            [radix](const BigInt& x, Outcome& out) {
                char buffer[MAX_WORDS * 32 + 2];
                x.toText(buffer, radix);
                out.returned = buffer;
            },
            [radix](const mpz_class& v) { return exactly({}, textOf(v, static_cast<int>(radix))); },
            AtCapacity::Overflows};
    };
    return {
        {"negate",
         [](const BigInt& x, Outcome& out) {
             BigInt y(x);
             y.negate();
             out.add(y);
         },
         [](const mpz_class& v) { return exactly({-v}); }, AtCapacity::Overflows},
        {"subtract(7, x)",
         [=](const BigInt& x, Outcome& out) {
             BigInt r;
             subtract(of(word), x, r);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly({word - v}); }, AtCapacity::Overflows},
        {"subtract(-(2^40 + 5), x)",
         [=](const BigInt& x, Outcome& out) {
             BigInt r;
             subtract(of(-wide), x, r);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly({-wide - v}); }, AtCapacity::Overflows},
        {"subtract(x, x) into x",
         [](const BigInt& x, Outcome& out) {
             BigInt y(x);
             subtract(y, y, y);
             out.add(y);
         },
         [](const mpz_class&) { return exactly({0}); }, AtCapacity::Overflows},
        {"subtract(x, 7)",
         [=](const BigInt& x, Outcome& out) {
             BigInt r;
             subtract(x, of(word), r);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly({v - word}); }, AtCapacity::Overflows},
        {"add(x, -7)",
         [=](const BigInt& x, Outcome& out) {
             BigInt r;
             add(x, of(-word), r);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly({v - word}); }, AtCapacity::Overflows},
        {"add(x, x)",
         [](const BigInt& x, Outcome& out) {
             BigInt r;
             add(x, x, r);
             out.add(r);
         },
         [](const mpz_class& v) { return exactly({2 * v}); }, AtCapacity::Overflows},
        {"multiply(x, 7)",
         [=](const BigInt& x, Outcome& out) {
             BigInt r;
             multiply(x, of(word), r);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly({v * word}); }, AtCapacity::Overflows},
        {"multiply(-7, x)",
         [=](const BigInt& x, Outcome& out) {
             BigInt r;
             multiply(of(-word), x, r);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly({-word * v}); }, AtCapacity::Overflows},
        {"multiply(x, 2^40 + 5)",
         [=](const BigInt& x, Outcome& out) {
             BigInt r;
             multiply(x, of(wide), r);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly({v * wide}); }, AtCapacity::Overflows},
        {"multiply(x, x) into x",
         [](const BigInt& x, Outcome& out) {
             BigInt y(x);
             multiply(y, y, y);
             out.add(y);
         },
         [](const mpz_class& v) { return exactly({v * v}); }, AtCapacity::Overflows},
        {"multiply(x, 0)",
         [](const BigInt& x, Outcome& out) {
             BigInt r;
             multiply(x, BigInt(0), r);
             out.add(r);
         },
         [](const mpz_class&) { return exactly({0}); }, AtCapacity::Exact},
        {"divide(x, 7)",
         [=](const BigInt& x, Outcome& out) {
             BigInt q, r;
             divide(x, of(word), q, r);
             out.add(q);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly(floorDivision(v, word)); },
         AtCapacity::Overflows},
        {"divide(x, -(2^40 + 5))",
         [=](const BigInt& x, Outcome& out) {
             BigInt q, r;
             divide(x, of(-wide), q, r);
             out.add(q);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly(floorDivision(v, -wide)); },
         AtCapacity::Overflows},
        {"divide(x, 7) into x",
         [=](const BigInt& x, Outcome& out) {
             BigInt y(x), r;
             divide(y, of(word), y, r);
             out.add(y);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly(floorDivision(v, word)); },
         AtCapacity::Overflows},
        {"divide(2^70 + 3, x)",
         [=](const BigInt& x, Outcome& out) {
             BigInt q, r;
             divide(of(bits70), x, q, r);
             out.add(q);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly(floorDivision(bits70, v)); },
         AtCapacity::Overflows},
        {"divide(-7, x)",
         [=](const BigInt& x, Outcome& out) {
             BigInt q, r;
             divide(of(-word), x, q, r);
             out.add(q);
             out.add(r);
         },
         [=](const mpz_class& v) { return exactly(floorDivision(-word, v)); },
         AtCapacity::Overflows},
        {"divide(x, x)",
         [](const BigInt& x, Outcome& out) {
             BigInt q, r;
             divide(x, x, q, r);
             out.add(q);
             out.add(r);
         },
         [](const mpz_class&) {
             return exactly({1, 0});
         },
         AtCapacity::Overflows},
        {"divide(0, x)",
         [](const BigInt& x, Outcome& out) {
             BigInt q, r;
             divide(BigInt(0), x, q, r);
             out.add(q);
             out.add(r);
         },
         [](const mpz_class&) {
             return exactly({0, 0});
         },
         AtCapacity::Exact},
        text(2),
        text(10),
        text(16),
        text(36),
        {"toText in radix 37",
         [](const BigInt& x, Outcome& out) {
             char buffer[4];
             x.toText(buffer, 37);
             out.returned = buffer;
         },
         [](const mpz_class&) { return exactly({}, ""); }, AtCapacity::Exact},
        {"toString", [](const BigInt& x, Outcome& out) { out.returned = x.toString(10); },
         [](const mpz_class& v) { return exactly({}, v.get_str(10)); }, AtCapacity::Either},
        {"operator<<",
         [](const BigInt& x, Outcome& out) {
             std::ostringstream stream;
             stream << x;
             out.returned = stream.str();
         },
         [](const mpz_class& v) { return exactly({}, v.get_str(10)); }, AtCapacity::Either},
        {"shiftLeftOne",
         [](const BigInt& x, Outcome& out) {
             BigInt y(x);
             y.shiftLeftOne();
             out.add(y);
         },
         [](const mpz_class& v) { return exactly({2 * v}); }, AtCapacity::Overflows},
        {"shiftLeftWords(1)",
         [](const BigInt& x, Outcome& out) {
             BigInt y(x);
             y.shiftLeftWords(1);
             out.add(y);
         },
         [](const mpz_class& v) { return exactly({v << 32}); }, AtCapacity::Overflows},
        {"compare, isLess and isGreater against 2^40 + 5",
         [=](const BigInt& x, Outcome& out) {
             const BigInt y = of(wide);
             out.returned = std::to_string(compare(x, y)) + " " + std::to_string(x.isLess(y)) +
                            std::to_string(x.isGreater(y)) + std::to_string(y.isLess(x));
         },
         [=](const mpz_class& v) {
             // The difference of the size codes: bits(v) against 41.
             const auto bits = static_cast<int>(mpz_sizeinbase(v.get_mpz_t(), 2));
             return exactly({}, std::to_string(bits - 41) + " " + std::to_string(bits < 41) +
                                    std::to_string(bits > 41) + std::to_string(bits > 41));
         },
         AtCapacity::Exact},
    };
}

/// Full-width values below MAX_WORDS words, each made from a correct value by shiftLeftOne.
std::vector<BigInt> fullWidthOperands() {
    std::vector<BigInt> operands;
    for (const auto& [half, count] : std::vector<std::pair<mpz_class, std::uint32_t>>{
             {0x60000000, 1},                         // 3 * 2^30
             {powerOfTwo(30), 1},                     // 2^31
             {0x7FFFFFFF, 1},                         // 2^32 - 2
             {powerOfTwo(63) - 1, 2},                 // 2^64 - 2
             {powerOfTwo(510) + powerOfTwo(200), 16}, // 2^511 + 2^201
             {powerOfTwo(991) - 1, 31},               // 2^992 - 2
         }) {
        BigInt value = fromMpz(half, count);
        value.shiftLeftOne();
        EXPECT_TRUE(isFullWidthPositive(value)) << half;
        operands.push_back(value);
    }
    return operands;
}

TEST(FullWidthOperand, EveryOperationGivesWhatTheValueOneWordWiderGives) {
    for (const BigInt& operand : fullWidthOperands()) {
        const mpz_class value = toMpzUnsigned(operand);
        BigInt wider(operand);
        wider.resize(operand.wordCount + 1);
        ASSERT_TRUE(isNormalised(wider));
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(operation.name) + " of " + value.get_str(16));
            BigInt untouched(operand);
            const Outcome outcome = run(operation, untouched);
            EXPECT_TRUE(sameRepresentation(untouched, operand));
            // Values, shapes and capacity overflow: exactly those of the value held one word
            // wider (near the capacity some operations overflow for both).
            const Outcome ofWider = run(operation, wider);
            EXPECT_EQ(outcome.raised, ofWider.raised);
            EXPECT_EQ(outcome.shapes, ofWider.shapes);
            if (!outcome.raised) {
                const Outcome expected = operation.exact(value);
                EXPECT_EQ(outcome.values, expected.values);
                EXPECT_EQ(outcome.returned, expected.returned);
                for (const Shape& shape : outcome.shapes) {
                    (void)make(shape); // fails the test for a shape that is not a valid form
                }
            }
        }
    }
}

TEST(FullWidthOperand, AtTheCapacityEveryOperationThatNeedsTheValueOverflows) {
    // 2^1023, 3 * 2^1022 and 2^1024 - 2: full-width in MAX_WORDS words, held nowhere wider.
    std::vector<BigInt> operands;
    for (const mpz_class& half :
         std::vector<mpz_class>{powerOfTwo(1022), 3 * powerOfTwo(1021), powerOfTwo(1023) - 1}) {
        BigInt value = fromMpz(half, MAX_WORDS);
        value.shiftLeftOne();
        ASSERT_TRUE(isFullWidthPositive(value));
        operands.push_back(value);
    }
    for (const BigInt& operand : operands) {
        const mpz_class value = toMpzUnsigned(operand);
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(operation.name) + " of " + value.get_str(16));
            BigInt untouched(operand);
            const Outcome outcome = run(operation, untouched);
            EXPECT_TRUE(sameRepresentation(untouched, operand));
            if (operation.atCapacity == AtCapacity::Overflows) {
                EXPECT_TRUE(outcome.raised);
            } else if (operation.atCapacity == AtCapacity::Exact || !outcome.raised) {
                ASSERT_FALSE(outcome.raised);
                const Outcome expected = operation.exact(value);
                EXPECT_EQ(outcome.values, expected.values);
                EXPECT_EQ(outcome.returned, expected.returned);
            }
        }
    }
}

/// The operations that read the form as it stands and keep it: copies, hand-over, sizing,
/// inspection. normalize alone reads the words as two's complement.
TEST(FullWidthOperand, CopiesSizingAndInspectionKeepTheFormAsItStands) {
    const std::vector<Shape> forms = {{{0xC0000000}, 32},
                                      {{0x1, 0x80000000}, 64},
                                      {withTop(31, 0x0, 0x80000000), 1024},
                                      {repeated(MAX_WORDS, 0xFFFFFFFF), 1024}};
    for (const Shape& form : forms) {
        SCOPED_TRACE(form.bitLength);
        const BigInt operand = make(form);
        const mpz_class value = toMpzUnsigned(operand);
        const std::uint32_t count = form.count;

        const BigInt copy(operand);
        BigInt assigned;
        assigned.assign(operand);
        BigInt moved(operand);
        BigInt destination;
        moved.moveTo(destination);
        for (const BigInt* same : std::vector<const BigInt*>{&copy, &assigned, &destination}) {
            EXPECT_TRUE(hasShape(*same, form));
        }
        EXPECT_EQ(operand.wordsNeeded(), count + 1);
        EXPECT_FALSE(operand.isZero());
        for (std::uint32_t bit = 0; bit < 32 * count; ++bit) {
            ASSERT_EQ(operand.testBit(bit), mpz_tstbit(value.get_mpz_t(), bit) == 1) << bit;
        }
        BigInt same(operand);
        same.resize(count);
        EXPECT_TRUE(hasShape(same, form));
        same.shiftLeftWords(0);
        EXPECT_TRUE(hasShape(same, form));
        if (count < MAX_WORDS) {
            BigInt grown(operand);
            grown.resize(count + 1);
            EXPECT_TRUE(isNormalised(grown));
            EXPECT_EQ(toMpz(grown), value);
        }
        BigInt asWords(operand);
        asWords.normalize();
        EXPECT_EQ(asWords.bitLength, codeFromBits(operand)); // read as negative
        EXPECT_LT(asWords.bitLength, 0);
    }
}

} // namespace
} // namespace bigint::testing
