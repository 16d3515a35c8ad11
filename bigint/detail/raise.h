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

/// Raises capacity overflow: calls the handler, then throws CapacityOverflow.
[[noreturn]] void raiseCapacityOverflow();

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

} // namespace detail

} // namespace bigint
