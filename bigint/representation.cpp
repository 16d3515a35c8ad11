// The representation: construction, copying, sizing, inspection and normalize.
#include <bigint/bigint.h>

#include "word.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace bigint {

using word::ALL_ONES;
using word::signFill;
using word::TOP_BIT;
using word::Word;

namespace {

/// The size code of a single word read as a signed 32-bit integer.
constexpr std::int32_t codeOfWord(Word bits) noexcept {
    if (bits & TOP_BIT) {
        // Width is one more than the significant bits of the complement: -1 has width 1.
        return -(std::bit_width(~bits) + 1);
    }
    return std::bit_width(bits);
}

} // namespace

BigInt::BigInt(const std::uint32_t* source, std::uint32_t count) {
    setWords(source, count);
}

BigInt::BigInt(const BigInt& other) noexcept
    : wordCount(other.wordCount), bitLength(other.bitLength) {
    std::copy_n(other.words, other.wordCount, words);
}

BigInt& BigInt::setInt(std::int32_t value) noexcept {
    wordCount = 1;
    words[0] = static_cast<Word>(value);
    bitLength = codeOfWord(words[0]);
    return *this;
}

void BigInt::setWords(const std::uint32_t* source, std::uint32_t count) {
    if (source == nullptr || count == 0) {
        setInt(0);
        return;
    }
    if (count > MAX_WORDS) {
        raiseCapacityOverflow();
    }
    std::copy_n(source, count, words);
    wordCount = count;
    normalize();
}

BigInt& BigInt::assign(const BigInt& source) noexcept {
    if (&source != this) {
        wordCount = source.wordCount;
        bitLength = source.bitLength;
        std::copy_n(source.words, source.wordCount, words);
    }
    return *this;
}

void BigInt::moveTo(BigInt& destination) noexcept {
    assert(&destination != this && "moveTo needs another object");
    destination.assign(*this);
    setInt(0);
}

void BigInt::clearToWords(std::uint32_t count) {
    assert(count >= 1 && "clearToWords needs at least one word");
    // Checked before anything changes, so that an object that met the fault keeps a
    // wordCount within the array.
    if (count > MAX_WORDS) {
        raiseCapacityOverflow();
    }
    wordCount = count;
    bitLength = 0;
    words[0] = 0;
}

void BigInt::resize(std::uint32_t count) {
    count = std::max(count, 1U);
    if (count > MAX_WORDS) {
        raiseCapacityOverflow();
    }
    if (count > wordCount) {
        // The fill comes from bitLength, so a full-width positive value grows with a 0 word
        // and returns to the normalised form.
        std::fill(words + wordCount, words + count, signFill(bitLength));
    }
    wordCount = count;
}

bool BigInt::testBit(std::uint32_t index) const noexcept {
    assert(index < 32 * wordCount && "testBit past the words in use");
    return (words[index / 32] >> (index % 32)) & 1;
}

std::int32_t compare(const BigInt& a, const BigInt& b) noexcept {
    if (a.bitLength != b.bitLength) {
        // The code is monotone in the value, so its difference orders the two.
        return a.bitLength - b.bitLength;
    }
    if (a.bitLength == 0 || a.bitLength == -1) {
        return 0; // two zeros or two values -1
    }
    // Same sign and size: the words above the highest bit that differs from the sign are the
    // same sign fill in both, so the comparison starts at the word holding that bit.
    const std::uint32_t top = a.bitLength > 0 ? (static_cast<std::uint32_t>(a.bitLength) - 1) / 32
                                              : (static_cast<std::uint32_t>(-a.bitLength) - 2) / 32;
    for (std::uint32_t i = top + 1; i-- > 0;) {
        if (a.words[i] != b.words[i]) {
            return a.words[i] < b.words[i] ? -1 : 1;
        }
    }
    return 0;
}

bool BigInt::isLess(const BigInt& other) const noexcept {
    return compare(*this, other) < 0;
}

bool BigInt::isGreater(const BigInt& other) const noexcept {
    return compare(*this, other) > 0;
}

void BigInt::normalize() noexcept {
    const std::uint32_t top = wordCount - 1;
    const Word fill = (words[top] & TOP_BIT) != 0 ? ALL_ONES : 0;
    // Step down past the sign fill; the first word that differs holds the top of the value.
    std::uint32_t i = top + 1;
    while (i > 0 && words[i - 1] == fill) {
        --i;
    }
    if (i == 0) {
        bitLength = fill == 0 ? 0 : -1;
        return;
    }
    const Word highest = words[i - 1];
    const auto below = static_cast<std::int32_t>(32 * (i - 1));
    if (fill == 0) {
        bitLength = below + std::bit_width(highest);
    } else {
        // The significant bits of the complement, plus the sign bit.
        bitLength = -(below + std::bit_width(static_cast<Word>(~highest)) + 1);
    }
}

} // namespace bigint
