// The integer faults of the bigint library and how they reach the caller.
//
// Two conditions can stop an operation: capacity overflow (a value would need more than
// MAX_WORDS words) and division by zero. Raising either first calls the handler installed for
// the calling thread, if there is one, and then:
//
//   - capacity overflow is not continuable: whether or not the handler returns, the raise ends
//     in `throw CapacityOverflow`; the operation that met it never returns a result;
//   - division by zero is continuable: if the handler returns, the operation goes on with a
//     zero result (`divide` sets both of its results to zero); with no handler installed it
//     throws `DivisionByZero`.
//
// A handler may also leave by throwing an exception of its own, which then travels instead.
// While a handler runs, a fault raised on its thread (by an operation the handler calls) does
// not call it again: it is thrown at once, as with no handler installed.
//
// Every throw allocates its exception object through the C++ run-time; the messages are shared
// with copies made at start-up, so raising a fault calls no allocation function of its own.
#pragma once

#include <stdexcept>

namespace bigint {

/// The two integer faults.
enum class Fault { CapacityOverflow, DivisionByZero };

/// Thrown when an operation would need more than MAX_WORDS words. The specified layer's calls
/// say so in those words; the value API names the operation and the range whose result left it
/// ("bigint: operator*: the product lies outside the range -2^1023 .. 2^1023 - 1").
class CapacityOverflow : public std::overflow_error {
public:
    /// The exception with a message that names the capacity.
    CapacityOverflow();
    /// The exception with `message`.
    explicit CapacityOverflow(const char* message);

    /// The library's own: a copy of `from` whose message is `message`, a string of static
    /// storage, made without allocating, as raising a fault must be.
    struct StaticMessage {
        const char* text;
    };
    CapacityOverflow(const CapacityOverflow& from, StaticMessage message) noexcept
        : std::overflow_error(from), message_(message.text) {}

    /// The message: the one given, or the one that names the operation.
    [[nodiscard]] const char* what() const noexcept override;

private:
    const char* message_ = nullptr;
};

/// Thrown by `divide` for a zero divisor when no installed handler resumes it.
class DivisionByZero : public std::domain_error {
public:
    /// The exception with its message.
    DivisionByZero();
};

/// A fault handler: called with the fault before the library acts on it.
using FaultHandler = void (*)(Fault);

/// Installs `handler` for the calling thread (nullptr restores the default, which does nothing
/// before the throw) and returns the handler that was installed before.
FaultHandler setFaultHandler(FaultHandler handler) noexcept;

} // namespace bigint
