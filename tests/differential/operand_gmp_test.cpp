// The gate of the value API: how operands are read (every form, any wordCount) and how results
// are stored (the fewest words, capacity overflow exactly outside the range, before the result
// object is touched), against GMP.
#include <bigint/detail/operand.h>

#include <support/value_operands.h>

namespace bigint::testing {
namespace {

/// The message is not what these tests check.
constexpr char overflow[] = "the value is outside the range";

using operand::Limb;
using operand::Magnitude;
using word::Word;

/// The number in limbs[0..used).
mpz_class valueOfLimbs(const Limb* limbs, std::uint32_t used) {
    mpz_class value;
    mpz_import(value.get_mpz_t(), used, -1, sizeof(Limb), 0, 0, limbs);
    return value;
}

/// `magnitude` in `count` limbs (zeros above it), for a store.
std::vector<Limb> limbsOf(const mpz_class& magnitude, std::uint32_t count) {
    std::vector<Limb> limbs(count, 0);
    std::size_t written = 0;
    mpz_export(limbs.data(), &written, -1, sizeof(Limb), 0, 0, magnitude.get_mpz_t());
    return limbs;
}

/// `value` in two's complement over `count` words.
std::vector<Word> twosComplement(const mpz_class& value, std::uint32_t count) {
    mpz_class bits = value;
    if (bits < 0) {
        bits += twoTo(32 * count);
    }
    std::vector<Word> words(count, 0);
    std::size_t written = 0;
    mpz_export(words.data(), &written, -1, sizeof(Word), 0, 0, bits.get_mpz_t());
    return words;
}

TEST(Operand, ReadsEveryFormAsTheNumberItHolds) {
    std::vector<ValueOperand> operands = edgeOperands();
    RandomValues random(18);
    for (int i = 0; i < 500; ++i) {
        operands.push_back(randomOperand(random));
    }
    for (const ValueOperand& a : operands) {
        const std::string what = a.describe();
        Magnitude magnitude;
        EXPECT_EQ(operand::readMagnitude(a.big, magnitude), a.value < 0) << what;
        EXPECT_EQ(valueOfLimbs(magnitude.limbs, magnitude.used), abs(a.value)) << what;
        EXPECT_TRUE(magnitude.used == 0 || magnitude.limbs[magnitude.used - 1] != 0) << what;
        for (std::uint32_t i = magnitude.used; i < operand::MAGNITUDE_LIMBS; ++i) {
            EXPECT_EQ(magnitude.limbs[i], Limb{0}) << what << ": limb " << i << " above the top";
        }

        // Sign-extended over more words than any form has, word by word and at once.
        constexpr std::uint32_t WIDE = operand::WORD_ROOM;
        const std::vector<Word> expected = twosComplement(a.value, WIDE);
        Word extended[WIDE];
        operand::signExtend(a.big, extended);
        EXPECT_EQ(std::vector<Word>(extended, extended + WIDE), expected) << what;
        for (std::uint32_t i = 0; i < WIDE; ++i) {
            EXPECT_EQ(operand::wordAt(a.big, i), expected[i]) << what << ", word " << i;
        }
        EXPECT_EQ(operand::extent(a.big), a.value == 0 ? 0 : minimalWords(a.value)) << what;
    }
}

/// A result object that holds something else, to see that a failed store leaves it alone.
BigInt occupied() {
    BigInt junk = fromMpz(mpz_class("-987654321987654321987654321"), 7);
    scribbleAbove(junk);
    return junk;
}

TEST(Operand, StoresInTheFewestWordsAndRaisesExactlyOutsideTheRange) {
    const mpz_class top = twoTo(1023);
    std::vector<mpz_class> values = {0,
                                     1,
                                     -1,
                                     twoTo(31) - 1,
                                     twoTo(31),
                                     -twoTo(31),
                                     -twoTo(31) - 1,
                                     twoTo(64),
                                     -twoTo(64),
                                     top - 1,
                                     -top,
                                     -(top - 1),
                                     top,
                                     -top - 1,
                                     top + 1,
                                     twoTo(1024) - 1,
                                     twoTo(1060),
                                     -twoTo(1050) - 5,
                                     twoTo(1100),
                                     -twoTo(2000) + 1};
    RandomValues random(19);
    for (int i = 0; i < 300; ++i) {
        values.push_back(random.value(random.bitCount(1023)));
    }
    for (const mpz_class& value : values) {
        const std::string what = value.get_str(16);
        // storeMagnitude from a product-sized buffer of limbs, zero limbs on top.
        const std::uint32_t limbCount = 2 * operand::MAGNITUDE_LIMBS + 2;
        const std::vector<Limb> limbs = limbsOf(abs(value), limbCount);
        BigInt result = occupied();
        const BigInt before = result;
        if (inRange(value)) {
            operand::storeMagnitude(value < 0, limbs.data(), limbCount, result, overflow);
            EXPECT_TRUE(isValue(result, value)) << what;
        } else {
            EXPECT_THROW(
                operand::storeMagnitude(value < 0, limbs.data(), limbCount, result, overflow),
                CapacityOverflow)
                << what;
            EXPECT_TRUE(sameRepresentation(result, before)) << what;
        }
        // storeWords from two's-complement words with their sign bit, up to WORD_ROOM of them.
        if (abs(value) >= twoTo(32 * operand::WORD_ROOM - 1)) {
            continue;
        }
        for (const std::uint32_t count : {minimalWords(value), minimalWords(value) + 1, 34U}) {
            if (count > operand::WORD_ROOM) {
                continue;
            }
            // Readable up to MAX_WORDS words whatever the count, as the store asks.
            std::vector<Word> words = twosComplement(value, count);
            words.resize(std::max(count, MAX_WORDS), 0x5A5A5A5AU);
            result = occupied();
            if (inRange(value)) {
                operand::storeWords(words.data(), count, result, overflow);
                EXPECT_TRUE(isValue(result, value)) << what << " from " << count << " words";
            } else {
                EXPECT_THROW(operand::storeWords(words.data(), count, result, overflow),
                             CapacityOverflow)
                    << what;
                EXPECT_TRUE(sameRepresentation(result, before)) << what;
            }
        }
    }
}

TEST(Operand, NegativeZeroIsZero) {
    const Limb zeros[operand::MAGNITUDE_LIMBS] = {};
    BigInt result = occupied();
    operand::storeMagnitude(true, zeros, 3, result, overflow);
    EXPECT_TRUE(isValue(result, 0));
}

} // namespace
} // namespace bigint::testing
