// What the fuzz targets share: reading structured fields from the fuzzer's bytes, GMP readings
// of a BigInt, a size code computed from the value alone, a snapshot of a representation, an
// independent parser of the text form, and the way a mismatch is reported.
#pragma once

#include <bigint/bigint.h>
#include <support/gmp.h>

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

using bigint::BigInt;
using bigint::MAX_WORDS;
using bigint::testing::minimalWords;
using bigint::testing::toMpz;
using bigint::testing::toMpzUnsigned;

/// Takes fields from the front of the fuzzer's input; past its end every byte reads as 0, so
/// every input, however short, describes a complete case.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(byte()) << (8 * i);
        }
        return value;
    }

    /// The bytes not read yet.
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(data_ + position_), size_ - position_);
        position_ = size_;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

/// Reports a mismatch and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "\n*** mismatch: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline std::string text(const mpz_class& value) {
    return value.get_str(16);
}

/// 2^bits.
inline mpz_class power(unsigned bits) {
    mpz_class value = 1;
    value <<= bits;
    return value;
}

/// |value| < 2^bits.
inline bool below(const mpz_class& value, unsigned bits) {
    return abs(value) < power(bits);
}

/// The size code of a value, from the value alone (not from any words): 0 for zero, the number
/// of significant bits of a positive value, minus the two's-complement width of a negative one.
inline std::int32_t codeOf(const mpz_class& value) {
    if (value == 0) {
        return 0;
    }
    if (value > 0) {
        return static_cast<std::int32_t>(mpz_sizeinbase(value.get_mpz_t(), 2));
    }
    const mpz_class complement = -1 - value;
    const std::size_t bits =
        complement == 0 ? 0 : mpz_sizeinbase(complement.get_mpz_t(), 2); // -1 has width 1
    return -static_cast<std::int32_t>(bits + 1);
}

/// wordsNeeded from the value alone: 0 for zero, else the least number of words that hold the
/// value with its sign bit. A full-width positive value of 32k bits gives k + 1.
inline std::uint32_t wordsNeededOf(const mpz_class& value) {
    if (value <= 0) {
        return value == 0 ? 0 : minimalWords(value);
    }
    // The common case without a temporary: one bit more than the magnitude, for the sign.
    return static_cast<std::uint32_t>(mpz_sizeinbase(value.get_mpz_t(), 2) / 32 + 1);
}

/// A value from the input. The shape byte decides how it is made:
///   bit 7 clear: bits 0-4 give k - 1, and k raw words follow, read through BigInt(words, k);
///   bit 7 set:   a boundary value +-(2^p + offset), with p from bits 0-4 and the next byte
///                (0 to 1023), then a signed offset byte and a sign byte, wrapped into the
///                range of MAX_WORDS words and held in the fewest words;
///   bits 5-6:    0 to 3 spare words of sign fill on top (at most MAX_WORDS in all).
inline BigInt readValue(ByteReader& in) {
    const std::uint8_t shape = in.byte();
    const std::uint32_t spare = (shape >> 5) & 3U;
    if ((shape & 0x80U) != 0) {
        const std::uint32_t position = ((shape & 31U) << 5) | (in.byte() & 31U);
        const int offset = static_cast<std::int8_t>(in.byte());
        const bool negative = (in.byte() & 1U) != 0;
        mpz_class value = power(position) + offset;
        if (negative) {
            value = -value;
        }
        // Two's-complement wrap into -2^1023 .. 2^1023 - 1.
        mpz_fdiv_r_2exp(value.get_mpz_t(), value.get_mpz_t(), 32 * MAX_WORDS);
        if (value >= power(32 * MAX_WORDS - 1)) {
            value -= power(32 * MAX_WORDS);
        }
        const std::uint32_t count = std::min(minimalWords(value) + spare, MAX_WORDS);
        return bigint::testing::fromMpz(value, count);
    }
    const std::uint32_t count = (shape & 31U) + 1;
    std::uint32_t words[MAX_WORDS] = {};
    for (std::uint32_t i = 0; i < count; ++i) {
        words[i] = in.word();
    }
    const std::uint32_t total = std::min(count + spare, MAX_WORDS);
    const std::uint32_t fill = (words[count - 1] & 0x80000000U) != 0 ? 0xFFFFFFFFU : 0;
    for (std::uint32_t i = count; i < total; ++i) {
        words[i] = fill;
    }
    return BigInt(words, total);
}

/// The fields of an object, as a failure message shows them.
template <class Words>
std::string describeFields(std::uint32_t wordCount, std::int32_t bitLength, const Words& words) {
    std::string out = "wordCount " + std::to_string(wordCount) + " bitLength " +
                      std::to_string(bitLength) + " words";
    char buffer[16];
    for (std::uint32_t w : words) {
        std::snprintf(buffer, sizeof buffer, " %08x", w);
        out += buffer;
    }
    return out;
}

