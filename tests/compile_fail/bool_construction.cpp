// fails: deleted
// bool is not a number.
#include <bigint/bigint.h>

const bigint::BigInt x(true);
