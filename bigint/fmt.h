// fmt::formatter<BigInt> for the fmt library (Debian's libfmt-dev): fmt::format("{:>+12}",
// value) and the rest of the integer format specification, as for a long long
// (format_spec.h). Optional: bigint/bigint.h does not include it, and only a program that
// includes it needs fmt.
#pragma once

#include <bigint/format_spec.h>

#include <fmt/format.h>

template <> struct fmt::formatter<bigint::BigInt> {
    constexpr auto parse(fmt::format_parse_context& context) {
        return bigint::detail::parseIntegerSpec<fmt::format_error>(
            context.begin(), context.end(), spec_,
            FMT_VERSION < 100000 ? bigint::detail::ZeroWithAlign::fills
                                 : bigint::detail::ZeroWithAlign::ignored);
    }

    template <class Context> auto format(const bigint::BigInt& value, Context& context) const {
        return bigint::detail::writeFormatted(value, spec_, context.out());
    }

private:
    bigint::detail::IntegerSpec spec_;
};
