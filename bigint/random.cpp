// The parts of randomBelow that need no generator. Its error is thrown as a copy of a
// prototype made at start-up, as the faults are (fault.cpp): a copy shares the prototype's
// message, so throwing allocates nothing.
#include <bigint/random.h>

#include <bigint/modular.h>
#include <bigint/operators.h>

#include <stdexcept>

namespace bigint::detail {
namespace {

const std::domain_error& emptyRange() {
    static const std::domain_error prototype("bigint: randomBelow of a bound that is not positive");
    return prototype;
}

[[maybe_unused]] const bool prototypeMade = (emptyRange(), true);

} // namespace

std::uint32_t bitWidthBelow(const BigInt& bound) {
    if (bound <= 0) {
        throw emptyRange();
    }
    return bitWidth(bound - 1);
}

} // namespace bigint::detail
