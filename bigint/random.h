// Uniform random BigInt values from any standard random bit generator.
//
// A UniformRandomBitGenerator yields integers uniform on [min(), max()], a span that need not
// be a power of two (std::minstd_rand's is 2^31 - 2) nor match 32 bits. Each draw is cut to the
// largest power of two 2^k that the span holds, draws at or above it rejected, so every one of
// its k bits is a fair coin; the bits are then packed into words as they come. randomBelow
// rejects whole values at or above the bound instead of reducing them modulo it, which would
// favour the small ones. Nothing here allocates.
#pragma once

#include <bigint/integer.h>

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>
#include <random>

namespace bigint {

namespace detail {

/// Fair 32-bit words from a generator, packed from its draws' fair bits.
template <std::uniform_random_bit_generator G> class RandomWords {
public:
    explicit RandomWords(G& generator) noexcept : generator_(generator) {}

    std::uint32_t next() {
        std::uint32_t word = 0;
        for (int filled = 0; filled < 32;) {
            if (available_ == 0) {
                refill();
            }
            const int take = std::min(32 - filled, available_);
            const std::uint64_t bits = static_cast<std::uint64_t>(pool_) & ((1ULL << take) - 1);
            word |= static_cast<std::uint32_t>(bits << filled);
            pool_ = take < DIGITS ? static_cast<Result>(pool_ >> take) : Result{0};
            available_ -= take;
            filled += take;
        }
        return word;
    }

private:
    using Result = typename G::result_type;
    static constexpr int DIGITS = std::numeric_limits<Result>::digits;
    static constexpr Result SPAN = G::max() - G::min();
    /// SPAN + 1 is a power of two (2^DIGITS included): every draw is fair in all its bits.
    static constexpr bool WHOLE = (SPAN & static_cast<Result>(SPAN + 1)) == 0;
    /// The fair bits of a draw: k for the largest 2^k <= SPAN + 1.
    static constexpr int BITS = std::bit_width(SPAN) - (WHOLE ? 0 : 1);

    void refill() {
        auto draw = static_cast<Result>(generator_() - G::min());
        if constexpr (!WHOLE) {
            while ((draw >> BITS) != 0) {
                draw = static_cast<Result>(generator_() - G::min());
            }
        }
        pool_ = draw;
        available_ = BITS;
    }

    G& generator_;
    Result pool_ = 0;
    int available_ = 0;
};

/// A value uniform on [0, 2^bits), bits <= 1023.
template <std::uniform_random_bit_generator G>
BigInt randomBits(std::uint32_t bits, RandomWords<G>& source) {
    std::uint32_t words[MAX_WORDS];
    const std::uint32_t full = bits / 32;
    for (std::uint32_t i = 0; i < full; ++i) {
        words[i] = source.next();
    }
    // One word more than the full ones: the top bits, or 0, so that the sign bit is clear.
    words[full] = bits % 32 == 0 ? 0 : source.next() & ((1U << (bits % 32)) - 1);
    return BigInt(words, full + 1);
}

/// Capacity overflow for randomBits of more than 1023 bits.
[[noreturn]] void randomBitsOutOfRange();

/// bitWidth(bound - 1), the bits of the values below a bound; std::domain_error for a bound
/// that is not positive.
std::uint32_t bitWidthBelow(const BigInt& bound);

} // namespace detail

/// A value uniform on [0, 2^bits). A range that the type cannot hold, bits above 1023, raises
/// capacity overflow.
template <std::uniform_random_bit_generator G> BigInt randomBits(std::uint32_t bits, G& generator) {
    if (bits > 32 * MAX_WORDS - 1) {
        detail::randomBitsOutOfRange();
    }
    detail::RandomWords<G> source(generator);
    return detail::randomBits(bits, source);
}

/// A value uniform on [0, bound): values of bitWidth(bound - 1) bits drawn until one lies below
/// the bound, fewer than two draws on average. A bound that is not positive has no values:
/// std::domain_error.
template <std::uniform_random_bit_generator G>
BigInt randomBelow(const BigInt& bound, G& generator) {
    const std::uint32_t bits = detail::bitWidthBelow(bound);
    detail::RandomWords<G> source(generator);
    while (true) {
        BigInt value = detail::randomBits(bits, source);
        if (compare(value, bound) < 0) {
            return value;
        }
    }
}

} // namespace bigint
