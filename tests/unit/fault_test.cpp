// The fault layer: per-thread handlers, capacity overflow that always ends in its exception,
// division by zero that a handler may resume, and the exception types.
#include <support/shapes.h>

#include <bigint/detail/raise.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>

namespace bigint::testing {
namespace {

static_assert(std::is_base_of_v<std::overflow_error, CapacityOverflow>);
static_assert(std::is_base_of_v<std::domain_error, DivisionByZero>);

// Counted across threads, so that a handler called on the wrong thread shows up.
std::atomic<int> capacityOverflowCalls{0};
std::atomic<int> divisionByZeroCalls{0};
std::atomic<int> otherHandlerCalls{0};

void countingHandler(Fault fault) {
    (fault == Fault::CapacityOverflow ? capacityOverflowCalls : divisionByZeroCalls)++;
}

void otherHandler(Fault) {
    otherHandlerCalls++;
}

struct LeftTheHandler {
    Fault fault;
};

void throwingHandler(Fault fault) {
    throw LeftTheHandler{fault};
}

/// Installs a handler for the scope and puts the previous one back.
class HandlerScope {
public:
    explicit HandlerScope(FaultHandler handler) : previous_(setFaultHandler(handler)) {
        capacityOverflowCalls = 0;
        divisionByZeroCalls = 0;
        otherHandlerCalls = 0;
    }
    ~HandlerScope() { setFaultHandler(previous_); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    FaultHandler previous_;
};

TEST(Fault, SetFaultHandlerReturnsThePreviousOne) {
    const HandlerScope restore(nullptr);
    EXPECT_EQ(setFaultHandler(countingHandler), nullptr);
    EXPECT_EQ(setFaultHandler(otherHandler), &countingHandler);
    EXPECT_EQ(setFaultHandler(nullptr), &otherHandler);
    EXPECT_EQ(setFaultHandler(nullptr), nullptr);
}

/// Every place that detects capacity overflow, each with the object it must leave as it was.
struct OverflowPoint {
    const char* name;
    Shape value;
    std::function<void(BigInt&)> trigger;
};

std::vector<OverflowPoint> overflowPoints() {
    static const std::uint32_t longSource[2 * MAX_WORDS] = {};
    const Shape minusFive{{0xFFFFFFFB, 0xFFFFFFFF}, -4};
    return {
        {"clearToWords", minusFive, [](BigInt& v) { v.clearToWords(MAX_WORDS + 1); }},
        {"resize", minusFive, [](BigInt& v) { v.resize(MAX_WORDS + 1); }},
        {"setWords", minusFive, [](BigInt& v) { v.setWords(longSource, MAX_WORDS + 1); }},
        {"negate", negativePowerOfTwo(1023, MAX_WORDS), [](BigInt& v) { v.negate(); }},
        {"shiftLeftOne",
         {repeated(MAX_WORDS, 0xFFFFFFFF), -1},
         [](BigInt& v) { v.shiftLeftOne(); }},
        {"shiftLeftWords", minusFive, [](BigInt& v) { v.shiftLeftWords(0xFFFFFFFF); }},
        {"add into a separate result", minusFive,
         [](BigInt& v) { add(make(powerOfTwo(991, MAX_WORDS)), BigInt(1), v); }},
        {"add in place", powerOfTwo(991, MAX_WORDS), [](BigInt& v) { add(v, BigInt(1), v); }},
        {"subtract", minusFive,
         [](BigInt& v) { subtract(BigInt(0), make(negativePowerOfTwo(1023, MAX_WORDS)), v); }},
    };
}

TEST(Fault, CapacityOverflowThrowsWithoutAHandler) {
    const HandlerScope none(nullptr);
    for (const OverflowPoint& point : overflowPoints()) {
        SCOPED_TRACE(point.name);
        BigInt value = make(point.value);
        EXPECT_THROW(point.trigger(value), CapacityOverflow);
        EXPECT_TRUE(hasShape(value, point.value));
    }
}

TEST(Fault, CapacityOverflowCallsTheHandlerOnceAndThrowsWhenItReturns) {
    const HandlerScope counting(countingHandler);
    for (const OverflowPoint& point : overflowPoints()) {
        SCOPED_TRACE(point.name);
        capacityOverflowCalls = 0;
        BigInt value = make(point.value);
        EXPECT_THROW(point.trigger(value), CapacityOverflow);
        EXPECT_EQ(capacityOverflowCalls, 1);
        EXPECT_EQ(divisionByZeroCalls, 0);
        EXPECT_TRUE(hasShape(value, point.value));
    }
}

TEST(Fault, AHandlerMayLeaveByThrowingItsOwnException) {
    const HandlerScope throwing(throwingHandler);
    for (const OverflowPoint& point : overflowPoints()) {
        SCOPED_TRACE(point.name);
        BigInt value = make(point.value);
        try {
            point.trigger(value);
            ADD_FAILURE() << "no exception";
        } catch (const LeftTheHandler& left) {
            EXPECT_EQ(left.fault, Fault::CapacityOverflow);
        }
        EXPECT_TRUE(hasShape(value, point.value));
    }
}

TEST(Fault, DivisionByZeroThrowsOnlyWithoutAHandler) {
    {
        const HandlerScope none(nullptr);
        EXPECT_THROW(raiseDivisionByZero(), DivisionByZero);
    }
    {
        const HandlerScope counting(countingHandler);
        EXPECT_NO_THROW(raiseDivisionByZero()); // continuable: the handler resumes it
        EXPECT_EQ(divisionByZeroCalls, 1);
        EXPECT_EQ(capacityOverflowCalls, 0);
    }
    {
        const HandlerScope throwing(throwingHandler);
        try {
            raiseDivisionByZero();
            ADD_FAILURE() << "no exception";
        } catch (const LeftTheHandler& left) {
            EXPECT_EQ(left.fault, Fault::DivisionByZero);
        }
    }
}

TEST(Fault, HandlersBelongToTheThreadThatInstalledThem) {
    const HandlerScope counting(countingHandler);
    FaultHandler seenByTheThread = &otherHandler;
    bool threwInTheThread = false;
    std::thread other([&] {
        seenByTheThread = setFaultHandler(otherHandler); // a new thread starts with the default
        setFaultHandler(nullptr);
        try {
            BigInt().clearToWords(MAX_WORDS + 1);
        } catch (const CapacityOverflow&) {
            threwInTheThread = true;
        }
        setFaultHandler(otherHandler); // gone with the thread; the test's handler stays
    });
    other.join();
    EXPECT_EQ(seenByTheThread, nullptr);
    EXPECT_TRUE(threwInTheThread);
    EXPECT_EQ(capacityOverflowCalls, 0);
    EXPECT_EQ(otherHandlerCalls, 0);

    // This thread's handler is still the one it installed.
    EXPECT_THROW(BigInt().clearToWords(MAX_WORDS + 1), CapacityOverflow);
    EXPECT_EQ(capacityOverflowCalls, 1);
    EXPECT_EQ(otherHandlerCalls, 0);
    EXPECT_EQ(setFaultHandler(countingHandler), &countingHandler);
}

/// Raises the given fault from inside the library, as an operation would.
void raiseThrough(Fault fault) {
    if (fault == Fault::CapacityOverflow) {
        BigInt().clearToWords(MAX_WORDS + 1);
    }
    BigInt quotient;
    BigInt remainder;
    divide(BigInt(1), BigInt(0), quotient, remainder);
}

Fault faultInsideTheHandler = Fault::CapacityOverflow;
int reentrantHandlerCalls = 0;

/// Counts its calls, then faults again itself.
void faultingHandler(Fault) {
    ++reentrantHandlerCalls;
    raiseThrough(faultInsideTheHandler);
}

TEST(Fault, AFaultInsideTheHandlerIsThrownPlainly) {
    const HandlerScope faulting(faultingHandler);
    for (const Fault outer : {Fault::CapacityOverflow, Fault::DivisionByZero}) {
        for (const Fault inner : {Fault::CapacityOverflow, Fault::DivisionByZero}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(outer)) + " then " +
                         std::to_string(static_cast<int>(inner)));
            faultInsideTheHandler = inner;
            reentrantHandlerCalls = 0;
            // The handler is not called again for the fault it raises: that one leaves it, and
            // the operation, as a plain throw.
            if (inner == Fault::CapacityOverflow) {
                EXPECT_THROW(raiseThrough(outer), CapacityOverflow);
            } else {
                EXPECT_THROW(raiseThrough(outer), DivisionByZero);
            }
            EXPECT_EQ(reentrantHandlerCalls, 1);
            // Left by an exception, the handler is in place for the next fault.
            reentrantHandlerCalls = 0;
            EXPECT_ANY_THROW(raiseThrough(outer));
            EXPECT_EQ(reentrantHandlerCalls, 1);
        }
    }
    // And after a handler that returned.
    const HandlerScope counting(countingHandler);
    EXPECT_THROW(BigInt().resize(MAX_WORDS + 1), CapacityOverflow);
    EXPECT_THROW(BigInt().resize(MAX_WORDS + 1), CapacityOverflow);
    EXPECT_EQ(capacityOverflowCalls, 2);
}

TEST(Fault, ExceptionsSayWhatHappened) {
    const std::string capacity = CapacityOverflow().what();
    const std::string zero = DivisionByZero().what();
    EXPECT_FALSE(capacity.empty());
    EXPECT_FALSE(zero.empty());
    EXPECT_NE(capacity, zero);

    const HandlerScope none(nullptr);
    try {
        BigInt().resize(MAX_WORDS + 1);
        ADD_FAILURE() << "no exception";
    } catch (const std::overflow_error& error) {
        EXPECT_EQ(std::string(error.what()), capacity);
    }
    try {
        raiseDivisionByZero();
        ADD_FAILURE() << "no exception";
    } catch (const std::domain_error& error) {
        EXPECT_EQ(std::string(error.what()), zero);
    }
}

} // namespace
} // namespace bigint::testing
