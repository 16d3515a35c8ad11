// std::formatter<BigInt>: std::format("{:#x}", value) and the rest of the integer format
// specification, as for a long long (format_spec.h). Where the standard library has no
// <format> (libstdc++ before GCC 13), this header declares nothing; bigint/fmt.h gives the
// same with the fmt library.
#pragma once

#include <version>

#if defined(__cpp_lib_format)

#include <bigint/format_spec.h>
#include <bigint/integer.h>

#include <format>

template <> struct std::formatter<bigint::BigInt, char> {
    constexpr auto parse(std::format_parse_context& context) {
        return bigint::detail::parseIntegerSpec<std::format_error>(context.begin(), context.end(),
                                                                   spec_);
    }

    template <class Context> auto format(const bigint::BigInt& value, Context& context) const {
        return bigint::detail::writeFormatted(value, spec_, context.out());
    }

private:
    bigint::detail::IntegerSpec spec_;
};

#endif
