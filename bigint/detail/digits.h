// Text kernels: digit values and characters, chunks of digits that fit one limb, the writer of
// a magnitude's digits, the accumulator that parsing multiplies into and a reader that feeds it
// a digit run of any length. The specified text conversion and the value API's text functions
// share them; they differ only in letter case, in how they treat a sign and in where they
// decide capacity.
#pragma once

#include "decimal_x86_64.h"
#include "limb_layout.h"
#include "limbs.h"
#include "reciprocal.h"
#include "word.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace bigint::digits {

using word::Word;

inline constexpr std::uint32_t MIN_RADIX = 2;
inline constexpr std::uint32_t MAX_RADIX = 36;

constexpr bool isValidRadix(std::uint32_t radix) noexcept {
    return radix >= MIN_RADIX && radix <= MAX_RADIX;
}

/// Digit values of the 256 character codes: 0-9, a-z and A-Z give 0 to 35, every other code
/// MAX_RADIX, which is below no radix. These are exactly the ASCII digits and letters that the
/// standard classification accepts in the default locale, fixed here so that a program that
/// changes its locale cannot change what a number's text means.
inline constexpr auto DIGIT_VALUES = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(MAX_RADIX);
    for (int c = '0'; c <= '9'; ++c) {
        values[c] = static_cast<std::uint8_t>(c - '0');
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
        values[c - 'a' + 'A'] = static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return values;
}();

inline std::uint32_t digitValue(char character) noexcept {
    return DIGIT_VALUES[static_cast<unsigned char>(character)];
}

/// The characters of the digit values 0 to 35, in one letter case.
enum class Letters { Capital, Small };

inline constexpr char CAPITAL_DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char SMALL_DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";

constexpr const char* digitCharacters(Letters letters) noexcept {
    return letters == Letters::Capital ? CAPITAL_DIGITS : SMALL_DIGITS;
}

/// "00" to "99": two decimal digits per division by 100.
inline constexpr auto DECIMAL_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

/// A power of the radix and its exponent: how many digits one division by it takes.
template <class L> struct Chunk {
    L power;
    std::uint32_t digits;
};

/// The largest power of the radix that fits a limb of type L.
template <class L> constexpr Chunk<L> chunkFor(std::uint32_t radix) noexcept {
    Chunk<L> chunk{static_cast<L>(radix), 1};
    while (chunk.power <= static_cast<L>(~L{0}) / radix) {
        chunk.power = static_cast<L>(chunk.power * radix);
        ++chunk.digits;
    }
    return chunk;
}

/// Radix 10 as a compile-time constant: its divisions and multiplications compile to
/// multiplications by constants and to shifts.
using Decimal = std::integral_constant<std::uint32_t, 10>;

/// Writes the `count` low digits of `value` in `radix` so that they end just before `end`, the
/// least significant last; returns where they start. count 0 writes the digits up to the
/// highest non-zero one. Radix is std::uint32_t, or a compile-time radix.
template <class Radix>
char* formatDigits(Word value, std::uint32_t count, Radix radix, const char* characters,
                   char* end) noexcept {
    char* out = end;
    for (const bool all = count == 0; all ? value != 0 : count > 0; count -= all ? 0 : 1) {
        *--out = characters[value % radix];
        value /= radix;
    }
    return out;
}

/// formatDigits for a radix known only at run time; radix 16 becomes a constant. (Radix 10
/// has a writer of its own, writeDecimal.)
inline char* writeDigits(Word value, std::uint32_t count, std::uint32_t radix,
                         const char* characters, char* end) noexcept {
    if (radix == 16) {
        return formatDigits(value, count, std::integral_constant<std::uint32_t, 16>{}, characters,
                            end);
    }
    return formatDigits(value, count, radix, characters, end);
}

