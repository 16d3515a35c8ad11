// fails: deleted
// A character is not a number.
#include <bigint/bigint.h>

const bigint::BigInt x('a');
