// The representation's invariant, as the operations check it where they take an object.
//
// The invariant is stated in bigint.h: an object is in the normalised form or in the full-width
// positive form. Its fields are public, so an object may hold anything at all. Every public
// operation therefore checks the objects it reads, at its entry:
//
//   - a debug build asserts the whole invariant (assertValid);
//   - a release build checks only what keeps memory safe and costs next to nothing: wordCount
//     within 1 to MAX_WORDS and bitLength within -1024 to 1024 (withinCapacity). An operation
//     that may raise raises capacity overflow for an object outside that, which claims more
//     than the capacity; one that may not (copying, comparison, testBit) reads no more than
//     MAX_WORDS words of it.
//
// An object that passes the release check may still have a bitLength at odds with its words.
// What it computes is unspecified, but every loop stays within MAX_WORDS words or a local
// buffer, and no shift or division is ever given an operand that is undefined for it.
#pragma once

#include <bigint/integer.h>

#include "raise.h"

#include "word.h"

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace bigint::invariant {

using word::Word;

/// The words of the array that hold the value: wordCount, at most MAX_WORDS.
[[nodiscard]] constexpr std::uint32_t storedWords(const BigInt& value) noexcept {
    return value.wordCount < MAX_WORDS ? value.wordCount : MAX_WORDS;
}

/// bitLength is 32 * wordCount: in a valid object, the full-width positive form.
[[nodiscard]] constexpr bool isFullWidth(const BigInt& value) noexcept {
    return value.bitLength > 0 &&
           static_cast<std::int64_t>(value.bitLength) == std::int64_t{32} * value.wordCount;
}

/// The object is in the normalised form or in the full-width positive form.
[[nodiscard]] bool isValid(const BigInt& value) noexcept;

/// Asserts, in a debug build, that the object is in the normalised form or in the full-width
/// positive form.
/// Constant evaluation checks nothing: a constant is made by the operations, which keep the
/// invariant.
constexpr void assertValid([[maybe_unused]] const BigInt& value) noexcept {
    if (!std::is_constant_evaluated()) {
        assert(isValid(value) && "a BigInt that is neither normalised nor full-width positive");
    }
}

/// wordCount within 1 to MAX_WORDS and bitLength within -1024 to 1024: the release build's
/// check of every operand.
[[nodiscard]] constexpr bool withinCapacity(const BigInt& value) noexcept {
    return value.wordCount >= 1 && value.wordCount <= MAX_WORDS && value.bitLength >= -1024 &&
           value.bitLength <= 1024;
}

/// The entry check of an operation that may raise, for each object it reads: the whole
/// invariant in a debug build; capacity overflow for an object outside the capacity.
inline void checkOperand(const BigInt& value) {
    assertValid(value);
    if (!withinCapacity(value)) [[unlikely]] {
        raiseCapacityOverflow();
    }
}

/// checkOperand for two objects.
inline void checkOperands(const BigInt& a, const BigInt& b) {
    assertValid(a);
    assertValid(b);
    if (!withinCapacity(a) || !withinCapacity(b)) [[unlikely]] {
        raiseCapacityOverflow();
    }
}

/// The words fall short of what bitLength needs: in a valid object, the full-width positive
/// form, whose value is held one word wider by the operations that compute with it.
[[nodiscard]] inline bool needsWidening(const BigInt& value) noexcept {
    return value.wordsNeeded() > value.wordCount;
}

/// wordCount within 1 to MAX_WORDS and bitLength within what those words hold with the sign
/// (wordsNeeded() <= wordCount). True of every object in normalised form; false for the
/// full-width positive form and for every object beyond the capacity. So one cheap test lets
/// the operations that take the full-width form one word wider go straight on, and sends the
/// rare rest to their slower path, which raises or widens.
[[nodiscard]] constexpr bool fitsItsWords(const BigInt& value) noexcept {
    // The bits a positive code counts, or the width minus one of a negative code: below
    // 32 * wordCount exactly when wordsNeeded() <= wordCount.
    const auto size = static_cast<std::uint32_t>(value.bitLength ^ (value.bitLength >> 31));
    return value.wordCount >= 1 && value.wordCount <= MAX_WORDS && size < 32 * value.wordCount;
}

/// `value` itself, or, where it needs widening, a copy of it in `copy` grown to the words its
/// bitLength needs: for the full-width positive form, the same value in normalised form one
/// word wider. Capacity overflow for a full-width value of MAX_WORDS words, which would need a
/// 33rd word.
[[nodiscard]] inline const BigInt& widened(const BigInt& value, BigInt& copy) {
    if (!needsWidening(value)) {
        return value;
    }
    copy.assign(value);
    copy.resize(value.wordsNeeded());
    return copy;
}

} // namespace bigint::invariant