// --- Radix 10 ---------------------------------------------------------------------------------
//
// Decimal text is what the program writes, so radix 10 has a writer whose every constant is
// known at compile time. Each pass divides the magnitude by the largest power of ten that fits
// a limb: 10^19 for 64-bit limbs, whose top bit it sets, so that the reciprocal division needs
// no shift at all; 10^9 for 32-bit limbs. The remainder, a chunk below 10^19 (or 10^9), is cut
// into pieces of eight digits by two divisions by the constant 10^8, and each piece is written
// two digits at a time from one fixed-point product, without a division per pair. On x86-64
// (decimal_x86_64.h) the division's step is in assembly, and the low sixteen digits of a chunk
// are written at once in SSE2.

/// value < 10^8 as exactly eight digits, leading zeros included, at out[0..8).
///
/// t / 2^32 is value / 10^6 in fixed point: t = ceil(value * M / 2^16) with M = ceil(2^48 /
/// 10^6), so t lies in [X, X + 443) for X = value * 2^32 / 10^6 (M exceeds 2^48 / 10^6 by less
/// than 0.29, which value < 10^8 scales to less than 442 after the shift, and the ceiling adds
/// less than one). Every slot from X to X + 2^32 / 10^6 gives the same digits: for j = 0..3,
/// floor(t * 100^j / 2^32) = floor(value / 10^(6 - 2j)). So the integer part of t is the top
/// two digits, and each multiplication of the fraction by 100 brings up the next two.
inline void writeEightDigits(std::uint32_t value, char* out) noexcept {
    assert(value < 100'000'000);
    constexpr std::uint64_t M =
        (std::uint64_t{1} << 48) / 1'000'000 + 1; // 2^48 / 10^6 is no integer
    constexpr std::uint64_t LOW_HALF = 0xFFFFFFFF;
    std::uint64_t t = (value * M + 0xFFFF) >> 16;
    for (int i = 0; i < 8; i += 2) {
        std::memcpy(out + i, &DECIMAL_PAIRS[2 * (t >> 32)], 2);
        t = (t & LOW_HALF) * 100;
    }
}

/// The chunk of one limb in radix 10: 10^19 for 64-bit limbs, 10^9 for 32-bit ones.
template <class L> inline constexpr Chunk<L> DECIMAL_CHUNK = chunkFor<L>(10);

/// A full chunk, value < DECIMAL_CHUNK<L>.power, as exactly its 19 (or 9) digits, leading zeros
/// included, at out[0..digits).
template <class L> void writeDecimalChunk(L value, char* out) noexcept {
    constexpr std::uint32_t PIECE = 100'000'000;
    if constexpr (DECIMAL_CHUNK<L>.digits == 19) {
#if defined(BIGINT_HAS_DECIMAL_X86_64)
        constexpr L SIXTEEN_DIGITS = 10'000'000'000'000'000;
        const auto top = static_cast<std::uint32_t>(value / SIXTEEN_DIGITS); // below 1000
        out[0] = static_cast<char>('0' + top / 100);
        std::memcpy(out + 1, &DECIMAL_PAIRS[2 * (top % 100)], 2);
        x86_64::writeSixteenDigits(value - L{top} * SIXTEEN_DIGITS, out + 3);
#else
        const L high = value / PIECE;                              // below 10^11
        const auto top = static_cast<std::uint32_t>(high / PIECE); // below 1000
        out[0] = static_cast<char>('0' + top / 100);
        std::memcpy(out + 1, &DECIMAL_PAIRS[2 * (top % 100)], 2);
        writeEightDigits(static_cast<std::uint32_t>(high - L{top} * PIECE), out + 3);
        writeEightDigits(static_cast<std::uint32_t>(value - high * PIECE), out + 11);
#endif
    } else {
        static_assert(DECIMAL_CHUNK<L>.digits == 9);
        const auto top = static_cast<std::uint32_t>(value / PIECE); // below 10
        out[0] = static_cast<char>('0' + top);
        writeEightDigits(static_cast<std::uint32_t>(value - L{top} * PIECE), out + 1);
    }
}

