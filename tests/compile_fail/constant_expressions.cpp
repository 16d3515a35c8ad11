// compiles
// The control: what the other snippets get wrong, done right, in constant expressions.
#include <bigint/bigint.h>

using namespace bigint::literals;

constexpr bigint::BigInt k = 5;
static_assert(k == 5 && k > -1 && bigint::BigInt(-7) < k);
static_assert(0xFFFF'FFFF'FFFF'FFFF'FFFF_big > 18446744073709551615ULL);
static_assert(std::numeric_limits<bigint::BigInt>::max() > 0 &&
              std::numeric_limits<bigint::BigInt>::min() <
                  std::numeric_limits<bigint::BigInt>::max());
