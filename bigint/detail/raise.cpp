// The fault handler of each thread, the two faults' exceptions, and raising them (raise.h).
#include <bigint/fault.h>

#include "raise.h"

namespace bigint {
namespace {

// One handler per thread, so that a test or a program that installs one never changes how
// another thread's operations fail.
thread_local FaultHandler installedHandler = nullptr;

// Set while the handler runs on this thread. A fault raised inside the handler, by the library
// it calls, skips the handler and is thrown plainly: otherwise a handler that faults would call
// itself without end.
thread_local bool handlerRunning = false;

/// Calls the installed handler, unless there is none or it is already running on this thread;
/// returns whether it was called.
bool callHandler(Fault fault) {
    if (installedHandler == nullptr || handlerRunning) {
        return false;
    }
    struct Running {
        Running() noexcept { handlerRunning = true; }
        ~Running() { handlerRunning = false; } // also when the handler leaves by throwing
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running;
    installedHandler(fault);
    return true;
}

} // namespace

CapacityOverflow::CapacityOverflow()
    : std::overflow_error("bigint: capacity overflow: the value needs more than 32 words "
                          "(1024 bits)") {}

CapacityOverflow::CapacityOverflow(const char* message) : std::overflow_error(message) {}

DivisionByZero::DivisionByZero() : std::domain_error("bigint: division by zero") {}

FaultHandler setFaultHandler(FaultHandler handler) noexcept {
    const FaultHandler previous = installedHandler;
    installedHandler = handler;
    return previous;
}

void raiseCapacityOverflow() {
    callHandler(Fault::CapacityOverflow);
    detail::throwPrototype<CapacityOverflow>();
}

void raiseCapacityOverflow(const char* message) {
    callHandler(Fault::CapacityOverflow);
    throw CapacityOverflow(detail::prototype<CapacityOverflow>,
                           CapacityOverflow::StaticMessage{message});
}

const char* CapacityOverflow::what() const noexcept {
    return message_ != nullptr ? message_ : std::overflow_error::what();
}

void raiseDivisionByZero() {
    if (!callHandler(Fault::DivisionByZero)) {
        detail::throwPrototype<DivisionByZero>();
    }
}

} // namespace bigint
