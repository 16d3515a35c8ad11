// The BigInt type: its representation, construction, sizing and inspection, and the word-exact
// calls (add, subtract, multiply, divide, the shifts, negate and the text of setText/toText),
// which keep the word counts their methods leave and refuse operands that need all 32 words.
// The conversions to and from the built-in types are defined here too. The value API, which
// makes BigInt an integer in the C++ manner, is declared in operators.h, numeric.h and chars.h;
// bigint.h includes everything.
//
// Representation
// --------------
// A BigInt keeps its value in `words`, 32-bit words least significant first, read as a two's-
// complement number over the first `wordCount` words. Words from `wordCount` upward are not
// part of the value and may hold anything. Beside the words it carries `bitLength`, a size code
// that tells sign, zero and magnitude at once:
//
//   0        the value is zero;
//   n > 0    the value is positive with n significant bits: 2^(n-1) <= value <= 2^n - 1;
//   -w < 0   the value is negative and w is its minimal two's-complement width,
//            w = 1 + bits(-1 - value): -2^(w-1) <= value <= -2^(w-2) - 1 (w = 1 is -1 alone).
//
// The code is monotone in the value, so sign, zero, size and most comparisons are read from
// `bitLength` without touching the words. The sign fill, the word that extends a value upward,
// is 0 for bitLength >= 0 and 0xFFFFFFFF for bitLength < 0.
//
// Normalised form: 1 <= wordCount <= MAX_WORDS, the first wordCount words (sign taken from bit
// 31 of the top word) are the value, and bitLength is its code. wordCount need not be minimal:
// operations grow it as they need and shrink it only where they say so, so the words from
// wordsNeeded() to wordCount - 1 are sign fill. Every operation takes and leaves normalised
// values, with one exception:
//
// Full-width positive form: a positive value whose top word has bit 31 set, with no word above
// it. The words read as an unsigned number are the value, bitLength = 32 * wordCount is right,
// and the sign is carried by bitLength alone. Only shiftLeftOne makes it (doubling a value
// whose top word has bit 30 set). Every operation accepts it but normalize, which reads the
// sign from the top word. wordsNeeded (wordCount + 1), testBit, isZero, compare, isLess,
// isGreater, copying, assign, moveTo, resize, the shifts, add and subtract read it as it
// stands; negate, multiply, divide and toText take it as the same value held one word wider,
// as resize(wordCount + 1) leaves it, and give that value's results and word counts. A
// full-width value of MAX_WORDS words, 2^1023 and above, has no such wider form: like
// -2^1023, whose magnitude needs a 33rd word as well, it is capacity overflow wherever an
// operation needs its value (to negate it, as a non-zero factor, to divide it or by it, to
// write it in a valid radix).
//
// Capacity: MAX_WORDS = 32 words, so values run from -2^1023 to 2^1023 - 1. An operation that
// would need more words raises Fault::CapacityOverflow (see fault.h) and returns no result. An
// operand that is not a result is never changed; resize, clearToWords, negate and the shifts
// leave their own object unchanged; every result object of add, subtract, multiply and divide,
// also one that is an operand, holds either its former value or zero in normalised form.
//
// Objects that break the form: the fields are public, so an object can hold anything. Every
// operation checks the objects it reads at its entry. A debug build asserts the whole form
// (normalised, or full-width positive). A release build checks only wordCount in 1 to
// MAX_WORDS and bitLength in -1024 to 1024: an operation that may raise raises capacity
// overflow for an object outside that, and one that may not reads no more than MAX_WORDS of
// its words. An object within those ranges whose bitLength is at odds with its words gives
// unspecified results, but no operation reads or writes outside the objects, its own locals
// and the room it documents for a caller's buffer, and none divides by zero.
//
// Aliasing: in every free function a result may be the same object as an operand, and operands
// may be one object.
#pragma once

#include <bigint/fault.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace bigint {

/// Capacity of a BigInt in 32-bit words.
inline constexpr std::uint32_t MAX_WORDS = 32;

