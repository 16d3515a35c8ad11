// The text of a decimal integer as euclid reads it, from standard input and from the command
// line alike: an optional '-' and a run of decimal digits, of which only the significant ones
// are kept.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

namespace euclid {

/// The most significant digits of any integer in the range -2^1023 .. 2^1023 - 1: 2^1023 has
/// 308. A text whose number has more is too large however it goes on, so a reader stops there.
inline constexpr std::size_t MAX_DIGITS = 308;

[[nodiscard]] constexpr bool isDigit(int character) noexcept {
    return character >= '0' && character <= '9';
}

/// The part of a text that makes its value, gathered one character at a time: the sign and the
/// significant digits. Leading zeros never count, so a text of any length fits a buffer on the
/// stack.
class IntegerText {
public:
    /// What the character given to take() did.
    enum class Taken {
        /// It belongs to the number; the value may still change.
        More,
        /// It does not belong to the number, which ended before it: the value is decided.
        Ended,
        /// It is a significant digit beyond MAX_DIGITS: the number is beyond the range.
        TooLong,
    };

    /// Takes the next character of the text. Once take() has said Ended or TooLong, the text
    /// is complete and no more characters may be given.
    Taken take(char character) noexcept {
        assert(!complete_);
        if (isDigit(character)) {
            if (digitCount_ == 0 && character == '0') {
                leadingZeros_ = true;
                return Taken::More;
            }
            if (digitCount_ == MAX_DIGITS) {
                complete_ = true;
                return Taken::TooLong;
            }
            ++digitCount_;
            push(character);
            return Taken::More;
        }
        if (character == '-' && length_ == 0 && !leadingZeros_) {
            push('-');
            return Taken::More;
        }
        complete_ = true;
        return Taken::Ended;
    }

    [[nodiscard]] bool negative() const noexcept { return length_ > digitCount_; }

    /// The significant digits, most significant first; empty for zero.
    [[nodiscard]] std::string_view digits() const noexcept {
        return {text_ + (length_ - digitCount_), digitCount_};
    }

    /// The sign and the significant digits as NUL-terminated text: "-" or "" for zero.
    [[nodiscard]] const char* text() const noexcept { return text_; }

    [[nodiscard]] std::size_t length() const noexcept { return length_; }

private:
    void push(char character) noexcept {
        assert(length_ < CAPACITY);
        text_[length_++] = character;
        text_[length_] = '\0';
    }

    static constexpr std::size_t CAPACITY = 1 + MAX_DIGITS;
    char text_[CAPACITY + 1] = {};
    std::size_t length_ = 0;
    std::size_t digitCount_ = 0;
    /// A leading zero has been taken (and dropped): a '-' now ends the number.
    bool leadingZeros_ = false;
    /// take() has said Ended or TooLong.
    bool complete_ = false;
};

} // namespace euclid
