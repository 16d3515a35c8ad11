// Conversions between BigInt and the built-in types: construction from every integer type at its
// limits, fits and to for every pair of types, the double conversions at the points where
// rounding and range decide, and std::numeric_limits. The built-in types are their own oracle.
#include <support/integer_types.h>
#include <support/shapes.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace bigint::testing {
namespace {

// --- What converts implicitly ---------------------------------------------------------------

// Integers convert without loss, so implicitly; a double would lose its fraction, so only
// explicitly (`BigInt b = 2.9;` does not compile); bool and the characters are no numbers.
static_assert(!std::is_convertible_v<double, BigInt>);
static_assert(!std::is_convertible_v<float, BigInt>);
static_assert(!std::is_convertible_v<long double, BigInt>);
static_assert(std::is_constructible_v<BigInt, double>);
static_assert(!std::is_convertible_v<bool, BigInt>);
static_assert(!std::is_convertible_v<char, BigInt>);
static_assert(!std::is_convertible_v<char32_t, BigInt>);
// These conversions must be noexcept too, which the three traits check along with the implicit
// conversion.
static_assert(std::is_nothrow_convertible_v<int, BigInt>);
static_assert(std::is_nothrow_convertible_v<unsigned long long, BigInt>);
static_assert(std::is_nothrow_convertible_v<signed char, BigInt>);
#if defined(__SIZEOF_INT128__)
static_assert(std::is_nothrow_convertible_v<Int128, BigInt>);
static_assert(std::is_nothrow_convertible_v<UnsignedInt128, BigInt>);
#endif
// Out of a BigInt nothing converts implicitly.
static_assert(!std::is_convertible_v<BigInt, int>);
static_assert(!std::is_convertible_v<BigInt, bool>);
static_assert(!std::is_convertible_v<BigInt, double>);
// Explicit conversion operators still satisfy is_constructible, so a static_cast works where the
// implicit conversion above is ruled out.
static_assert(std::is_constructible_v<long long, BigInt>);
static_assert(std::is_constructible_v<bool, BigInt>);
static_assert(std::is_constructible_v<double, BigInt>);

// --- Integers -------------------------------------------------------------------------------

#if defined(__SIZEOF_INT128__)
using WidestSigned = Int128;
using WidestUnsigned = UnsignedInt128;
#else
using WidestSigned = long long;
using WidestUnsigned = unsigned long long;
#endif

/// `value` is representable in U.
template <class U, class T> bool representable(T value) {
    // The sign is settled first, because the unsigned cast at the end would turn -1 into a huge
    // number. A negative value fits no unsigned U and needs only the lower limit of a signed one.
    if constexpr (isSigned<T>) {
        if (value < 0) {
            if constexpr (isSigned<U>) {
                return static_cast<WidestSigned>(value) >= static_cast<WidestSigned>(minOf<U>());
            }
            return false;
        }
    }
    // Here the value is not negative, and neither is the limit, so both casts keep their values
    // and types of different signedness compare correctly.
    return static_cast<WidestUnsigned>(value) <= static_cast<WidestUnsigned>(maxOf<U>());
}

/// The fewest words that hold `value` with its sign bit: its significant bits (of the
/// complement for a negative value) and one more.
template <class T> std::uint32_t fewestWords(T value) {
    WidestUnsigned bits = static_cast<WidestUnsigned>(value);
    if constexpr (isSigned<T>) {
        if (value < 0) {
            // The complement of a negative value is -value - 1, which is never negative, so the
            // cast to unsigned keeps it.
            bits = static_cast<WidestUnsigned>(~static_cast<WidestSigned>(value));
        }
    }
    std::uint32_t significant = 0;
    for (; bits != 0; bits >>= 1) {
        ++significant;
    }
    // The extra bit for the sign turns the division into a floor plus one. 0 and -1 have no
    // significant bits and take one word; 2^31 has 32 and takes two; -2^31, with the complement
    // 2^31 - 1, has 31 and takes one.
    return significant / 32 + 1;
}

/// The value v of type T, and BigInt(v), against every integer type U: fits<U> as U can hold
/// v, to<U> and static_cast<U> give U(v) or throw std::range_error.
template <class T> void checkAgainstEveryType(T value, const BigInt& big) {
    // The argument of the lambda carries just its type U; its value is not used.
    forEachIntegerType([&]<class U>(U) {
        const std::string what = typeName<T>() + " " + integerText(value) + " as " + typeName<U>();
        // The expectation comes from built-in arithmetic alone, so BigInt is not tested against
        // itself.
        const bool fits = representable<U>(value);
        EXPECT_EQ(big.fits<U>(), fits) << what;
        if (fits) {
            EXPECT_EQ(big.to<U>(), static_cast<U>(value)) << what;
            EXPECT_EQ(static_cast<U>(big), static_cast<U>(value)) << what;
        } else {
            EXPECT_THROW(static_cast<void>(big.to<U>()), std::range_error) << what;
            EXPECT_THROW(static_cast<void>(static_cast<U>(big)), std::range_error) << what;
        }
    });
}

TEST(Conversions, EveryIntegerTypeAtItsLimitsInAndOut) {
    forEachIntegerType([]<class T>(T) {
        for (const T value : limitValues<T>()) {
            const std::string what = typeName<T>() + " " + integerText(value);
            // Copy initialisation compiles only if the conversion is implicit, so this line is
            // itself a check.
            const BigInt big = value; // implicit
            EXPECT_TRUE(isNormalised(big)) << what;
            EXPECT_EQ(big.wordCount, fewestWords(value)) << what;
            EXPECT_EQ(static_cast<bool>(big), value != 0) << what;
            checkAgainstEveryType(value, big);
            // Spare words above the value change nothing.
            BigInt wide = big;
            // The copy is widened, not big, so the checks above speak of the representation the
            // constructor made.
            wide.resize(MAX_WORDS);
            scribbleAbove(wide);
            EXPECT_EQ(wide.to<T>(), value) << what << " in 32 words";
        }
    });
}

TEST(Conversions, OneBeyondEachTypesLimits) {
    forEachIntegerType([]<class T>(T) {
        // The step beyond the limit is taken as a BigInt, because in T itself the sum would
        // overflow or wrap.
        const BigInt above = BigInt(maxOf<T>()) + 1;
        // For an unsigned T this is -1.
        const BigInt below = BigInt(minOf<T>()) - 1;
        for (const BigInt& outside : {above, below}) {
            EXPECT_FALSE(outside.fits<T>()) << typeName<T>();
            EXPECT_THROW(static_cast<void>(outside.to<T>()), std::range_error) << typeName<T>();
        }
    });
    // Beyond every type: 2^128 - 1 fits only the unsigned 128 bits, -2^127 only the signed.
    const BigInt huge = (BigInt(1) << 128) - 1;
    const BigInt mostNegative128 = -(BigInt(1) << 127);
    EXPECT_FALSE(huge.fits<long long>());
    EXPECT_FALSE(mostNegative128.fits<unsigned long long>());
    // The low 64 bits of 2^1000 are all zero, so a check that looked at the low words alone would
    // take it for 0 and accept it.
    EXPECT_FALSE((BigInt(1) << 1000).fits<unsigned long long>());
#if defined(__SIZEOF_INT128__)
    EXPECT_EQ(huge.to<UnsignedInt128>(), maxOf<UnsignedInt128>());
    EXPECT_FALSE(huge.fits<Int128>());
    EXPECT_EQ(mostNegative128.to<Int128>(), minOf<Int128>());
    // This is 2^128, the first value whose low 128 bits no longer tell the whole value.
    EXPECT_FALSE((huge + 1).fits<UnsignedInt128>());
#endif
}

// In these shapes the second number is the bit length of the magnitude with the sign of the value:
// 2^40 has 41 bits, and -128 gives -8. 3000000000 fills 32 bits, so its top bit would read as a
// sign and a zero word has to follow, whereas 65535 needs one word.
TEST(Conversions, FewestWordsFromEveryType) {
    EXPECT_TRUE(hasShape(BigInt(3000000000U), Shape({3000000000U, 0}, 32)));
    EXPECT_TRUE(hasShape(BigInt(1LL << 40), Shape({0, 0x100}, 41)));
    EXPECT_TRUE(hasShape(BigInt(-(1LL << 40)), Shape({0, 0xFFFFFF00U}, -41)));
    EXPECT_TRUE(hasShape(BigInt(std::uint16_t{65535}), Shape({65535}, 16)));
    EXPECT_TRUE(hasShape(BigInt(std::int8_t{-128}), Shape({0xFFFFFF80U}, -8)));
    EXPECT_TRUE(hasShape(BigInt(~0ULL), Shape({~0U, ~0U, 0}, 64)));
#if defined(__SIZEOF_INT128__)
    EXPECT_TRUE(hasShape(BigInt(maxOf<UnsignedInt128>()), Shape({~0U, ~0U, ~0U, ~0U, 0}, 128)));
    EXPECT_TRUE(hasShape(BigInt(minOf<Int128>()), Shape({0, 0, 0, 0x80000000U}, -128)));
#endif
}

TEST(Conversions, TheFullWidthPositiveFormConvertsByItsValue) {
    // Positive values whose top word has bit 31 set, held without a word for the sign.
    const BigInt twoTo32Less1 = make(Shape({0xFFFFFFFFU}, 32));
    // The word alone is also the pattern of -1, so fits has to go by the recorded sign and not by
    // bit 31.
    EXPECT_TRUE(twoTo32Less1.fits<std::uint32_t>());
    EXPECT_FALSE(twoTo32Less1.fits<std::int32_t>());
    EXPECT_EQ(twoTo32Less1.to<std::uint32_t>(), 0xFFFFFFFFU);
    EXPECT_EQ(twoTo32Less1.to<std::int64_t>(), 0xFFFFFFFFLL);
    const BigInt twoTo63 = make(Shape({0, 0x80000000U}, 64));
    // 2^63 is one more than the largest signed 64-bit value, though its bits would fill the type
    // exactly.
    EXPECT_FALSE(twoTo63.fits<std::int64_t>());
    EXPECT_EQ(twoTo63.to<std::uint64_t>(), 1ULL << 63);
    EXPECT_EQ(twoTo63.toDouble(), 0x1p63);
}

TEST(Conversions, BoolAndCharacters) {
    EXPECT_TRUE(BigInt(1).to<bool>());
    EXPECT_FALSE(BigInt(0).to<bool>());
    // to and fits treat bool as a type with the values 0 and 1, so 2 does not fit, while
    // static_cast<bool> below asks whether the value is non-zero.
    EXPECT_FALSE(BigInt(2).fits<bool>());
    EXPECT_FALSE(BigInt(-1).fits<bool>());
    EXPECT_TRUE(static_cast<bool>(BigInt(2))); // non-zero
    EXPECT_FALSE(static_cast<bool>(-BigInt(0)));
    EXPECT_EQ(BigInt(65).to<char>(), 'A');
    EXPECT_EQ(BigInt(0x1F600).to<char32_t>(), U'\U0001F600');
    EXPECT_FALSE(BigInt(0x10000).fits<char16_t>());
}

// --- Floating point -------------------------------------------------------------------------

BigInt powerOfTwo(unsigned k) {
    // The shift is done on a BigInt, so k may exceed the width of a built-in type. It has to stay
    // below 1023, as 2^1023 is beyond the largest value.
    return BigInt(1) << k;
}

TEST(Conversions, FromDoubleTruncatesTowardZero) {
    struct Row {
        double value;
        BigInt expected;
    };
    // The large rows follow from the 53 bits of a double. The one just below 2^1023 is 2^1023 -
    // 2^970, written as max - 2^970 + 1 in that order, since max + 1 would overflow. The one below
    // 2^63 is 2^53 - 1 shifted left by 62 - 52 = 10.
    const Row rows[] = {
        {0.0, 0},
        {-0.0, 0},
        {std::numeric_limits<double>::denorm_min(), 0},
        {0.999999, 0},
        {-0.999999, 0},
        {2.9, 2},
        {-2.9, -2},
        {4294967295.75, 4294967295U},
        {-0x1p31, -2147483647 - 1},
        {0x1p53 + 2, (BigInt(1) << 53) + 2},
        {-0x1.fffffffffffffp62, -(BigInt(0x1fffffffffffffLL) << 10)},
        {0x1p64, powerOfTwo(64)},
        {0x1.8p1000, powerOfTwo(1000) + powerOfTwo(999)},
        {std::nextafter(0x1p1023, 0.0), std::numeric_limits<BigInt>::max() - powerOfTwo(970) + 1},
        {-0x1p1023, std::numeric_limits<BigInt>::min()}, // the most negative value itself
    };
    for (const Row& row : rows) {
        const BigInt big(row.value);
        EXPECT_TRUE(isNormalised(big)) << row.value;
        EXPECT_TRUE(sameRepresentation(big, +row.expected)) << row.value;
    }
    // The range is lopsided: 2^1023 is refused, while on the negative side the first double
    // refused is the one beyond -2^1023.
    for (const double outside :
         {0x1p1023, -std::nextafter(0x1p1023, std::numeric_limits<double>::infinity()), 1e308,
          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
        EXPECT_THROW(BigInt{outside}, CapacityOverflow) << outside;
    }
    // These have no integer value at all, so they give a different exception from numbers that are
    // merely too large.
    for (const double notFinite :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(BigInt{notFinite}, std::domain_error) << notFinite;
    }
}

TEST(Conversions, ToDoubleRoundsHalfToEven) {
    struct Row {
        BigInt value;
        double expected;
        const char* what;
    };
    const BigInt two53 = powerOfTwo(53);
    // Ties follow from the spacing of doubles. From 2^53 it is 2, so 2^53 + 3 lies midway between
    // + 2 and + 4, and + 4 has the even significand. From 2^200 it is 2^148: adding 2^147 is a tie
    // that goes down, and 3 * 2^147 is a tie between one and two steps that goes up to two, 2^149.
    // A single bit far below a tie must still push the result up.
    const Row rows[] = {
        {0, 0.0, "zero"},
        {-1, -1.0, "minus one"},
        {two53 - 1, 0x1.fffffffffffffp52, "53 bits, exact"},
        {two53 + 1, 0x1p53, "a tie rounds to the even 2^53"},
        {two53 + 3, 0x1p53 + 4, "a tie rounds to the even 2^53 + 4"},
        {-(two53 + 3), -(0x1p53 + 4), "and so for a negative value"},
        {powerOfTwo(60) + powerOfTwo(7), 0x1p60, "a tie below 64 bits"},
        {powerOfTwo(60) + powerOfTwo(7) + 1, 0x1p60 + 0x1p8, "above the tie by one bit"},
        {powerOfTwo(200) + powerOfTwo(147), 0x1p200, "a tie whose bits lie below the top 64"},
        {powerOfTwo(200) + powerOfTwo(147) + 1, 0x1p200 + 0x1p148,
         "above the tie by a bit far below the top 64"},
        {powerOfTwo(200) + powerOfTwo(147) * 3, 0x1p200 + 0x1p149, "a tie up to the even"},
        {(powerOfTwo(64) - 1) << 900, 0x1p964, "rounds up into the next power of two"},
        {std::numeric_limits<BigInt>::max(), 0x1p1023, "2^1023 - 1 rounds up to 2^1023"},
        {std::numeric_limits<BigInt>::min(), -0x1p1023, "-2^1023"},
        {make(Shape(std::vector<std::uint32_t>(MAX_WORDS, 0xFFFFFFFFU), 1024)),
         std::numeric_limits<double>::infinity(), "2^1024 - 1 in the full-width form"},
    };
    for (const Row& row : rows) {
        // The comparison is exact, without tolerance, because the rounding itself is being tested.
        EXPECT_EQ(row.value.toDouble(), row.expected) << row.what;
        EXPECT_EQ(static_cast<double>(row.value), row.expected) << row.what;
    }
}

// --- numeric_limits -------------------------------------------------------------------------

using Limits = std::numeric_limits<BigInt>;
static_assert(Limits::is_specialized && Limits::is_signed && Limits::is_integer &&
              Limits::is_exact && Limits::is_bounded && !Limits::is_modulo);
// digits10 is the whole part of 1023 * log10(2), about 307.95.
static_assert(Limits::radix == 2 && Limits::digits == 1023 && Limits::digits10 == 307);

TEST(Conversions, NumericLimitsAreTheEndsOfTheRange) {
    // 31 zero words lie below the top one. The magnitude 2^1023 has 1024 bits, one more than that
    // of the largest value.
    EXPECT_TRUE(hasShape(Limits::min(), Shape(withTop(31, 0, 0x80000000U), -1024)));
    EXPECT_TRUE(hasShape(Limits::lowest(), Shape(withTop(31, 0, 0x80000000U), -1024)));
    EXPECT_TRUE(hasShape(Limits::max(), Shape(withTop(31, ~0U, 0x7FFFFFFFU), 1023)));
    EXPECT_THROW(static_cast<void>(Limits::max() + 1), CapacityOverflow);
    EXPECT_THROW(static_cast<void>(Limits::min() - 1), CapacityOverflow);
    // The negation would be 2^1023, one more than max.
    EXPECT_THROW(static_cast<void>(-Limits::min()), CapacityOverflow);
    EXPECT_TRUE(Limits::min() + Limits::max() == -1);
    // digits10: every number of 307 decimal digits fits, not every one of 308.
    BigInt tenTo307 = 1;
    for (int i = 0; i < 307; ++i) {
        tenTo307 *= 10;
    }
    EXPECT_TRUE(tenTo307 - 1 < Limits::max());
    // 2^1023 is about 8.99 * 10^307, so the product 10^308 is already out of range and the
    // multiplication throws before the subtraction is reached.
    EXPECT_THROW(static_cast<void>(tenTo307 * 10 - 1), CapacityOverflow);
}

} // namespace
} // namespace bigint::testing
