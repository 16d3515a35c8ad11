// The value API's error for a negative shift count; the shifts and bitwise operations
// themselves are defined, for constant expressions too, in detail/bitwise.h.
#include <bigint/operators.h>

#include "detail/raise.h"

namespace bigint {
namespace {

constexpr char NEGATIVE_SHIFT[] = "bigint: negative shift count";

} // namespace

void detail::throwNegativeShift() {
    throwPrototype<std::domain_error, NEGATIVE_SHIFT>();
}

} // namespace bigint
