// The error of the integer square root (numeric.h); the root itself is defined, for constant
// expressions too, in detail/roots.h.
#include <bigint/numeric.h>

#include "detail/raise.h"

#include <stdexcept>

namespace bigint {
namespace {

constexpr char NEGATIVE_SQUARE_ROOT[] = "bigint: isqrt of a negative value";

} // namespace

void detail::throwNegativeSquareRoot() {
    throwPrototype<std::domain_error, NEGATIVE_SQUARE_ROOT>();
}

} // namespace bigint