/// The powers of ten that fit a limb of type L: 10^0 to 10^19 (or 10^9).
template <class L>
inline constexpr auto POWERS_OF_TEN = [] {
    std::array<L, DECIMAL_CHUNK<L>.digits + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = static_cast<L>(powers[i - 1] * 10);
    }
    return powers;
}();

/// The number of decimal digits of value, 1 for zero. A value of b bits has
/// floor(b * log10(2)) or one more digits, and one comparison with a power of ten decides; 1233
/// / 4096 is log10(2) to within 5 * 10^-6, too close for any b up to 64 to cross a whole number.
template <class L> constexpr std::uint32_t decimalDigitCount(L value) noexcept {
    const auto guess = static_cast<std::uint32_t>(std::bit_width(value) * 1233) >> 12;
    return guess + (value >= POWERS_OF_TEN<L>[guess] ? 1 : 0) + (value == 0 ? 1 : 0);
}

/// The digits of value < DECIMAL_CHUNK<L>.power up to its highest non-zero one ("0" for zero),
/// so that they end just before `end`; returns where they start. The whole chunk is written,
/// leading zeros included, and the start placed after them: the number of digits comes from
/// the value's bit width without a branch, where a loop over the digits would stop at a
/// different place for every value and mispredict. So end[-digits..0) must be writable, the
/// zeros before the start included.
template <class L> char* writeLeadingChunk(L value, char* end) noexcept {
    writeDecimalChunk(value, end - DECIMAL_CHUNK<L>.digits);
    return end - decimalDigitCount(value);
}

/// Division by the decimal chunk of a limb, all of whose constants are known at compile time:
/// the reciprocal division of word::Divisor, with the running remainder in a register.
template <class L> struct DecimalChunkDivisor {
    using Double = typename word::Wider<L>::type;
    static constexpr int BITS = 8 * sizeof(L);
    static constexpr L DIVISOR = DECIMAL_CHUNK<L>.power;
    /// The reciprocal division by the chunk, its constants computed once, by word::Divisor.
    static constexpr word::Divisor<L> BY{DIVISOR};
    static constexpr int SHIFT = BY.shift(); // 0 for 10^19, 2 for 10^9
    static constexpr L NORMALIZED = BY.normalized();
    static constexpr L RECIPROCAL = BY.reciprocal();

    /// One step of the division: (remainder * 2^N + next) / DIVISOR, the remainder scaled by
    /// 2^SHIFT and below NORMALIZED; the remainder becomes that of the step. In assembly on
    /// x86-64 (64-bit limbs, whose chunk needs no shift), in portable C++ elsewhere.
    static L divideStep(L& remainder, L next) noexcept {
#if defined(BIGINT_HAS_DECIMAL_X86_64)
        if constexpr (sizeof(L) == sizeof(std::uint64_t)) {
            static_assert(SHIFT == 0);
            return x86_64::divideStepByReciprocal(remainder, next, NORMALIZED, RECIPROCAL);
        } else {
            return divideStepPortable(remainder, next);
        }
#else
        return divideStepPortable(remainder, next);
#endif
    }

    /// divideStep in portable C++.
    static L divideStepPortable(L& remainder, L next) noexcept {
        const L u1 =
            SHIFT == 0 ? remainder : static_cast<L>(remainder | (next >> (BITS - SHIFT) % BITS));
        const L u0 = static_cast<L>(next << SHIFT);
        // The estimate RECIPROCAL * u1 + (u1 * 2^N + u0), in two limbs.
        const Double product = Double{RECIPROCAL} * u1;
        const L estimateLow = static_cast<L>(static_cast<L>(product) + u0);
        const L estimateHigh =
            static_cast<L>(static_cast<L>(product >> BITS) + u1 + (estimateLow < u0 ? 1 : 0));
        L quotient = static_cast<L>(estimateHigh + 1);
        L rest = static_cast<L>(u0 - quotient * NORMALIZED);
        // The estimate is one too large about as often as not, data-dependent: a branch
        // here mispredicts on every other limb, so the correction is a mask instead.
        const L tooLarge = static_cast<L>(L{0} - (rest > estimateLow ? 1 : 0));
        quotient = static_cast<L>(quotient + tooLarge);
        rest = static_cast<L>(rest + (tooLarge & NORMALIZED));
        if (rest >= NORMALIZED) [[unlikely]] {
            ++quotient;
            rest -= NORMALIZED;
        }
        remainder = rest;
        return quotient;
    }

    /// limbs[0..used) = limbs[0..used) / DIVISOR; returns the remainder.
    static L divide(L* limbs, std::uint32_t used) noexcept {
        return divide<1>(limbs, used)[0];
    }

    /// limbs[0..used) = limbs[0..used) / DIVISOR^PASSES, as PASSES divisions by DIVISOR in one
    /// sweep from the top limb down: each quotient limb of a pass goes straight into the next
    /// pass. Each pass waits on its own running remainder only, so the processor overlaps the
    /// passes' steps, and the magnitude is read and written once. Returns the remainders, the
    /// first pass's (the lowest chunk) first.
    ///
    /// The quotient of p passes is below 2^(pN) / DIVISOR^p, so its top p - 1 limbs are zero
    /// and the one below them is less than DIVISOR (2^p for 64-bit limbs, 2^(2.1p) for 32-bit
    /// ones): pass p + 1 meets zeros at the top p - 1 limbs and then a limb whose division, from
    /// a zero remainder, leaves the limb itself as the remainder and a zero quotient. Those
    /// steps are not taken, which spares (PASSES - 1) * PASSES / 2 of the sweep's steps.
    template <std::size_t PASSES>
    static std::array<L, PASSES> divide(L* limbs, std::uint32_t used) noexcept {
        std::array<L, PASSES> remainders{}; // scaled by 2^SHIFT, below NORMALIZED
        std::uint32_t i = used;
        for (std::size_t top = 0; top + 1 < PASSES && i > 0; ++top) {
            L next = limbs[--i];
            for (std::size_t pass = 0; pass <= top; ++pass) {
                next = divideStep(remainders[pass], next);
            }
            assert(next < DIVISOR);
            remainders[top + 1] = static_cast<L>(next << SHIFT);
            limbs[i] = 0;
        }
        while (i-- > 0) {
            L next = limbs[i];
            for (L& remainder : remainders) {
                next = divideStep(remainder, next);
            }
            limbs[i] = next;
        }
        for (L& remainder : remainders) {
            remainder >>= SHIFT;
        }
        return remainders;
    }
};

