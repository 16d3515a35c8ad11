#include <bigint/fault.h>

namespace bigint {
namespace {

// One handler per thread, so that a test or a program that installs one never changes how
// another thread's operations fail.
thread_local FaultHandler installedHandler = nullptr;

void callHandler(Fault fault) {
    if (installedHandler != nullptr) {
        installedHandler(fault);
    }
}

} // namespace

CapacityOverflow::CapacityOverflow()
    : std::overflow_error("bigint: capacity overflow: the value needs more than 32 words "
                          "(1024 bits)") {}

DivisionByZero::DivisionByZero() : std::domain_error("bigint: division by zero") {}

FaultHandler setFaultHandler(FaultHandler handler) noexcept {
    const FaultHandler previous = installedHandler;
    installedHandler = handler;
    return previous;
}

void raiseCapacityOverflow() {
    callHandler(Fault::CapacityOverflow);
    throw CapacityOverflow();
}

void raiseDivisionByZero() {
    if (installedHandler == nullptr) {
        throw DivisionByZero();
    }
    installedHandler(Fault::DivisionByZero);
}

} // namespace bigint
