// Text kernels: digit values and characters, chunks of digits that fit one limb, the writer of
// a magnitude's digits, the accumulator that parsing multiplies into and a reader that feeds it
// a digit run of any length. The specified text conversion and the value API's text functions
// share them; they differ only in letter case, in how they treat a sign and in where they
// decide capacity.
#pragma once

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
/// highest non-zero one. Radix is std::uint32_t, or a compile-time radix such as Decimal.
template <class Radix>
char* formatDigits(Word value, std::uint32_t count, Radix radix, const char* characters,
                   char* end) noexcept {
    char* out = end;
    const bool all = count == 0;
    if constexpr (std::is_same_v<Radix, Decimal>) {
        for (; all ? value >= 10 : count >= 2; count -= all ? 0 : 2) {
            out -= 2;
            std::memcpy(out, &DECIMAL_PAIRS[2 * (value % 100)], 2);
            value /= 100;
        }
        if (all ? value != 0 : count == 1) {
            *--out = characters[value];
        }
    } else {
        for (; all ? value != 0 : count > 0; count -= all ? 0 : 1) {
            *--out = characters[value % radix];
            value /= radix;
        }
    }
    return out;
}

/// formatDigits for a radix known only at run time; the common radices become constants.
inline char* writeDigits(Word value, std::uint32_t count, std::uint32_t radix,
                         const char* characters, char* end) noexcept {
    switch (radix) {
    case 10:
        return formatDigits(value, count, Decimal{}, characters, end);
    case 16:
        return formatDigits(value, count, std::integral_constant<std::uint32_t, 16>{}, characters,
                            end);
    default:
        return formatDigits(value, count, radix, characters, end);
    }
}

/// Writes the digits of a magnitude so that they end just before `end`; returns where they
/// start. The magnitude is held in limbs of type L (32 or 64 bits), limbs[0..used) with
/// used > 0, and is destroyed. At most 1024 digits for a magnitude below 2^1024.
///
/// Each pass divides it by the chunk of one limb and writes the remainder's digits: radix^k, the
/// largest power of the radix that fits a word, for 32-bit limbs; its square radix^2k for
/// 64-bit limbs, whose remainder is written as two k-digit words. The last pass, whose quotient
/// is zero, writes only up to the highest non-zero digit. Digits come least significant first,
/// so they are written from the end of the text backwards.
template <class L>
char* writeMagnitude(L* limbs, std::uint32_t used, std::uint32_t radix, Letters letters,
                     char* end) {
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
        while (used > 0 && limbs[used - 1] == 0) {
            --used;
        }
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

/// An unsigned number being parsed, in limbs, least significant first. Room for 1088 bits: a
/// value below 2^1024 times one chunk of digits. The caller stops multiplying in before that.
class Accumulator {
    using Limb = word::Limb;
    using Double = word::Wider<Limb>::type;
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
        Limb carry = addend;
        for (std::uint32_t i = 0; i < used_; ++i) {
            const Double product = Double{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<Limb>(product);
            carry = static_cast<Limb>(product >> BITS);
        }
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