/// writeMagnitude in radix 10: the same text, from divisions by a compile-time chunk, several
/// in each sweep over the magnitude. The magnitude limbs[0..used) is destroyed.
template <class L> char* writeDecimal(L* limbs, std::uint32_t used, char* end) noexcept {
    constexpr Chunk<L> CHUNK = DECIMAL_CHUNK<L>;
    used = limbs::trimmed(limbs, used);
    if (used == 0) {
        // Only from an object whose size code is at odds with its words: no digits, as in
        // every other radix.
        return end;
    }
    char* out = end;
    // A sweep divides by PASSES chunks at once and writes their remainders, the lowest first.
    // It runs only while the magnitude has at least PASSES chunks' worth, so that the quotient
    // is not zero and every chunk is written in full with its leading zeros; the quotient is
    // above magnitude / 2^(PASSES * N), so at most PASSES limbs shorter. More passes per sweep
    // overlap more of their steps: four while there are more than four limbs (2^256 > 10^76,
    // 2^128 > 10^36 for 32-bit limbs), two while the magnitude is at least two chunks, then one
    // while it is at least one. The last chunk, the magnitude once it is below the chunk, needs
    // no division. A sweep of four divides by a number between 2^(3N) and 2^(4N - 3) (10^76,
    // 10^36), so its quotient is three or four limbs shorter, and one limb tells which.
    using Divisor = DecimalChunkDivisor<L>;
    using Double = typename Divisor::Double;
    constexpr Double TWO_CHUNKS = Double{CHUNK.power} * CHUNK.power;
    while (used > 4) {
        for (const L chunk : Divisor::template divide<4>(limbs, used)) {
            out -= CHUNK.digits;
            writeDecimalChunk(chunk, out);
        }
        used -= limbs[used - 4] == 0 ? 4 : 3;
    }
    while (used > 2 ||
           (used == 2 && ((Double{limbs[1]} << (8 * sizeof(L))) | limbs[0]) >= TWO_CHUNKS)) {
        for (const L chunk : Divisor::template divide<2>(limbs, used)) {
            out -= CHUNK.digits;
            writeDecimalChunk(chunk, out);
        }
        used = limbs::trimmed(limbs, used);
    }
    while (used > 1 || limbs[0] >= CHUNK.power) {
        out -= CHUNK.digits;
        writeDecimalChunk(Divisor::divide(limbs, used), out);
        used -= limbs[used - 1] == 0 ? 1 : 0;
    }
    return writeLeadingChunk(limbs[0], out);
}

