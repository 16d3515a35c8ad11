// GMP as the oracle: conversion between BigInt and mpz_class, and seeded random values with
// extra weight on the boundaries where multi-word arithmetic goes wrong.
#pragma once

#include <bigint/bigint.h>

#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <vector>

namespace bigint::testing {

/// The value of the words in use (two's complement, sign from bit 31 of the top word).
inline mpz_class toMpz(const BigInt& value) {
    mpz_class result;
    mpz_import(result.get_mpz_t(), value.wordCount, -1, sizeof(std::uint32_t), 0, 0, value.words);
    if ((value.words[value.wordCount - 1] & 0x80000000U) != 0) {
        mpz_class wrap = 1;
        wrap <<= 32 * value.wordCount;
        result -= wrap;
    }
    return result;
}

/// The value as a full-width positive reading: the words as an unsigned number. Use it for a
/// positive value whose top word may have bit 31 set.
inline mpz_class toMpzUnsigned(const BigInt& value) {
    mpz_class result;
    mpz_import(result.get_mpz_t(), value.wordCount, -1, sizeof(std::uint32_t), 0, 0, value.words);
    return result;
}

/// The least number of words that hold `value` with its sign bit (at least 1).
inline std::uint32_t minimalWords(const mpz_class& value) {
    // A non-negative v needs bits(v) + 1 bits; a negative v needs bits(-1 - v) + 1.
    const mpz_class magnitude = value >= 0 ? mpz_class(value) : mpz_class(-1 - value);
    const std::size_t bits = magnitude == 0 ? 0 : mpz_sizeinbase(magnitude.get_mpz_t(), 2);
    return static_cast<std::uint32_t>(bits / 32 + 1);
}

/// A normalised BigInt holding `value` in `wordCount` words (0: the fewest that hold it).
/// The caller keeps the value within wordCount words and wordCount within MAX_WORDS.
inline BigInt fromMpz(const mpz_class& value, std::uint32_t wordCount = 0) {
    if (wordCount == 0) {
        wordCount = minimalWords(value);
    }
    mpz_class bits = value;
    if (bits < 0) {
        mpz_class wrap = 1;
        wrap <<= 32 * wordCount;
        bits += wrap;
    }
    std::vector<std::uint32_t> words(wordCount, 0);
    std::size_t written = 0;
    mpz_export(words.data(), &written, -1, sizeof(std::uint32_t), 0, 0, bits.get_mpz_t());
    return BigInt(words.data(), wordCount);
}

/// Seeded random values of chosen size and sign, biased toward boundaries.
class RandomValues {
public:
    explicit RandomValues(std::uint64_t seed = 20261222) : engine_(seed) {}

    std::uint32_t below(std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine_);
    }

    /// A magnitude of exactly `bits` significant bits (0 gives 0), in one of several shapes:
    /// uniform, all ones (2^bits - 1), a power of two, or runs of ones and zeros.
    mpz_class magnitude(std::uint32_t bits) {
        if (bits == 0) {
            return 0;
        }
        mpz_class top = 1;
        top <<= bits - 1;
        switch (below(6)) {
        case 0:
            return top; // 2^(bits - 1)
        case 1:
            return top * 2 - 1; // 2^bits - 1
        case 2: {
            // Long runs of equal bits, which stress carries and borrows.
            mpz_class value = top;
            bool one = below(2) == 1;
            for (std::uint32_t i = bits - 1; i-- > 0;) {
                if (below(16) == 0) {
                    one = !one;
                }
                if (one) {
                    mpz_setbit(value.get_mpz_t(), i);
                }
            }
            return value;
        }
        default: {
            mpz_class value = top;
            for (std::uint32_t i = 0; i + 1 < bits; i += 32) {
                mpz_class chunk = static_cast<std::uint32_t>(engine_() & 0xFFFFFFFFU);
                value += chunk << i;
            }
            // Keep exactly `bits` bits: drop what the last chunk carried above bit bits - 2.
            mpz_class mask = top - 1;
            return top + (value & mask);
        }
        }
    }

    /// A signed value whose magnitude has `bits` bits; negative with probability one half.
    mpz_class value(std::uint32_t bits) {
        mpz_class v = magnitude(bits);
        return below(2) == 0 ? v : mpz_class(-v);
    }

    /// A bit count from 0 to maxBits, with weight on 0, 1, 31, 32, 33 and multiples of 32.
    std::uint32_t bitCount(std::uint32_t maxBits) {
        switch (below(4)) {
        case 0: {
            static constexpr std::uint32_t special[] = {0, 1, 2, 31, 32, 33, 63, 64, 65};
            const std::uint32_t pick = special[below(9)];
            return pick <= maxBits ? pick : maxBits;
        }
        case 1: {
            const std::uint32_t multiple = 32 * (1 + below(maxBits / 32 + 1));
            const std::uint32_t bits = multiple + below(3) - 1; // 32k - 1, 32k, 32k + 1
            return bits <= maxBits ? bits : maxBits;
        }
        default:
            return below(maxBits + 1);
        }
    }

    /// A word count of `minimal` or, one time in four, a few more, capped at MAX_WORDS.
    std::uint32_t wordCount(std::uint32_t minimal) {
        std::uint32_t count = minimal;
        if (below(4) == 0) {
            count += 1 + below(3);
        }
        return count < MAX_WORDS ? count : MAX_WORDS;
    }

    /// A normalised BigInt of a random value of up to maxBits bits, sometimes with spare words.
    BigInt bigInt(std::uint32_t maxBits, mpz_class* exact = nullptr) {
        const mpz_class v = value(bitCount(maxBits));
        if (exact != nullptr) {
            *exact = v;
        }
        return fromMpz(v, wordCount(minimalWords(v)));
    }

    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

} // namespace bigint::testing
