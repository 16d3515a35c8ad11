// Raising faults and errors inside the library.
//
// The two integer faults go through the handler of fault.h first; the value API's other errors
// (a value that does not fit an integer type, a negative shift count, ...) are thrown at once.
// Every exception is thrown as a copy of a prototype made once, at start-up: the standard
// exception types share their message between copies, so a throw allocates no message (the
// exception object itself comes from the C++ run-time's exception allocator).
#pragma once

#include <bigint/fault.h>

namespace bigint {

/// Raises capacity overflow: calls the handler, then throws CapacityOverflow with the message
/// of the specified layer.
[[noreturn]] void raiseCapacityOverflow();

/// Raises capacity overflow with `message`, one of the messages of the value API below: a
/// string of static storage, which the exception keeps as a pointer, allocating nothing.
[[noreturn]] void raiseCapacityOverflow(const char* message);

/// Raises division by zero: calls the handler and returns if it returns; with no handler
/// installed it throws DivisionByZero.
void raiseDivisionByZero();

namespace detail {

/// The prototype of an exception of type E, made with MESSAGE (or with E's default constructor
/// when there is none) during the program's start-up.
template <class E, const char*... MESSAGE> inline const E prototype{MESSAGE...};

/// Throws a copy of prototype<E, MESSAGE...>.
template <class E, const char*... MESSAGE> [[noreturn]] void throwPrototype() {
    throw prototype<E, MESSAGE...>;
}

// The value API's capacity overflow: its message names the operation whose exact result lies
// outside the range.
inline constexpr char SUM_OUT_OF_RANGE[] =
    "bigint: operator+: the sum lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char DIFFERENCE_OUT_OF_RANGE[] =
    "bigint: operator-: the difference lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char NEGATION_OUT_OF_RANGE[] =
    "bigint: unary operator-: -(-2^1023) lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char PRODUCT_OUT_OF_RANGE[] =
    "bigint: operator*: the product lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char QUOTIENT_OUT_OF_RANGE[] =
    "bigint: operator/: -2^1023 / -1 lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char REMAINDER_OUT_OF_RANGE[] =
    "bigint: operator%: the remainder lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char FLOOR_DIVIDE_OUT_OF_RANGE[] =
    "bigint: floorDivide: the quotient of -2^1023 / -1 lies outside the range -2^1023 .. 2^1023 - "
    "1";
inline constexpr char SHIFT_OUT_OF_RANGE[] =
    "bigint: operator<<: the shifted value lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char BITWISE_OUT_OF_RANGE[] =
    "bigint: a bitwise operator: the result lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char ABS_OUT_OF_RANGE[] =
    "bigint: abs: |-2^1023| = 2^1023 lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char GCD_OUT_OF_RANGE[] =
    "bigint: gcd: 2^1023 lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char LCM_OUT_OF_RANGE[] =
    "bigint: lcm: the least common multiple lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char EXTENDED_GCD_OUT_OF_RANGE[] =
    "bigint: extendedGcd: 2^1023 lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char POW_OUT_OF_RANGE[] =
    "bigint: pow: the power lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char RESIDUE_OUT_OF_RANGE[] =
    "bigint: powMod, inverseMod: the residue lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char ROOT_OUT_OF_RANGE[] =
    "bigint: isqrt: the root lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char FLOATING_OUT_OF_RANGE[] =
    "bigint: BigInt(floating-point): the value lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char TEXT_OUT_OF_RANGE[] =
    "bigint: BigInt::parse: the value lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char MUL_MOD_OUT_OF_RANGE[] =
    "bigint: mulMod: the residue lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char MUL_DIV_OUT_OF_RANGE[] =
    "bigint: mulDiv: the quotient lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char RANDOM_OUT_OF_RANGE[] = "bigint: randomBits: a value of more than 1023 bits "
                                              "lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char NEXT_PRIME_OUT_OF_RANGE[] =
    "bigint: nextPrime: the next prime lies outside the range -2^1023 .. 2^1023 - 1";
inline constexpr char LITERAL_OUT_OF_RANGE[] =
    "bigint: _big: the literal lies outside the range -2^1023 .. 2^1023 - 1";

} // namespace detail

} // namespace bigint
