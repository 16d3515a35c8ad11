// Size rules shared by the library's sources (not installed: not part of the interface).
#pragma once

#include <bigint/bigint.h>

#include <cstdint>

namespace bigint::detail {

/// wordsNeeded() of -value, for a value in normalised form, from its size code alone except
/// at one boundary (see additive.cpp).
std::uint32_t wordsNeededNegated(const BigInt& value) noexcept;

} // namespace bigint::detail
