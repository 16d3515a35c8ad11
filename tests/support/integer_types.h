// The built-in integer types that convert to BigInt, and the values at their limits, for tests
// that run every conversion and mixed operation over each type.
#pragma once

#include <bigint/bigint.h>

#include <limits>
#include <string>
#include <vector>

namespace bigint::testing {

#if defined(__SIZEOF_INT128__)
using detail::Int128;
using detail::UnsignedInt128;
#endif

/// Calls `f(T{})` for every standard signed and unsigned integer type (and so every
/// std::intN_t and std::uintN_t), and __int128 and unsigned __int128 where the compiler has them.
template <class F> void forEachIntegerType(F&& f) {
    f(static_cast<signed char>(0));
    f(static_cast<unsigned char>(0));
    f(static_cast<short>(0));
    f(static_cast<unsigned short>(0));
    f(0);
    f(0U);
    f(0L);
    f(0UL);
    f(0LL);
    f(0ULL);
#if defined(__SIZEOF_INT128__)
    f(Int128{});
    f(UnsignedInt128{});
#endif
}

/// The number of types forEachIntegerType goes through.
#if defined(__SIZEOF_INT128__)
inline constexpr unsigned INTEGER_TYPE_COUNT = 12;
#else
inline constexpr unsigned INTEGER_TYPE_COUNT = 10;
#endif

/// Calls `f(T{})` for the type of forEachIntegerType numbered `index` modulo their count.
template <class F> void withIntegerType(unsigned index, F&& f) {
    unsigned i = 0;
    forEachIntegerType([&](auto zero) {
        if (i++ == index % INTEGER_TYPE_COUNT) {
            f(zero);
        }
    });
}

template <class T> constexpr bool isSigned = T(-1) < T(0);

/// The largest and smallest values of T (std::numeric_limits leaves out the 128-bit types in
/// strict ISO mode).
template <class T> constexpr T maxOf() {
    if constexpr (isSigned<T>) {
        // 2^(bits - 1) - 1, built without overflow.
        T value = 1;
        for (unsigned i = 0; i + 2 < 8 * sizeof(T); ++i) {
            value = static_cast<T>(value * 2);
        }
        return static_cast<T>(value - 1 + value);
    } else {
        return static_cast<T>(~T{0});
    }
}
template <class T> constexpr T minOf() {
    if constexpr (isSigned<T>) {
        return static_cast<T>(-maxOf<T>() - 1);
    } else {
        return T{0};
    }
}

/// The values of T where conversions go wrong: its limits and their neighbours, 0 and ±1, and
/// ±2^k, ±2^k - 1 at the word boundaries that T reaches.
template <class T> std::vector<T> limitValues() {
    std::vector<T> values = {minOf<T>(), static_cast<T>(minOf<T>() + 1), T{0},
                             T{1},       static_cast<T>(maxOf<T>() - 1), maxOf<T>()};
    if constexpr (isSigned<T>) {
        values.push_back(T(-1));
    }
    constexpr unsigned valueBits = 8 * sizeof(T) - (isSigned<T> ? 1 : 0);
    for (const unsigned k : {31U, 32U, 63U, 64U, 95U, 96U, 127U}) {
        if (k >= valueBits) {
            continue;
        }
        const auto power = static_cast<T>(T{1} << k);
        values.push_back(power);
        values.push_back(static_cast<T>(power - 1));
        if constexpr (isSigned<T>) {
            values.push_back(static_cast<T>(-power));
            values.push_back(static_cast<T>(-power - 1));
        }
    }
    return values;
}

/// The name of an integer type, for messages.
template <class T> std::string typeName() {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about prepending to a string.
    std::string name = isSigned<T> ? "signed " : "unsigned ";
    name += std::to_string(8 * sizeof(T));
    name += "-bit";
    return name;
}

/// Text of a value of any integer type, 128-bit ones included (std::to_string has no overload
/// for them).
template <class T> std::string integerText(T value) {
    if (value == 0) {
        return "0";
    }
    std::string digits;
    bool negative = false;
    if constexpr (isSigned<T>) {
        negative = value < 0;
    }
    while (value != 0) {
        const T digit = value % 10;
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
        value = static_cast<T>(value / 10);
    }
    return negative ? "-" + digits : digits;
}

} // namespace bigint::testing
