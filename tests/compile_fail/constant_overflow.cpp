// fails: raiseCapacityOverflow
// A result outside the range is no constant: the overflow is a compile error.
#include <bigint/bigint.h>

constexpr bigint::BigInt tooLarge = std::numeric_limits<bigint::BigInt>::max() * 2;