namespace detail {
template <class T> inline constexpr bool isInt128 = false;
#if defined(__SIZEOF_INT128__)
__extension__ using Int128 = __int128;
__extension__ using UnsignedInt128 = unsigned __int128;
template <> inline constexpr bool isInt128<Int128> = true;
template <> inline constexpr bool isInt128<UnsignedInt128> = true;
#endif
template <class T>
inline constexpr bool isCharacter =
    std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

/// The size code of a two's-complement number whose sign fill is `fill` (0 or all ones) and
/// whose words above `index` are all that fill, word `index` being `highest`: every size code
/// is this one formula. For a zero or -1 that is its own word 0, highest is the fill itself.
/// With x = highest ^ fill the value has b = 32 index + bit_width(x) significant bits beside
/// its sign; the code is b for a fill of 0 and -(b + 1) = ~b = b ^ fill for a fill of all ones,
/// formed without a branch on the sign, which results of mixed signs would mispredict.
constexpr std::int32_t codeOfHighest(std::uint32_t fill, std::uint32_t highest,
                                     std::uint32_t index) noexcept {
    const auto bits = static_cast<std::int32_t>(32 * index + std::bit_width(highest ^ fill));
    return bits ^ static_cast<std::int32_t>(fill);
}
} // namespace detail

/// Every built-in integer type, bool and the character types included, and __int128 and
/// unsigned __int128 where the compiler has them (also in strict ISO mode, where std::integral
/// leaves them out).
template <class T>
concept Integral = std::integral<T> || detail::isInt128<std::remove_cv_t<T>>;

/// The integer types that convert to BigInt implicitly: every Integral type but bool and the
/// character types, whose values are rarely meant as numbers.
template <class T>
concept IntegerValue = Integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
                       !detail::isCharacter<std::remove_cv_t<T>>;

struct BigInt;

namespace invariant {
/// The object is in the normalised form or in the full-width positive form (detail/invariant.h).
[[nodiscard]] bool isValid(const BigInt& value) noexcept;
} // namespace invariant

/// Fixed-capacity two's-complement integer; see the comment at the top of this header.
struct BigInt {
    /// Number of words in use, 1 to MAX_WORDS.
    std::uint32_t wordCount;
    /// Size code of the value: 0 zero, n > 0 positive of n bits, -w negative of width w.
    std::int32_t bitLength;
    /// The value, least significant word first; only words below wordCount are meaningful.
    std::uint32_t words[MAX_WORDS];

    // --- Construction and re-initialisation ---------------------------------------------

    /// Zero in one word. Only word 0 is written (in a constant expression every word, which
    /// constant evaluation asks of a value, and which costs nothing at run time).
    constexpr BigInt() noexcept : wordCount(1), bitLength(0) {
        words[0] = 0;
        clearAboveInConstantEvaluation();
    }

    /// The value of a built-in integer, in the fewest words (one for every 32-bit signed
    /// value, as setInt). Implicit, since it never loses anything; there is no implicit
    /// conversion from a floating-point type. Usable in constant expressions.
    template <IntegerValue T> constexpr BigInt(T value) noexcept;

    /// A floating-point value truncated toward zero, as a cast to an integer type would: exact
    /// for every integral value of the type. NaN and the infinities raise std::domain_error; a
    /// value outside -2^1023 .. 2^1023 - 1 raises capacity overflow.
    explicit BigInt(float value);
    explicit BigInt(double value);
    explicit BigInt(long double value);

    /// bool and the character types are not numbers: a BigInt is not made from them.
    template <class T>
    requires(std::same_as<std::remove_cv_t<T>, bool> || detail::isCharacter<std::remove_cv_t<T>>)
        BigInt(T)
    = delete;

    /// Reads `count` words at `source`, word 0 first, as a two's-complement number (bit 31 of the
    /// last word is the sign). A null source or a count of 0 gives zero in one word; a count
    /// above MAX_WORDS raises capacity overflow.
    BigInt(const std::uint32_t* source, std::uint32_t count);

    /// Parses `text` in `radix` (2 to 36); see setText.
    BigInt(const char* text, std::uint32_t radix);

    /// A null source of words or of text: zero in one word, as either constructor gives it.
    BigInt(std::nullptr_t, std::uint32_t) noexcept : BigInt() {}

    /// Copies wordCount, bitLength and the words in use; the rest of the array is not copied.
    constexpr BigInt(const BigInt& other) noexcept
        : wordCount(other.wordCount), bitLength(other.bitLength) {
        copyWordsFrom(other);
    }

    /// As assign.
    constexpr BigInt& operator=(const BigInt& other) noexcept { return assign(other); }

