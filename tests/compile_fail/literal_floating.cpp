// fails: literalIsNotAnInteger
// A floating literal is no integer.
#include <bigint/bigint.h>

using namespace bigint::literals;

const bigint::BigInt x = 1.5_big;