/// The fields that carry a value: wordCount, bitLength and the words in use.
struct Snapshot {
    std::uint32_t wordCount;
    std::int32_t bitLength;
    std::vector<std::uint32_t> words;

    explicit Snapshot(const BigInt& value)
        : wordCount(value.wordCount), bitLength(value.bitLength),
          words(value.words, value.words + (value.wordCount <= MAX_WORDS ? value.wordCount : 0)) {}

    bool operator==(const Snapshot&) const = default;

    std::string describe() const { return describeFields(wordCount, bitLength, words); }
};

/// Checks that `value` is normalised (wordCount within 1 to MAX_WORDS, bitLength the code of
/// the two's-complement reading of its words) and holds `expected`. With `fullWidthAllowed` a
/// positive value whose words read as negative is accepted when bitLength is 32 * wordCount
/// and the unsigned reading is the value: the full-width positive form.
inline void expectValue(const BigInt& value, const mpz_class& expected, const std::string& what,
                        bool fullWidthAllowed = false) {
    if (value.wordCount < 1 || value.wordCount > MAX_WORDS) {
        fail(what + ": wordCount " + std::to_string(value.wordCount));
    }
    const mpz_class signedReading = toMpz(value);
    const bool fullWidth = fullWidthAllowed && value.bitLength > 0 &&
                           value.bitLength == static_cast<std::int32_t>(32 * value.wordCount) &&
                           (value.words[value.wordCount - 1] & 0x80000000U) != 0;
    const mpz_class reading = fullWidth ? toMpzUnsigned(value) : signedReading;
    if (reading != expected) {
        fail(what + ": value " + text(reading) + ", expected " + text(expected) + " (" +
             Snapshot(value).describe() + ")");
    }
    if (value.bitLength != codeOf(reading)) {
        fail(what + ": bitLength " + std::to_string(value.bitLength) + ", the words give " +
             std::to_string(codeOf(reading)) + " (" + Snapshot(value).describe() + ")");
    }
}

inline void expectUnchanged(const BigInt& value, const Snapshot& before, const std::string& what) {
    const Snapshot after(value);
    if (!(after == before)) {
        fail(what + " changed: before " + before.describe() + ", after " + after.describe());
    }
}

/// The text form as read, worked out digit by digit with GMP: an optional '-' first, then the
/// longest run of ASCII digits and letters whose values are below the radix. `beyondLimit`
/// tells whether the library's parse must meet capacity overflow: each digit is a
/// multiplication of the accumulated value by the radix and an addition, and those need one
/// word more than their operand, which fails as soon as the accumulated value times the radix
/// reaches 2^991. The value is then left where the parse stopped.
struct ParsedText {
    mpz_class value;
    bool beyondLimit = false;
    /// The shape the steps leave: the addition of the last digit keeps one word more than the
    /// wider of its operands needs (negating a positive value keeps its words); with no digit
    /// the value is zero in one word.
    std::uint32_t wordCount = 1;
};

inline int digitOf(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return -1;
}

/// Parses the NUL-terminated `text` in `radix`; a radix outside 2 to 36 gives zero.
inline ParsedText parseText(const char* text, std::uint32_t radix) {
    ParsedText parsed;
    if (radix < 2 || radix > 36) {
        return parsed;
    }
    const mpz_class limit = power(991);
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    for (; *text != '\0'; ++text) {
        const int digit = digitOf(static_cast<unsigned char>(*text));
        if (digit < 0 || static_cast<std::uint32_t>(digit) >= radix) {
            break;
        }
        parsed.value *= radix;
        if (parsed.value >= limit) {
            parsed.beyondLimit = true; // the value no longer matters: the parse must fail
            break;
        }
        parsed.wordCount = std::max(wordsNeededOf(parsed.value), wordsNeededOf(digit)) + 1;
        parsed.value += digit;
    }
    if (negative) {
        parsed.value = -parsed.value;
    }
    return parsed;
}

/// The text form as written: "0" for zero, else a '-' for a negative value and the digits of
/// the magnitude with capitals for 10 to 35; empty text for a non-zero value in a radix outside
/// 2 to 36.
inline std::string formatText(const mpz_class& value, std::uint32_t radix) {
    if (value == 0) {
        return "0";
    }
    if (radix < 2 || radix > 36) {
        return "";
    }
    std::string digits = mpz_class(abs(value)).get_str(static_cast<int>(radix));
    for (char& c : digits) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return value < 0 ? "-" + digits : digits;
}

} // namespace fuzz