    /// Re-initialises this object as BigInt(value) does.
    constexpr BigInt& setInt(std::int32_t value) noexcept {
        wordCount = 1;
        words[0] = static_cast<std::uint32_t>(value);
        bitLength = detail::codeOfHighest(value < 0 ? ~0U : 0U, words[0], 0);
        clearAboveInConstantEvaluation();
        return *this;
    }

    /// Re-initialises this object as BigInt(source, count) does.
    void setWords(const std::uint32_t* source, std::uint32_t count);

    /// Re-initialises this object from text: an optional leading '-', then the longest run of
    /// digits below `radix` (0-9, then a-z or A-Z for 10 to 35). Anything after the run is
    /// ignored; text without digits, a null `text`, or a radix outside 2 to 36, gives zero. Raises
    /// capacity overflow when the accumulated value times the radix reaches 2^991 (in radix 10 the
    /// longest magnitude that parses is 2^991 + 1).
    void setText(const char* text, std::uint32_t radix);

    // --- Copy and hand-over ---------------------------------------------------------------

    /// Copies `source` into this object (nothing happens when it is this object).
    constexpr BigInt& assign(const BigInt& source) noexcept {
        if (&source != this) {
            wordCount = source.wordCount;
            bitLength = source.bitLength;
            copyWordsFrom(source);
        }
        return *this;
    }

    /// Hands this value to `destination` and leaves this object zero in one word; handed to
    /// itself, the value stays.
    void moveTo(BigInt& destination) noexcept;

    // --- Sizing ---------------------------------------------------------------------------

    /// Makes this object zero with `count` words in use (0 counts as 1), of which only word 0
    /// is written: words 1 to count - 1 must be written before they are read. A count above
    /// MAX_WORDS raises capacity overflow and leaves the object unchanged.
    void clearToWords(std::uint32_t count);

    /// Sets wordCount to `count` (0 counts as 1), extending with the sign fill or dropping top
    /// words; bitLength is not touched, so a shrink must keep the value or be followed by
    /// normalize. A count above MAX_WORDS raises capacity overflow before anything changes.
    void resize(std::uint32_t count);

    /// The least number of words that hold the value with its sign bit, from bitLength alone:
    /// 0 for zero, n / 32 + 1 for n bits, (w - 1) / 32 + 1 for a negative value of width w.
    [[nodiscard]] constexpr std::uint32_t wordsNeeded() const noexcept {
        // One bit more than the magnitude has, for the sign: 31 bits fit one word, 32 need two.
        if (bitLength >= 0) {
            return bitLength == 0 ? 0 : static_cast<std::uint32_t>(bitLength) / 32 + 1;
        }
        return static_cast<std::uint32_t>(-(bitLength + 1)) / 32 + 1; // (w - 1) / 32 + 1
    }

    // --- Inspection -----------------------------------------------------------------------

    /// Bit `index` of the two's-complement form (of the unsigned one, for the full-width
    /// positive form). Precondition: index < 32 * wordCount.
    [[nodiscard]] bool testBit(std::uint32_t index) const noexcept;

    /// bitLength is 0.
    [[nodiscard]] constexpr bool isZero() const noexcept { return bitLength == 0; }

    /// compare(*this, other) < 0.
    [[nodiscard]] constexpr bool isLess(const BigInt& other) const noexcept;

    /// compare(*this, other) > 0.
    [[nodiscard]] constexpr bool isGreater(const BigInt& other) const noexcept;

    /// Recomputes bitLength from the words in use, reading bit 31 of the top word as the sign.
    /// wordCount and the words are not changed.
    void normalize() noexcept;

    // --- In-place arithmetic --------------------------------------------------------------

    /// The value becomes its negation. Grows by one word only for the most negative value of
    /// its wordCount and for the full-width positive form; that is capacity overflow at
    /// MAX_WORDS words, for -2^1023 and for 2^1023 and above.
    void negate();

    /// The value is doubled. A word is added only when a one bit leaves the top word, which
    /// is capacity overflow at MAX_WORDS words; the value is left unchanged then. bitLength is
    /// kept exact without a normalize, so the result may be in the full-width positive form.
    void shiftLeftOne();

    /// The value is multiplied by 2^(32 * count). wordCount becomes the larger of itself and
    /// wordsNeeded() + count; beyond MAX_WORDS that is capacity overflow, before any change.
    void shiftLeftWords(std::uint32_t count);