/// writeMagnitude in a radix other than 10, known only at run time. Each pass divides by the
/// chunk of one limb and writes the remainder's digits: radix^k, the largest power of the radix
/// that fits a word, for 32-bit limbs; its square radix^2k for 64-bit limbs, whose remainder is
/// written as two k-digit words. The last pass, whose quotient is zero, writes only up to the
/// highest non-zero digit.
template <class L>
char* writeInRadix(L* limbs, std::uint32_t used, std::uint32_t radix, Letters letters, char* end) {
    constexpr bool wordPairs = sizeof(L) > sizeof(Word);
    const char* const characters = digitCharacters(letters);
    const Chunk<Word> wordChunk = chunkFor<Word>(radix);
    const L chunk = static_cast<L>(wordChunk.power) * (wordPairs ? wordChunk.power : 1);
    const word::Divisor<L> by(chunk);
    char* out = end;
    for (;;) {
        L scaledRemainder = 0;
        for (std::uint32_t i = used; i-- > 0;) {
            limbs[i] = by.divideStep(scaledRemainder, limbs[i]);
        }
        used = limbs::trimmed(limbs, used);
        L remainder = by.unscale(scaledRemainder);
        const bool last = used == 0;
        if constexpr (wordPairs) {
            if (!last || remainder >= wordChunk.power) {
                out = writeDigits(static_cast<Word>(remainder % wordChunk.power), wordChunk.digits,
                                  radix, characters, out);
                remainder /= wordChunk.power;
            }
        }
        out = writeDigits(static_cast<Word>(remainder), last ? 0 : wordChunk.digits, radix,
                          characters, out);
        if (last) {
            return out;
        }
    }
}

/// Writes the digits of a magnitude so that they end just before `end`; returns where they
/// start. The magnitude is held in limbs of type L (32 or 64 bits), limbs[0..used), and is
/// destroyed; it is not zero, except in an object at odds with its words, for which nothing is
/// written. At most 1024 digits for a magnitude below 2^1024, and no more than 1024 characters
/// before `end` are written (in radix 10 the last chunk's leading zeros, in front of the
/// returned start, are written too). Digits come least significant
/// first, so they are written from the end of the text backwards: by writeDecimal in radix 10,
/// by writeInRadix in every other radix.
template <class L>
char* writeMagnitude(L* limbs, std::uint32_t used, std::uint32_t radix, Letters letters,
                     char* end) {
    return radix == 10 ? writeDecimal(limbs, used, end)
                       : writeInRadix(limbs, used, radix, letters, end);
}

/// An unsigned number being parsed, in limbs, least significant first. Room for 1088 bits: a
/// value below 2^1024 times one chunk of digits. The caller stops multiplying in before that.
class Accumulator {
    using Limb = word::Limb;
    static constexpr std::uint32_t BITS = 8 * sizeof(Limb);

public:
    /// Limbs of room.
    static constexpr std::uint32_t CAPACITY = 1088 / BITS;

