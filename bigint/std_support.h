// std::hash and std::numeric_limits for BigInt.
#pragma once

#include <bigint/integer.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

/// Equal values hash equal, whatever their wordCount.
template <> struct std::hash<bigint::BigInt> {
    // Mixes bitLength first and then the value's words from the lowest up, leaving wordCount out.
    // Since bitLength is an input, words written directly need normalize() before hashing, or a
    // stale size code gives equal numbers different hashes.
    [[nodiscard]] std::size_t operator()(const bigint::BigInt& value) const noexcept;
};

/// BigInt as a bounded integer type of 1024 bits, two's complement.
template <> class std::numeric_limits<bigint::BigInt> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = true;
    static constexpr bool is_exact = true;
    static constexpr bool has_infinity = false;
    static constexpr bool has_quiet_NaN = false;
    static constexpr bool has_signaling_NaN = false;
    static constexpr std::float_denorm_style has_denorm = std::denorm_absent;
    static constexpr bool has_denorm_loss = false;
    static constexpr std::float_round_style round_style = std::round_toward_zero;
    static constexpr bool is_iec559 = false;
    static constexpr bool is_bounded = true;
    /// It never wraps: an operation whose result is outside the range raises.
    static constexpr bool is_modulo = false;
    // The 1024 bits less the sign bit.
    static constexpr int digits = 1023;
    // floor(1023 * log10(2)) = floor(307.95): every number of 307 decimal digits fits, but not
    // every one of 308, as 2^1023 is about 8.99e307. This describes the range, not what setText
    // accepts, which stops once the product before its last digit reaches 2^991.
    static constexpr int digits10 = 307;
    static constexpr int max_digits10 = 0;
    static constexpr int radix = 2;
    static constexpr int min_exponent = 0;
    static constexpr int min_exponent10 = 0;
    static constexpr int max_exponent = 0;
    static constexpr int max_exponent10 = 0;
    static constexpr bool traps = true;
    static constexpr bool tinyness_before = false;

    /// -2^1023.
    [[nodiscard]] static constexpr bigint::BigInt min() noexcept { return extreme(0x80000000U, 0); }
    /// -2^1023.
    [[nodiscard]] static constexpr bigint::BigInt lowest() noexcept { return min(); }
    /// 2^1023 - 1.
    [[nodiscard]] static constexpr bigint::BigInt max() noexcept {
        // The clear top bit keeps the sign non-negative while the other 1023 bits are ones.
        return extreme(0x7FFFFFFFU, 0xFFFFFFFFU);
    }
    [[nodiscard]] static constexpr bigint::BigInt epsilon() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt round_error() noexcept { return 0; }
    // Placeholder results, as has_infinity and the NaN flags are false: generic code must test
    // those flags before using the value.
    [[nodiscard]] static constexpr bigint::BigInt infinity() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt quiet_NaN() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt signaling_NaN() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt denorm_min() noexcept { return 0; }

private:
    /// The value of MAX_WORDS words: `top`, above 31 words `below`.
    static constexpr bigint::BigInt extreme(std::uint32_t top, std::uint32_t below) noexcept {
        bigint::BigInt value;
        std::fill(value.words, value.words + bigint::MAX_WORDS - 1, below);
        // The highest index is the most significant word, and its bit 31 is the sign.
        value.words[bigint::MAX_WORDS - 1] = top;
        // The words were stored directly, so the size code must be made to match them: by
        // sizeCode, 992 + 31 = 1023 for max() and -(992 + 31 + 1) = -1024 for min().
        bigint::detail::setFewestWords(value, bigint::MAX_WORDS - 1);
        return value;
    }
};