    // --- Text -----------------------------------------------------------------------------

    /// Writes the value in `radix`: a '-' for negative values, the digits of the magnitude
    /// without leading zeros (capitals for 10 to 35), then a NUL; zero is "0" in any radix,
    /// and any other value gives empty text in a radix outside 2 to 36. `buffer` must have
    /// room for the longest text of the radix (1025 characters in radix 2, 310 in radix 10).
    /// -2^1023, and a full-width value of MAX_WORDS words, raise capacity overflow before
    /// anything is written.
    void toText(char* buffer, std::uint32_t radix) const;

    /// The text of toText, as a std::string (this one allocates), for every value including
    /// -2^1023; a radix outside 2 to 36 raises std::invalid_argument.
    [[nodiscard]] std::string toString(std::uint32_t radix = 10) const;

    /// The whole of `text` as fromChars reads it (chars.h): an optional '-', then digits of
    /// `base` only. Anything else, and a base outside 2 to 36, raises std::invalid_argument; a
    /// value outside the range raises capacity overflow.
    [[nodiscard]] static BigInt parse(std::string_view text, int base = 10);

    // --- Conversions ----------------------------------------------------------

    /// The value is representable in T.
    template <Integral T> [[nodiscard]] bool fits() const noexcept;

    /// The value as a T; std::range_error when it does not fit.
    template <Integral T> [[nodiscard]] T to() const;

    /// As to<T>().
    template <Integral T>
    requires(!std::same_as<std::remove_cv_t<T>, bool>) explicit operator T() const {
        return to<T>();
    }

    /// The value is not zero.
    explicit operator bool() const noexcept { return bitLength != 0; }

    /// The nearest double, ties to even (every BigInt lies within the range of double).
    [[nodiscard]] double toDouble() const noexcept;
    /// The nearest float, ties to even; past float's range, infinity of the value's sign.
    [[nodiscard]] float toFloat() const noexcept;
    /// The nearest long double, ties to even.
    [[nodiscard]] long double toLongDouble() const noexcept;

    /// As toFloat(), toDouble() and toLongDouble().
    explicit operator float() const noexcept { return toFloat(); }
    explicit operator double() const noexcept { return toDouble(); }
    explicit operator long double() const noexcept { return toLongDouble(); }

private:
    /// In a constant expression, words 1 and up become 0: a constant's every word must have a
    /// value. At run time nothing happens, and those words keep whatever they hold.
    constexpr void clearAboveInConstantEvaluation() noexcept {
        if (std::is_constant_evaluated()) {
            std::fill(words + 1, words + MAX_WORDS, 0U);
        }
    }

    /// The words of `other` that hold its value (never more than MAX_WORDS); in a constant
    /// expression all of them.
    constexpr void copyWordsFrom(const BigInt& other) noexcept {
        if (std::is_constant_evaluated()) {
            std::copy_n(other.words, MAX_WORDS, words);
            return;
        }
        assert(invariant::isValid(other) &&
               "a BigInt that is neither normalised nor full-width positive");
        copyLowWords(other.words, other.wordCount < MAX_WORDS ? other.wordCount : MAX_WORDS, words);
    }

    /// to[0..count) = from[0..count), count <= MAX_WORDS, in vector moves: blocks from the
    /// bottom and a last one that ends at word count, overlapping the one before it. A plain
    /// copy of a length known only at run time compiles to a string instruction, whose start
    /// costs more than copying these few words.
    static void copyLowWords(const std::uint32_t* from, std::uint32_t count,
                             std::uint32_t* to) noexcept {
        auto copyBlock = [&](std::uint32_t at, std::uint32_t blockWords) {
            std::memcpy(to + at, from + at, blockWords * sizeof(std::uint32_t));
        };
        auto copyTwoBlocks = [&](std::uint32_t blockWords) {
            copyBlock(0, blockWords);
            copyBlock(count - blockWords, blockWords);
        };
        if (count >= 16) {
            copyBlock(0, 8);
            copyBlock(8, 8);
            if (count > 24) {
                copyBlock(16, 8);
            }
            copyBlock(count - 8, 8);
        } else if (count >= 8) {
            copyTwoBlocks(8);
        } else if (count >= 4) {
            copyTwoBlocks(4);
        } else if (count >= 2) {
            copyTwoBlocks(2);
        } else if (count == 1) {
            copyBlock(0, 1);
        }
    }
};

