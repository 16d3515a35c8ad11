// The parts of randomBits and randomBelow that need no generator: their errors.
#include <bigint/random.h>

#include <bigint/modular.h>
#include <bigint/operators.h>

#include "detail/raise.h"

#include <stdexcept>

namespace bigint::detail {
namespace {

constexpr char EMPTY_RANGE[] = "bigint: randomBelow of a bound that is not positive";

} // namespace

void randomBitsOutOfRange() {
    raiseCapacityOverflow(RANDOM_OUT_OF_RANGE);
}

std::uint32_t bitWidthBelow(const BigInt& bound) {
    if (bound <= 0) {
        throwPrototype<std::domain_error, EMPTY_RANGE>();
    }
    return bitWidth(bound - 1);
}

} // namespace bigint::detail
