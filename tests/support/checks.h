// Test helpers: building values from words, reading them back, and checking the normalised
// form independently of the library's own normalize.
#pragma once

#include <bigint/bigint.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace bigint::testing {

/// A BigInt whose words in use are exactly `words` (word 0 first) and whose bitLength is the
/// code of their two's-complement reading.
inline BigInt fromWords(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint32_t> copy(words);
    return BigInt(copy.data(), static_cast<std::uint32_t>(copy.size()));
}

/// The words in use, word 0 first.
inline std::vector<std::uint32_t> wordsOf(const BigInt& value) {
    return {value.words, value.words + value.wordCount};
}

/// The size code of the words in use, computed bit by bit from the two's-complement value: the
/// highest bit that differs from the sign bit decides it.
inline std::int32_t codeFromBits(const BigInt& value) {
    const std::uint32_t bits = 32 * value.wordCount;
    auto bit = [&](std::uint32_t i) { return (value.words[i / 32] >> (i % 32)) & 1U; };
    const std::uint32_t sign = bit(bits - 1);
    std::int32_t highestDiffering = -1;
    for (std::uint32_t i = bits; i-- > 0;) {
        if (bit(i) != sign) {
            highestDiffering = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (sign == 0) {
        return highestDiffering + 1; // 0 for zero, else the number of significant bits
    }
    return -(highestDiffering + 2); // width: the differing bits and one sign bit
}

/// Checks the normalised form: wordCount within 1..MAX_WORDS, bitLength the code of the words,
/// and wordsNeeded no more than wordCount.
inline ::testing::AssertionResult isNormalised(const BigInt& value) {
    if (value.wordCount < 1 || value.wordCount > MAX_WORDS) {
        return ::testing::AssertionFailure() << "wordCount " << value.wordCount;
    }
    const std::int32_t expected = codeFromBits(value);
    if (value.bitLength != expected) {
        return ::testing::AssertionFailure()
               << "bitLength " << value.bitLength << ", the words give " << expected;
    }
    if (value.wordsNeeded() > value.wordCount) {
        return ::testing::AssertionFailure()
               << "wordsNeeded " << value.wordsNeeded() << " above wordCount " << value.wordCount;
    }
    return ::testing::AssertionSuccess();
}

/// Field-by-field equality of the parts that carry the value: wordCount, bitLength and the
/// words in use.
inline ::testing::AssertionResult sameRepresentation(const BigInt& actual, const BigInt& expected) {
    if (actual.wordCount != expected.wordCount || actual.bitLength != expected.bitLength ||
        wordsOf(actual) != wordsOf(expected)) {
        return ::testing::AssertionFailure()
               << "wordCount " << actual.wordCount << " vs " << expected.wordCount << ", bitLength "
               << actual.bitLength << " vs " << expected.bitLength;
    }
    return ::testing::AssertionSuccess();
}

} // namespace bigint::testing
