// Operands for the value API's differential tests: the values where the arithmetic of a 1024-bit
// two's-complement integer goes wrong, each in the forms an operand may take (the fewest words,
// spare words with junk above them, the full-width positive form), and the check of a result
// against GMP's exact value.
#pragma once

#include <support/gmp.h>
#include <support/shapes.h>
#include <support/value_oracle.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bigint::testing {

/// A value and one BigInt that holds it, with a word on how it is held.
struct ValueOperand {
    mpz_class value;
    BigInt big;
    std::string form;

    [[nodiscard]] std::string describe() const {
        return value.get_str(16) + " (" + form + ", " + std::to_string(big.wordCount) + " words)";
    }
};

/// `value` in `count` words (0: the fewest), with junk above the words in use.
inline ValueOperand heldIn(const mpz_class& value, std::uint32_t count = 0) {
    BigInt big = fromMpz(value, count);
    scribbleAbove(big);
    return {value, big, count == 0 ? "fewest words" : "spare words"};
}

/// A positive value of exactly 32 k bits in the full-width positive form: k words whose top
/// bit is set, the sign carried by bitLength alone. For k = MAX_WORDS the value lies above the
/// range, which operations still read exactly.
inline ValueOperand fullWidth(const mpz_class& value) {
    const auto count = static_cast<std::uint32_t>(mpz_sizeinbase(value.get_mpz_t(), 2) / 32);
    BigInt big;
    big.wordCount = count;
    big.bitLength = static_cast<std::int32_t>(32 * count);
    std::size_t written = 0;
    mpz_export(big.words, &written, -1, sizeof(std::uint32_t), 0, 0, value.get_mpz_t());
    scribbleAbove(big);
    return {value, big, "full-width positive"};
}

/// 0, ±1, ±2, ±2^k and ±(2^k - 1) for k at the word and limb boundaries, at half the capacity,
/// where the specified layer's limits lie (990 to 992) and at the top of the range; -2^1023
/// and 2^1023 - 1 among them.
inline std::vector<mpz_class> edgeValues() {
    std::vector<mpz_class> values = {0, 1, -1, 2, -2};
    for (const unsigned k : {31U, 32U, 63U, 64U, 511U, 512U, 990U, 991U, 992U, 1022U, 1023U}) {
        for (const mpz_class& magnitude : {twoTo(k), mpz_class(twoTo(k) - 1)}) {
            for (const mpz_class& value : {magnitude, mpz_class(-magnitude)}) {
                if (inRange(value)) {
                    values.push_back(value);
                }
            }
        }
    }
    return values;
}

/// Every edge value in its fewest words and, below the capacity, with spare words; and the
/// positive values of 32, 64, 512, 992 and 1024 bits in the full-width positive form (those of
/// 1024 bits lie above the range).
inline std::vector<ValueOperand> edgeOperands() {
    std::vector<ValueOperand> operands;
    for (const mpz_class& value : edgeValues()) {
        operands.push_back(heldIn(value));
        const std::uint32_t fewest = minimalWords(value);
        if (fewest < MAX_WORDS) {
            operands.push_back(heldIn(value, std::min(fewest + 3, MAX_WORDS)));
        }
    }
    for (const unsigned words : {1U, 2U, 16U, 31U, 32U}) {
        operands.push_back(fullWidth(twoTo(32 * words) - 1));
        operands.push_back(fullWidth(twoTo(32 * words - 1)));
    }
    return operands;
}

/// A random operand: any size and sign, sometimes with spare words.
inline ValueOperand randomOperand(RandomValues& random) {
    mpz_class value;
    BigInt big = random.bigInt(1023, &value);
    scribbleAbove(big);
    return {value, big, "random"};
}

/// `actual` holds `expected` in normalised form and in the fewest words, max(1, wordsNeeded()).
inline ::testing::AssertionResult isValue(const BigInt& actual, const mpz_class& expected) {
    const ::testing::AssertionResult normalised = isNormalised(actual);
    if (!normalised) {
        return normalised;
    }
    if (toMpz(actual) != expected) {
        return ::testing::AssertionFailure()
               << "value " << toMpz(actual).get_str(16) << ", expected " << expected.get_str(16);
    }
    if (actual.wordCount != minimalWords(expected)) {
        return ::testing::AssertionFailure() << "wordCount " << actual.wordCount << ", expected "
                                             << minimalWords(expected) << " (the fewest)";
    }
    return ::testing::AssertionSuccess();
}

/// The outcome the value API promises for an exact result: the value in the fewest words when
/// it lies in the range, capacity overflow otherwise.
template <class Operation>
void expectExact(Operation&& operation, const mpz_class& exact, const std::string& what) {
    if (inRange(exact)) {
        BigInt result;
        try {
            result = operation();
        } catch (const std::exception& error) {
            ADD_FAILURE() << what << ": threw " << error.what() << " for " << exact.get_str(16);
            return;
        }
        EXPECT_TRUE(isValue(result, exact)) << what;
    } else {
        EXPECT_THROW(static_cast<void>(operation()), CapacityOverflow)
            << what << ": the exact result " << exact.get_str(16) << " lies outside the range";
    }
}

} // namespace bigint::testing
