// fails: raiseDivisionByZero
// Division by zero in a constant expression is a compile error.
#include <bigint/bigint.h>

constexpr bigint::BigInt quotient = bigint::BigInt(1) / 0;
