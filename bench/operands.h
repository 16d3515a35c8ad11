// Operands for the benchmarks of the library alone: positive values of an exact size.
#pragma once

#include <bigint/bigint.h>

#include <cstdint>
#include <vector>

namespace bigint::bench {

/// A positive value of exactly `bits` bits (1 to 1023), its words drawn from `seed`.
inline BigInt positiveOfBits(std::uint32_t bits, std::uint64_t seed) {
    std::vector<std::uint32_t> words(bits / 32 + 1, 0); // with room for a clear sign bit
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (std::uint32_t i = 0; i < (bits + 31) / 32; ++i) {
        // xorshift64*: plenty for operands that only need to look random to the carries.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        words[i] = static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
    }
    const std::uint32_t top = (bits - 1) / 32;
    const std::uint32_t used = bits - 32 * top; // bits in the top word, 1 to 32
    if (used < 32) {
        words[top] &= (1U << used) - 1;
    }
    words[top] |= 1U << (used - 1);
    return BigInt(words.data(), static_cast<std::uint32_t>(words.size()));
}

} // namespace bigint::bench
