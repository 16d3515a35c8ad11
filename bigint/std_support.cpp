// std::hash and std::numeric_limits for BigInt (integer.h).
#include <bigint/integer.h>

#include "detail/operand.h"
#include "detail/word.h"

#include <algorithm>

// --- std::hash and std::numeric_limits --------------------------------------------------------

std::size_t std::hash<bigint::BigInt>::operator()(const bigint::BigInt& value) const noexcept {
    // The size code, then the words that hold the value, which equal values share whatever
    // their wordCount. Each is mixed in by a step that multiplies by an odd constant and folds
    // the high bits back down; the code is mixed before the first word comes in, which would
    // otherwise cancel it for small values (1 and its code 1, -2 and its code -2).
    constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ULL;
    auto mix = [](std::uint64_t state, std::uint32_t input) {
        state = (state ^ input) * MULTIPLIER;
        return state ^ (state >> 29);
    };
    std::uint64_t state = mix(0x243F6A8885A308D3ULL, static_cast<std::uint32_t>(value.bitLength));
    const std::uint32_t words = bigint::operand::extent(value);
    for (std::uint32_t i = 0; i < words; ++i) {
        state = mix(state, bigint::operand::wordAt(value, i));
    }
    return static_cast<std::size_t>(state);
}