/// Three-way comparison: the difference of the size codes when they differ, else 0, -1 or +1
/// from the first word that differs, read from the highest significant word down.
[[nodiscard]] constexpr std::int32_t compare(const BigInt& a, const BigInt& b) noexcept {
    if (!std::is_constant_evaluated()) {
        assert(invariant::isValid(a) && invariant::isValid(b) &&
               "a BigInt that is neither normalised nor full-width positive");
    }
    if (a.bitLength != b.bitLength) {
        // The code is monotone in the value, so its difference orders the two. Formed wider,
        // so that codes beyond the capacity cannot overflow it.
        const std::int64_t difference = std::int64_t{a.bitLength} - b.bitLength;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(difference, INT32_MIN, INT32_MAX));
    }
    if (a.bitLength == 0 || a.bitLength == -1) {
        return 0; // two zeros or two values -1
    }
    // Same sign and size: the words above the highest bit that differs from the sign are the
    // same sign fill in both, so the comparison starts at the word holding that bit. The code
    // is negated as an unsigned number, so that no code overflows; the words read stay within
    // those that both objects hold, whatever their codes claim.
    const auto code = static_cast<std::uint32_t>(a.bitLength);
    const std::uint32_t top = a.bitLength > 0 ? (code - 1) / 32 : (0 - code - 2) / 32;
    const std::uint32_t count = std::min({top + 1, a.wordCount, b.wordCount, MAX_WORDS});
    for (std::uint32_t i = count; i-- > 0;) {
        if (a.words[i] != b.words[i]) {
            return a.words[i] < b.words[i] ? -1 : 1;
        }
    }
    return 0;
}

constexpr bool BigInt::isLess(const BigInt& other) const noexcept {
    return compare(*this, other) < 0;
}

constexpr bool BigInt::isGreater(const BigInt& other) const noexcept {
    return compare(*this, other) > 0;
}

/// result = a + b. The working width is one word more than the wider operand needs; when it
/// exceeds MAX_WORDS the call raises capacity overflow, so no operand may need all 32 words.
/// result has that working width when neither operand is negative, and one word less when one
/// is (or both are and the sum still fits it).
void add(const BigInt& a, const BigInt& b, BigInt& result);

/// result = a - b, formed as a + (-b), with the shapes and limits of add.
void subtract(const BigInt& a, const BigInt& b, BigInt& result);

/// result = a * b: one pass with a one-word multiplier when a factor has at most 32 bits,
/// Karatsuba splitting otherwise. Raises capacity overflow when a partial result outgrows the
/// capacity; every product of at most 991 bits succeeds. The factors are never written.
void multiply(const BigInt& a, const BigInt& b, BigInt& result);

/// Floor division: quotient = floor(dividend / divisor), remainder = dividend - quotient *
/// divisor, so the remainder is zero or has the divisor's sign and is smaller in magnitude.
/// A zero divisor raises Fault::DivisionByZero before anything is written; if a handler
/// resumes, both results are zero. When quotient and remainder are one object it receives the
/// quotient. Against divisors of 990 bits or fewer it never raises capacity overflow, except
/// for -2^1023 as an operand.
void divide(const BigInt& dividend, const BigInt& divisor, BigInt& quotient, BigInt& remainder);

// --- Conversions: definitions of the templates above
// ----------------------------------------------------------------------------