    [[nodiscard]] std::uint32_t bits() const noexcept {
        return used_ == 0 ? 0 : BITS * (used_ - 1) + std::bit_width(limbs_[used_ - 1]);
    }

    /// value = value * factor + addend. (2^N - 1)^2 + (2^N - 1) < 2^2N, so every step fits the
    /// double limb and the carry one limb.
    void multiplyAdd(Limb factor, Limb addend) noexcept {
        const Limb carry = limbs::multiplyLimb(limbs_, used_, factor, limbs_, addend);
        if (carry != 0) {
            assert(used_ < CAPACITY && "the caller stops before the accumulator is full");
            if (used_ < CAPACITY) {
                limbs_[used_++] = carry;
            }
        }
    }

    /// The limbs in use, the top one non-zero; none for zero.
    [[nodiscard]] const Limb* limbs() const noexcept { return limbs_; }
    [[nodiscard]] std::uint32_t used() const noexcept { return used_; }

    /// Writes the value as words, least significant first; returns how many it wrote (the
    /// words of its limbs, so possibly one zero word more than the value needs).
    std::uint32_t copyTo(Word* words) const noexcept {
        word::toWords(limbs_, used_, words);
        return used_ * word::WORDS_PER_LIMB;
    }

private:
    Limb limbs_[CAPACITY];
    std::uint32_t used_ = 0;
};

/// The magnitude of a run of digits of any length, fed one digit at a time, in bounded work and
/// memory. Digits gather into a chunk of one limb, and each full chunk is multiplied in: value
/// = value * radix^k + chunk. Digits never make a value smaller, so once it has more than
/// LIMIT_BITS bits, more than any BigInt holds, the reader stops multiplying and only remembers
/// that the run is too large; the caller goes on to find where the run ends. Radix is
/// std::uint32_t, or a compile-time radix such as Decimal.
template <class Radix> class DigitReader {
    using Limb = word::Limb;

public:
    /// Above this the value is out of range whatever its sign. A value of at most LIMIT_BITS
    /// bits times a chunk, plus a chunk, is below 2^(LIMIT_BITS + limb bits): the accumulator
    /// always has room for the next chunk.
    static constexpr std::uint32_t LIMIT_BITS = 1024;
    static_assert(LIMIT_BITS + 8 * sizeof(Limb) <= 8 * sizeof(Limb) * Accumulator::CAPACITY);

    explicit DigitReader(Radix radix) noexcept : radix_(radix), chunk_(chunkFor<Limb>(radix)) {}

    /// Appends one digit, below the radix.
    void add(std::uint32_t digit) noexcept {
        assert(digit < static_cast<std::uint32_t>(radix_));
        pending_ = static_cast<Limb>(pending_ * radix_ + digit);
        if (++pendingDigits_ == chunk_.digits) {
            multiplyIn(chunk_.power);
        }
    }

    /// Multiplies in the digits of a chunk not yet full; the value is then that of the digits
    /// added so far.
    void finish() noexcept {
        if (pendingDigits_ > 0) {
            Limb power = 1;
            for (std::uint32_t i = 0; i < pendingDigits_; ++i) {
                power = static_cast<Limb>(power * radix_);
            }
            multiplyIn(power);
        }
    }

    /// The value has more than LIMIT_BITS bits; then magnitude() is not its value.
    [[nodiscard]] bool tooLarge() const noexcept { return tooLarge_; }

    /// The value of the digits, once finished and not too large.
    [[nodiscard]] const Accumulator& magnitude() const noexcept { return value_; }

private:
    void multiplyIn(Limb power) noexcept {
        if (!tooLarge_) {
            value_.multiplyAdd(power, pending_);
            tooLarge_ = value_.bits() > LIMIT_BITS;
        }
        pending_ = 0;
        pendingDigits_ = 0;
    }

    Radix radix_;
    Chunk<Limb> chunk_;
    Accumulator value_;
    Limb pending_ = 0;
    std::uint32_t pendingDigits_ = 0;
    bool tooLarge_ = false;
};

} // namespace bigint::digits
