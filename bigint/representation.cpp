// The representation: construction, copying, sizing, inspection and normalize.
#include <bigint/integer.h>

#include "detail/invariant.h"
#include "detail/word.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

namespace bigint {

using invariant::assertValid;
using invariant::checkOperand;
using invariant::storedWords;
using word::ALL_ONES;
using word::signFill;
using word::sizeCode;
using word::TOP_BIT;
using word::Word;

namespace invariant {

bool isValid(const BigInt& value) noexcept {
    if (!withinCapacity(value)) {
        return false;
    }
    if (isFullWidth(value)) {
        return (value.words[value.wordCount - 1] & TOP_BIT) != 0;
    }
    return sizeCode(value.words, value.wordCount) == value.bitLength;
}

} // namespace invariant

BigInt::BigInt(const std::uint32_t* source, std::uint32_t count) {
    setWords(source, count);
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

void BigInt::moveTo(BigInt& destination) noexcept {
    if (&destination == this) {
        assertValid(*this);
        return; // handed to itself, the value stays
    }
    destination.assign(*this);
    setInt(0);
}

void BigInt::clearToWords(std::uint32_t count) {
    count = std::max(count, 1U);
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
    checkOperand(*this);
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
    assertValid(*this);
    assert(index < 32 * wordCount && "testBit past the words in use");
    const std::uint32_t word = index / 32;
    if (word >= storedWords(*this)) {
        return bitLength < 0; // the sign fill, rather than a read past the words in use
    }
    return (words[word] >> (index % 32)) & 1;
}

void BigInt::normalize() noexcept {
    // bitLength may hold anything: it is what is recomputed.
    assert(wordCount >= 1 && wordCount <= MAX_WORDS && "normalize needs 1 to MAX_WORDS words");
    if (wordCount - 1 >= MAX_WORDS) [[unlikely]] {
        bitLength = wordCount == 0 ? 0 : sizeCode(words, MAX_WORDS); // the words there are
        return;
    }
    bitLength = sizeCode(words, wordCount);
}

} // namespace bigint