namespace detail {

/// The width of T in bits and whether it is signed, for every Integral type (std::numeric_limits
/// knows __int128 only outside strict ISO mode).
template <Integral T> inline constexpr bool isSignedInteger = T(-1) < T(0);
template <Integral T>
inline constexpr int integerBits = std::same_as<std::remove_cv_t<T>, bool> ? 1
                                                                           : CHAR_BIT * sizeof(T);

/// Sets the fewest words and the size code of a value whose words[0..top] hold a two's-
/// complement number, its sign bit 31 of words[top], top < MAX_WORDS: the words at the top that
/// only repeat the sign of the word below them are dropped.
constexpr void setFewestWords(BigInt& value, std::uint32_t top) noexcept {
    constexpr std::uint32_t TOP_BIT = 0x80000000U;
    const std::uint32_t* const words = value.words;
    const std::uint32_t fill = (words[top] & TOP_BIT) != 0 ? ~0U : 0U;
    // The top word left is the sign fill itself only for 0 or -1 alone, or when the word below
    // has the other sign; either way the size code follows from it and its index.
    while (top > 0 && words[top] == fill && ((words[top - 1] ^ fill) & TOP_BIT) == 0) {
        --top;
    }
    value.wordCount = top + 1;
    value.bitLength = codeOfHighest(fill, words[top], top);
}

/// Sets `value` to the two's-complement number high:low over 128 bits, less 2^128 when
/// `negative`: every built-in integer, in the fewest words (five for an unsigned value of 128
/// bits, whose sign needs a fifth).
constexpr void assignInteger(BigInt& value, std::uint64_t low, std::uint64_t high,
                             bool negative) noexcept {
    value.words[0] = static_cast<std::uint32_t>(low);
    value.words[1] = static_cast<std::uint32_t>(low >> 32);
    value.words[2] = static_cast<std::uint32_t>(high);
    value.words[3] = static_cast<std::uint32_t>(high >> 32);
    value.words[4] = negative ? ~0U : 0U;
    setFewestWords(value, 4);
}

/// The low 128 bits of the two's-complement form, high:low.
struct LowBits {
    std::uint64_t low;
    std::uint64_t high;
};
[[nodiscard]] LowBits lowBits(const BigInt& value) noexcept;

[[noreturn]] void throwDoesNotFit();

} // namespace detail

template <IntegerValue T> constexpr BigInt::BigInt(T value) noexcept : BigInt() {
    if constexpr (detail::isSignedInteger<T> && sizeof(T) <= sizeof(std::int32_t)) {
        setInt(value);
    } else if constexpr (sizeof(T) <= sizeof(std::uint64_t)) {
        // Sign-extended to 64 bits: the high half is all sign.
        const auto bits = static_cast<std::uint64_t>(value);
        const bool negative = detail::isSignedInteger<T> && value < 0;
        detail::assignInteger(*this, bits, negative ? ~std::uint64_t{0} : 0, negative);
    } else {
        const bool negative = detail::isSignedInteger<T> && value < 0;
        detail::assignInteger(*this, static_cast<std::uint64_t>(value),
                              static_cast<std::uint64_t>(value >> 64), negative);
    }
}

template <Integral T> bool BigInt::fits() const noexcept {
    // The size code tells it alone: a positive value of n bits fits n bits unsigned and n + 1
    // signed; a negative value of width w fits a signed type of at least w bits.
    constexpr int bits = detail::integerBits<T>;
    if constexpr (detail::isSignedInteger<T>) {
        return bitLength >= -bits && bitLength <= bits - 1;
    } else {
        return bitLength >= 0 && bitLength <= bits;
    }
}

template <Integral T> T BigInt::to() const {
    if (!fits<T>()) {
        detail::throwDoesNotFit();
    }
    const detail::LowBits bits = detail::lowBits(*this);
    if constexpr (std::same_as<std::remove_cv_t<T>, bool>) {
        return bits.low != 0;
    } else if constexpr (sizeof(T) <= sizeof(std::uint64_t)) {
        return static_cast<T>(bits.low); // modular, and the value fits
    } else {
        return static_cast<T>((static_cast<T>(bits.high) << 64) | static_cast<T>(bits.low));
    }
}

} // namespace bigint

// --- The standard library's view: std::hash and std::numeric_limits ---------------------------
// Declared with the type, so that no use of either can see the primary template instead.

/// Equal values hash equal, whatever their wordCount.
template <> struct std::hash<bigint::BigInt> {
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
    static constexpr int digits = 1023;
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
        return extreme(0x7FFFFFFFU, 0xFFFFFFFFU);
    }
    [[nodiscard]] static constexpr bigint::BigInt epsilon() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt round_error() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt infinity() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt quiet_NaN() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt signaling_NaN() noexcept { return 0; }
    [[nodiscard]] static constexpr bigint::BigInt denorm_min() noexcept { return 0; }

private:
    /// The value of MAX_WORDS words: `top`, above 31 words `below`.
    static constexpr bigint::BigInt extreme(std::uint32_t top, std::uint32_t below) noexcept {
        bigint::BigInt value;
        std::fill(value.words, value.words + bigint::MAX_WORDS - 1, below);
        value.words[bigint::MAX_WORDS - 1] = top;
        bigint::detail::setFewestWords(value, bigint::MAX_WORDS - 1);
        return value;
    }
};
