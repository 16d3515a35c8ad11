// Test helpers for writing values as the tables do: the words in use and the size code, with
// the full-width positive form allowed, and junk above the words in use.
#pragma once

#include <support/checks.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace bigint::testing {

/// A value as a table writes it: the words in use (word 0 first) and its size code. The words
/// live in a fixed array, so that tables of shapes are plain values.
struct Shape {
    Shape(std::initializer_list<std::uint32_t> inUse, std::int32_t code)
        : Shape(std::vector<std::uint32_t>(inUse), code) {}
    Shape(const std::vector<std::uint32_t>& inUse, std::int32_t code)
        : count(static_cast<std::uint32_t>(inUse.size())), bitLength(code) {
        if (inUse.empty() || inUse.size() > MAX_WORDS) {
            ADD_FAILURE() << "a shape has 1 to MAX_WORDS words, not " << inUse.size();
            count = 1;
        }
        std::copy_n(inUse.begin(), count, words.begin());
    }

    /// The words in use.
    [[nodiscard]] std::vector<std::uint32_t> inUse() const {
        return {words.begin(), words.begin() + count};
    }

    friend bool operator==(const Shape&, const Shape&) = default;

    std::uint32_t count;
    std::int32_t bitLength;
    std::array<std::uint32_t, MAX_WORDS> words{}; // zero above count, so == compares values
};

/// Fills the words above wordCount with junk that is neither sign fill, so that an operation
/// that reads past the words in use, or that relies on them being zero, goes wrong visibly.
inline void scribbleAbove(BigInt& value) {
    for (std::uint32_t i = value.wordCount; i < MAX_WORDS; ++i) {
        value.words[i] = 0xA5A5A5A5U ^ (i * 0x01010101U);
    }
}

/// A positive value whose top word has bit 31 set and no word above it.
inline bool isFullWidthPositive(const BigInt& value) {
    return value.wordCount >= 1 && value.wordCount <= MAX_WORDS &&
           value.bitLength == static_cast<std::int32_t>(32 * value.wordCount) &&
           (value.words[value.wordCount - 1] & 0x80000000U) != 0;
}

/// Builds `shape` field by field, without normalize, so that the full-width positive form can
/// be written too. A shape whose code does not match its words is a mistake in the table.
inline BigInt make(const Shape& shape) {
    BigInt value;
    value.wordCount = shape.count;
    value.bitLength = shape.bitLength;
    std::copy_n(shape.words.begin(), shape.count, value.words);
    scribbleAbove(value);
    if (!isNormalised(value) && !isFullWidthPositive(value)) {
        ADD_FAILURE() << "table shape is neither normalised nor full-width positive: "
                      << isNormalised(value).message();
    }
    return value;
}

/// The value has exactly this wordCount, these words and this code, and is in normalised form
/// (or in the full-width positive form, which the code then says).
inline ::testing::AssertionResult hasShape(const BigInt& actual, const Shape& expected) {
    if (actual.wordCount != expected.count || wordsOf(actual) != expected.inUse() ||
        actual.bitLength != expected.bitLength) {
        auto failure = ::testing::AssertionFailure();
        failure << "wordCount " << actual.wordCount << " (expected " << expected.count
                << "), bitLength " << actual.bitLength << " (expected " << expected.bitLength
                << "), words";
        for (std::uint32_t i = 0; i < actual.wordCount && i < MAX_WORDS; ++i) {
            failure << ' ' << std::hex << actual.words[i];
        }
        return failure;
    }
    if (!isFullWidthPositive(actual)) {
        return isNormalised(actual);
    }
    return ::testing::AssertionSuccess();
}

/// `count` copies of `word`.
inline std::vector<std::uint32_t> repeated(std::uint32_t count, std::uint32_t word) {
    return std::vector<std::uint32_t>(count, word);
}

/// `lowCount` copies of `low`, then `top`.
inline std::vector<std::uint32_t> withTop(std::uint32_t lowCount, std::uint32_t low,
                                          std::uint32_t top) {
    std::vector<std::uint32_t> words = repeated(lowCount, low);
    words.push_back(top);
    return words;
}

/// 2^k held in `count` words.
inline Shape powerOfTwo(std::uint32_t k, std::uint32_t count) {
    Shape shape{repeated(count, 0), static_cast<std::int32_t>(k + 1)};
    shape.words[k / 32] = 1U << (k % 32);
    return shape;
}

/// -2^k held in `count` words: its complement 2^k - 1 has k bits, so its width is k + 1.
inline Shape negativePowerOfTwo(std::uint32_t k, std::uint32_t count) {
    Shape shape{repeated(count, 0xFFFFFFFFU), -static_cast<std::int32_t>(k + 1)};
    for (std::uint32_t i = 0; i < k / 32; ++i) {
        shape.words[i] = 0;
    }
    shape.words[k / 32] = 0xFFFFFFFFU << (k % 32);
    return shape;
}

} // namespace bigint::testing
