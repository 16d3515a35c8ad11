// bigint: a fixed-capacity signed integer of 1024 bits whose own code never allocates.
//
// Values, temporaries and scratch all live in BigInt objects and local arrays, off the heap.
// The one allocation on the library's account is the C++ run-time's: raising a fault
// (fault.h) throws an exception, whose object the run-time allocates as it does for every
// throw. (toString returns a std::string, which allocates as strings do.)
//
// Two layers stand on the same struct and the same word kernels. The specified layer (this
// header) is a set of calls with exact shapes and capacity rules: add, subtract, multiply,
// divide and the text functions write into results that the caller supplies, keep the word
// counts their methods leave, and refuse operands that need all 32 words. The value API
// (operators.h, numeric.h, chars.h, all included here) makes BigInt an integer in the C++
// manner: operators and conversions, exact over the whole range -2^1023 .. 2^1023 - 1, with
// results in the fewest words. Use the value API for computing; use the specified layer where
// its shapes and limits are what you need (the euclid program does).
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

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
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

/// Fixed-capacity two's-complement integer; see the comment at the top of this header.
struct BigInt {
    /// Number of words in use, 1 to MAX_WORDS.
    std::uint32_t wordCount;
    /// Size code of the value: 0 zero, n > 0 positive of n bits, -w negative of width w.
    std::int32_t bitLength;
    /// The value, least significant word first; only words below wordCount are meaningful.
    std::uint32_t words[MAX_WORDS];

    // --- Construction and re-initialisation ---------------------------------------------

    /// Zero in one word. Only word 0 is written.
    BigInt() noexcept : wordCount(1), bitLength(0) { words[0] = 0; }

    /// The value of a built-in integer, in the fewest words (one for every 32-bit signed
    /// value, as setInt). Implicit, since it never loses anything; there is no implicit
    /// conversion from a floating-point type.
    template <IntegerValue T> BigInt(T value) noexcept;

    /// A floating-point value truncated toward zero, as a cast to an integer type would.
    /// NaN and the infinities raise std::domain_error; a value outside -2^1023 .. 2^1023 - 1
    /// raises capacity overflow.
    explicit BigInt(double value);

    /// Reads `count` words at `source`, word 0 first, as a two's-complement number (bit 31 of the
    /// last word is the sign). A null source or a count of 0 gives zero in one word; a count
    /// above MAX_WORDS raises capacity overflow.
    BigInt(const std::uint32_t* source, std::uint32_t count);

    /// Parses `text` in `radix` (2 to 36); see setText.
    BigInt(const char* text, std::uint32_t radix);

    /// A null source of words or of text: zero in one word, as either constructor gives it.
    BigInt(std::nullptr_t, std::uint32_t) noexcept : BigInt() {}

    /// Copies wordCount, bitLength and the words in use; the rest of the array is not copied.
    BigInt(const BigInt& other) noexcept;

    /// As assign.
    BigInt& operator=(const BigInt& other) noexcept { return assign(other); }

    /// Re-initialises this object as BigInt(value) does.
    BigInt& setInt(std::int32_t value) noexcept;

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
    BigInt& assign(const BigInt& source) noexcept;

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
    [[nodiscard]] std::uint32_t wordsNeeded() const noexcept {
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
    [[nodiscard]] bool isZero() const noexcept { return bitLength == 0; }

    /// compare(*this, other) < 0.
    [[nodiscard]] bool isLess(const BigInt& other) const noexcept;

    /// compare(*this, other) > 0.
    [[nodiscard]] bool isGreater(const BigInt& other) const noexcept;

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
    /// -2^1023.
    [[nodiscard]] std::string toString(std::uint32_t radix = 10) const;

    /// The whole of `text` as fromChars reads it (chars.h): an optional '-', then digits of
    /// `base` only. Anything else, and a base outside 2 to 36, raises std::invalid_argument; a
    /// value outside the range raises capacity overflow.
    [[nodiscard]] static BigInt parse(std::string_view text, int base = 10);

    // --- Conversions (operators.h) ----------------------------------------------------------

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

    /// As toDouble().
    explicit operator double() const noexcept { return toDouble(); }
};

/// Three-way comparison: the difference of the size codes when they differ, else 0, -1 or +1
/// from the first word that differs, read from the highest significant word down.
[[nodiscard]] std::int32_t compare(const BigInt& a, const BigInt& b) noexcept;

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

} // namespace bigint

#include <bigint/chars.h>
#include <bigint/numeric.h>
#include <bigint/operators.h>

#include <bigint/format.h>
#include <bigint/modular.h>
#include <bigint/primes.h>
#include <bigint/random.h>
