// The decimal writer's kernels against plain arithmetic: the division of limbs by the decimal
// chunk (10^9 for 32-bit limbs, 10^19 for 64-bit ones), its step in portable C++ and in
// assembly, and the digits of a piece, in portable C++ and in SSE2. The whole text is checked
// against GMP in the differential tests; these name the step that broke.
#include <bigint/detail/digits.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bigint::testing {
namespace {

using digits::Chunk;
using digits::DecimalChunkDivisor;

/// Two-limb dividends high * 2^N + low that put each step of the division at its edges: the
/// largest remainder, remainders of zero, the largest limbs.
template <class L> std::vector<std::pair<L, L>> edgeDividends(std::mt19937_64& engine) {
    constexpr L CHUNK = DecimalChunkDivisor<L>::DIVISOR;
    const L most = static_cast<L>(~L{0});
    std::vector<std::pair<L, L>> dividends = {{0, 0},    {0, 1}, {0, CHUNK - 1}, {0, CHUNK},
                                              {0, most}, {1, 0}, {most, most},   {most, 0}};
    for (int i = 0; i < 20000; ++i) {
        const auto high = static_cast<L>(engine());
        const auto low = static_cast<L>(engine());
        dividends.push_back({high, low});
        dividends.push_back({high, static_cast<L>(low - low % CHUNK)});             // rest 0
        dividends.push_back({high, static_cast<L>(low - low % CHUNK + CHUNK - 1)}); // rest big
        dividends.push_back({static_cast<L>(high >> (engine() % (8 * sizeof(L)))), low});
    }
    return dividends;
}

template <class L, class Double> void checkChunkDivision() {
    using Divisor = DecimalChunkDivisor<L>;
    constexpr L CHUNK = Divisor::DIVISOR;
    std::mt19937_64 engine(19);
    for (const auto& [high, low] : edgeDividends<L>(engine)) {
        const Double dividend = (Double{high} << (8 * sizeof(L))) | low;
        // The portable step beside the one the division takes (the assembly on x86-64), on
        // the same two steps: the high limb, then its remainder with the low limb.
        L portableRemainder = 0;
        L remainder = 0;
        for (const L next : {high, low}) {
            const L portable = Divisor::divideStepPortable(portableRemainder, next);
            ASSERT_EQ(Divisor::divideStep(remainder, next), portable)
                << std::hex << high << ":" << low;
            ASSERT_EQ(remainder, portableRemainder) << std::hex << high << ":" << low;
        }

        L limbs[2] = {low, high};
        const L lowest = Divisor::divide(limbs, 2);
        const Double quotient = (Double{limbs[1]} << (8 * sizeof(L))) | limbs[0];
        ASSERT_EQ(quotient, dividend / CHUNK) << std::hex << high << ":" << low;
        ASSERT_EQ(lowest, dividend % CHUNK) << std::hex << high << ":" << low;

        // Two passes in one sweep: the second divides the first's quotient limbs as they come.
        L swept[2] = {low, high};
        const auto [first, second] = Divisor::template divide<2>(swept, 2);
        const Double twice = (Double{swept[1]} << (8 * sizeof(L))) | swept[0];
        ASSERT_EQ(twice, dividend / CHUNK / CHUNK) << std::hex << high << ":" << low;
        ASSERT_EQ(first, dividend % CHUNK) << std::hex << high << ":" << low;
        ASSERT_EQ(second, dividend / CHUNK % CHUNK) << std::hex << high << ":" << low;
    }
}

TEST(DecimalChunkDivisor, ThirtyTwoBitLimbsByTenToTheNine) {
    static_assert(DecimalChunkDivisor<std::uint32_t>::DIVISOR == 1'000'000'000);
    checkChunkDivision<std::uint32_t, std::uint64_t>();
}

#if defined(__SIZEOF_INT128__)
TEST(DecimalChunkDivisor, SixtyFourBitLimbsByTenToTheNineteen) {
    static_assert(DecimalChunkDivisor<std::uint64_t>::DIVISOR == 10'000'000'000'000'000'000U);
    __extension__ using Double = unsigned __int128;
    checkChunkDivision<std::uint64_t, Double>();
}
#endif

/// Every value below 10^5 and the values around every multiple of 10^4 below 10^8: the small
/// values, where a fixed-point product is furthest below its slot's end, and every carry into a
/// higher pair or group of four.
std::vector<std::uint32_t> eightDigitEdges() {
    std::vector<std::uint32_t> values;
    for (std::uint32_t v = 0; v < 100'000; ++v) {
        values.push_back(v);
    }
    for (std::uint32_t base = 10'000; base < 100'000'000; base += 10'000) {
        for (std::uint32_t v = base - 3; v <= base + 3 && v < 100'000'000; ++v) {
            values.push_back(v);
        }
    }
    values.push_back(99'999'999);
    return values;
}

TEST(DecimalPieces, EightDigitsWithTheirLeadingZeros) {
    for (const std::uint32_t v : eightDigitEdges()) {
        char written[8];
        digits::writeEightDigits(v, written);
        char expected[9];
        std::snprintf(expected, sizeof expected, "%08u", static_cast<unsigned>(v));
        ASSERT_EQ(std::string(written, 8), expected);
    }
}

TEST(DecimalPieces, FullChunksWithTheirLeadingZeros) {
    // Each edge piece in every eight-digit place of a chunk, beside random digits, and the
    // chunk's top digits at their edges.
    using L = word::Limb;
    constexpr Chunk<L> CHUNK = digits::DECIMAL_CHUNK<L>;
    std::mt19937_64 engine(16);
    std::vector<L> chunks = {0, 1, CHUNK.power - 1, CHUNK.power / 10, CHUNK.power / 10 - 1};
    for (const std::uint32_t v : eightDigitEdges()) {
        const L random = static_cast<L>(engine() % CHUNK.power);
        chunks.push_back(random - random % 100'000'000 + v);
        if constexpr (CHUNK.digits == 19) {
            chunks.push_back(random % 1000 * 10'000'000'000'000'000 + L{v} * 100'000'000 +
                             random / 1000 % 100'000'000);
            chunks.push_back(L{v} % 1000 * 10'000'000'000'000'000 +
                             random % 10'000'000'000'000'000);
        }
    }
    for (const L chunk : chunks) {
        char written[CHUNK.digits];
        digits::writeDecimalChunk(chunk, written);
        std::string expected = std::to_string(static_cast<unsigned long long>(chunk));
        expected.insert(0, CHUNK.digits - expected.size(), '0');
        ASSERT_EQ(std::string(written, CHUNK.digits), expected);
    }
}

TEST(DecimalPieces, DigitCountsAtEveryPowerOfTenAndOfTwo) {
    using L = word::Limb;
    std::vector<L> values = {0, static_cast<L>(~L{0})};
    for (const L power : digits::POWERS_OF_TEN<L>) {
        values.insert(values.end(), {static_cast<L>(power - 1), power, static_cast<L>(power + 1)});
    }
    for (int bit = 0; bit < static_cast<int>(8 * sizeof(L)); ++bit) {
        const L power = L{1} << bit;
        values.insert(values.end(), {static_cast<L>(power - 1), power});
    }
    for (const L value : values) {
        const std::string text = std::to_string(static_cast<unsigned long long>(value));
        ASSERT_EQ(digits::decimalDigitCount(value), text.size()) << text;
    }
}

} // namespace
} // namespace bigint::testing
