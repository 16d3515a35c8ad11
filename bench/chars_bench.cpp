// The value API's text beside GMP and Boost, at the top of the range: toChars of a 1023-bit
// value against mpz_get_str into a buffer and int1024_t's str(), and fromChars of its text
// against mpz_set_str and int1024_t's construction from text.
//
// Names read operation/bits/library, as in compare_bench.cpp: "toChars/1023/gmp". The values
// are a pool of positive values of exactly 1023 bits from fixed seeds (and its first value
// alone, ".../fixed/..."); each benchmark checks every result against GMP's before it is timed.
#include <bigint/bigint.h>
#include <support/gmp.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::Boost;
using bigint::bench::registerPooled;
using bigint::bench::toBoost;
using bigint::bench::toMpz;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

/// Room for the decimal text of any 1024-bit value: 309 digits and a sign.
constexpr int TEXT_BUFFER_SIZE = 320;

struct TextBuffer {
    char text[TEXT_BUFFER_SIZE];
    std::size_t length = 0;
};

void registerText(unsigned bits) {
    const std::vector<mpz_class> pool = bigint::bench::operandPool(bits, 9);
    std::vector<std::string> texts;
    for (const mpz_class& v : pool) {
        texts.push_back(v.get_str());
    }
    const std::string size = "/" + std::to_string(bits);
    auto sameText = [texts](std::size_t i, const TextBuffer& result) {
        return std::string_view(result.text, result.length) == texts[i];
    };
    auto sameValue = [pool](std::size_t i, const auto& value) { return toMpz(value) == pool[i]; };
    auto text = [](const mpz_class& v) { return v.get_str(); };

    registerPooled<TextBuffer>(
        "toChars" + size, "bigint", pool, [](const mpz_class& v) { return fromMpz(v); },
        [](const BigInt& value, TextBuffer& result) {
            const auto [end, error] =
                bigint::toChars(result.text, result.text + sizeof result.text, value);
            result.length = error == std::errc{} ? static_cast<std::size_t>(end - result.text) : 0;
        },
        sameText);
    registerPooled<TextBuffer>(
        "toChars" + size, "gmp", pool, [](const mpz_class& v) { return v; },
        [](const mpz_class& value, TextBuffer& result) {
            mpz_get_str(result.text, 10, value.get_mpz_t());
            result.length = std::strlen(result.text);
        },
        sameText);
    registerPooled<std::string>(
        "toChars" + size, "boost", pool, [](const mpz_class& v) { return toBoost(v); },
        [](const Boost& value, std::string& result) { result = value.str(); },
        [texts](std::size_t i, const std::string& result) { return result == texts[i]; });

    registerPooled<BigInt>(
        "fromChars" + size, "bigint", pool, text,
        [](const std::string& digits, BigInt& value) {
            bigint::fromChars(digits.data(), digits.data() + digits.size(), value);
        },
        sameValue);
    registerPooled<mpz_class>(
        "fromChars" + size, "gmp", pool, text,
        [](const std::string& digits, mpz_class& value) {
            mpz_set_str(value.get_mpz_t(), digits.c_str(), 10);
        },
        [pool](std::size_t i, const mpz_class& value) { return value == pool[i]; });
    registerPooled<Boost>(
        "fromChars" + size, "boost", pool, text,
        [](const std::string& digits, Boost& value) { value = Boost(digits.c_str()); }, sameValue);
}

const bool registered = [] {
    registerText(1023);
    return true;
}();

} // namespace
