// The value API's bitwise operations and shifts (operators.h), on the two's-complement form of
// infinite width: each operand is sign-extended (operand.h), and the result is stored in the
// fewest words. Usable in constant expressions.
#pragma once

#include <bigint/integer.h>

#include "limbs.h"
#include "operand.h"
#include "raise.h"
#include "word.h"

#include <algorithm>
#include <cstdint>

namespace bigint {

// --- Bitwise operations -----------------------------------------------------------------------

namespace detail {

using operand::extent;
using operand::signExtend;
using operand::storeWords;
using operand::WORD_ROOM;
using word::signFill;
using word::Word;

/// result = op(a, b) word by word on the two's-complement forms, each extended to the words
/// that the wider needs: above them both are sign fill, and so is the result.
template <class Op>
constexpr void bitwiseInto(const BigInt& a, const BigInt& b, Op op, BigInt& result) {
    const std::uint32_t count = std::max({extent(a), extent(b), 1U});
    Word x[WORD_ROOM];
    Word y[WORD_ROOM];
    signExtend(a, x);
    signExtend(b, y);
    for (std::uint32_t i = 0; i < count; ++i) {
        x[i] = op(x[i], y[i]);
    }
    storeWords(x, count, result, detail::BITWISE_OUT_OF_RANGE);
}

inline constexpr auto AND = [](Word x, Word y) { return x & y; };
inline constexpr auto OR = [](Word x, Word y) { return x | y; };
inline constexpr auto XOR = [](Word x, Word y) { return x ^ y; };

} // namespace detail

constexpr BigInt operator~(const BigInt& value) {
    const std::uint32_t count = std::max(operand::extent(value), 1U);
    word::Word x[operand::WORD_ROOM];
    operand::signExtend(value, x);
    for (std::uint32_t i = 0; i < count; ++i) {
        x[i] = ~x[i];
    }
    BigInt result;
    operand::storeWords(x, count, result, detail::BITWISE_OUT_OF_RANGE);
    return result;
}

constexpr BigInt operator&(const BigInt& a, const BigInt& b) {
    BigInt result;
    detail::bitwiseInto(a, b, detail::AND, result);
    return result;
}

constexpr BigInt operator|(const BigInt& a, const BigInt& b) {
    BigInt result;
    detail::bitwiseInto(a, b, detail::OR, result);
    return result;
}

constexpr BigInt operator^(const BigInt& a, const BigInt& b) {
    BigInt result;
    detail::bitwiseInto(a, b, detail::XOR, result);
    return result;
}

constexpr BigInt& operator&=(BigInt& a, const BigInt& b) {
    detail::bitwiseInto(a, b, detail::AND, a);
    return a;
}

constexpr BigInt& operator|=(BigInt& a, const BigInt& b) {
    detail::bitwiseInto(a, b, detail::OR, a);
    return a;
}

constexpr BigInt& operator^=(BigInt& a, const BigInt& b) {
    detail::bitwiseInto(a, b, detail::XOR, a);
    return a;
}

// --- Shifts -----------------------------------------------------------------------------------

namespace detail {

constexpr BigInt shiftLeft(const BigInt& value, std::uint64_t count) {
    BigInt result;
    if (value.bitLength == 0) {
        return result;
    }
    // A value that needs e words with its sign is wider than 32 (e - 1) bits; shifted by
    // `count` it needs more than 32 (e - 1) + count bits, which is out of the range once
    // e - 1 + count / 32 reaches MAX_WORDS. Below that the result is formed whole and stored.
    const std::uint32_t words = extent(value);
    if (count >= 32 * MAX_WORDS || words + count / 32 > MAX_WORDS) {
        raiseCapacityOverflow(detail::SHIFT_OUT_OF_RANGE);
    }
    const auto wordShift = static_cast<std::uint32_t>(count / 32);
    const auto bitShift = static_cast<int>(count % 32);
    Word x[WORD_ROOM];
    signExtend(value, x);
    Word shifted[WORD_ROOM] = {};
    const Word out = limbs::shiftLeftLimbs(x, words, bitShift, shifted + wordShift);
    const Word fill = signFill(value.bitLength);
    shifted[wordShift + words] = bitShift == 0 ? fill : static_cast<Word>(fill << bitShift) | out;
    storeWords(shifted, wordShift + words + 1, result, detail::SHIFT_OUT_OF_RANGE);
    return result;
}

constexpr BigInt shiftRight(const BigInt& value, std::uint64_t count) {
    BigInt result;
    const std::uint32_t words = extent(value);
    if (count >= 32 * std::uint64_t{words}) {
        // Every bit that is not sign fill goes: 0 or -1 is left.
        result.setInt(value.bitLength < 0 ? -1 : 0);
        return result;
    }
    const auto wordShift = static_cast<std::uint32_t>(count / 32);
    const auto bitShift = static_cast<int>(count % 32);
    Word x[WORD_ROOM];
    signExtend(value, x);
    const std::uint32_t kept = words - wordShift;
    limbs::shiftRightLimbs(x + wordShift, kept, bitShift, x);
    if (bitShift != 0) {
        // The top word takes in sign fill from above, as an arithmetic shift does.
        x[kept - 1] |= static_cast<Word>(signFill(value.bitLength) << (32 - bitShift));
    }
    storeWords(x, kept, result, detail::SHIFT_OUT_OF_RANGE);
    return result;
}

} // namespace detail

} // namespace bigint
