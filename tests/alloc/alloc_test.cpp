// The no-heap promise: no operation of the library allocates.
//
// This binary replaces every global allocation and deallocation function (plain, array,
// sized, aligned and nothrow) with versions that count their calls while a measured region is
// open, and runs each operation of the library inside such a region, at every size, on every
// path: parsing and formatting in every radix, negation, both shifts, addition, subtraction,
// comparison, short and Karatsuba multiplication, short and long division with every sign and
// the aliasing patterns. Everything else (GoogleTest, the strings of its messages, the building
// of operands) runs outside the regions and allocates as usual.
//
// What it counts is the calls of those functions, the way C++ code takes heap memory; it does
// not see malloc. That leaves one allocation out, and it is not the library's: a thrown
// exception's object, which the C++ run-time allocates for every throw (libstdc++ takes it
// from malloc, or from an emergency pool). So raising a fault takes heap memory once per
// throw, while the library's own code takes none.
//
// Under the sanitizers the replacements stay: the program's own definitions of the allocation
// functions take precedence over the ones that the sanitizer runtime brings, and they take
// their memory from malloc and return it with free, which AddressSanitizer intercepts, so its
// heap checks still see every block. Only its check that a block is freed by the matching kind
// of delete is lost. Over-aligned blocks are cut from a larger malloc block by hand, since the
// aligned allocators of the C library differ between platforms.
#include <support/checks.h>

#include <command_line.h>
#include <dialogue.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <limits>
#include <new>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::atomic<bool> measuring{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> deallocations{0};

void count(std::atomic<std::size_t>& counter) noexcept {
    if (measuring.load(std::memory_order_relaxed)) {
        counter.fetch_add(1, std::memory_order_relaxed);
    }
}

void* allocate(std::size_t size) noexcept {
    count(allocations);
    return std::malloc(size == 0 ? 1 : size); // every allocation is a distinct pointer
}

/// An over-aligned block from malloc, which every platform has: the block is cut out of a
/// larger one whose own address is kept in the word just below it.
void* allocateAligned(std::size_t size, std::size_t alignment) noexcept {
    count(allocations);
    void* const base = std::malloc(size + alignment + sizeof(void*));
    if (base == nullptr) {
        return nullptr;
    }
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(base) + sizeof(void*);
    const std::uintptr_t aligned = (first + alignment - 1) / alignment * alignment;
    void* const block = reinterpret_cast<void*>(aligned);
    static_cast<void**>(block)[-1] = base;
    return block;
}

void* orThrow(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void release(void* block) noexcept {
    if (block != nullptr) {
        count(deallocations);
        std::free(block);
    }
}

void releaseAligned(void* block) noexcept {
    if (block != nullptr) {
        count(deallocations);
        std::free(static_cast<void**>(block)[-1]);
    }
}

std::size_t alignmentOf(std::align_val_t alignment) {
    return static_cast<std::size_t>(alignment);
}

} // namespace

// NOLINTBEGIN(misc-new-delete-overloads): the full set of replaceable functions.
void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignmentOf(alignment)));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignmentOf(alignment)));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignmentOf(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignmentOf(alignment));
}

void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(block);
}
// NOLINTEND(misc-new-delete-overloads)

namespace bigint::testing {
namespace {

struct HeapUse {
    std::size_t allocations;
    std::size_t deallocations;
};

/// Runs `work` inside a measured region and returns the calls of the allocation functions
/// made meanwhile. The region closes even when `work` throws.
template <class Work> HeapUse heapUseOf(Work&& work) {
    struct Region {
        Region() {
            allocations = 0;
            deallocations = 0;
            measuring = true;
        }
        ~Region() { measuring = false; }
    };
    {
        const Region region;
        work();
    }
    return {allocations.load(), deallocations.load()};
}

/// Fails the test, naming `what`, when `work` used the heap.
template <class Work> void expectNoHeap(const std::string& what, Work&& work) {
    const HeapUse use = heapUseOf(work);
    EXPECT_EQ(use.allocations, 0U) << what;
    EXPECT_EQ(use.deallocations, 0U) << what;
}

// --- The counter itself -------------------------------------------------------------------

void* volatile escape = nullptr; // keeps the compiler from pairing away a new and a delete

/// Lets the address of a result escape for a moment, so that the compiler keeps the operations
/// that made it; the pointer is withdrawn before the result goes out of scope.
void observe(const BigInt& value) {
    escape = const_cast<BigInt*>(&value);
    escape = nullptr;
}

TEST(AllocationCounter, CountsEveryReplaceableFunctionInsideARegionOnly) {
    constexpr auto wide = std::align_val_t{64};
    const HeapUse use = heapUseOf([&] {
        escape = ::operator new(16);
        ::operator delete(escape);
        escape = ::operator new(16);
        ::operator delete(escape, 16);
        escape = ::operator new[](16);
        ::operator delete[](escape);
        escape = ::operator new[](16);
        ::operator delete[](escape, 16);
        escape = ::operator new(16, std::nothrow);
        ::operator delete(escape, std::nothrow);
        escape = ::operator new[](16, std::nothrow);
        ::operator delete[](escape, std::nothrow);
        escape = ::operator new(64, wide);
        ::operator delete(escape, wide);
        escape = ::operator new(64, wide);
        ::operator delete(escape, 64, wide);
        escape = ::operator new[](64, wide);
        ::operator delete[](escape, wide);
        escape = ::operator new[](64, wide);
        ::operator delete[](escape, 64, wide);
        escape = ::operator new(64, wide, std::nothrow);
        ::operator delete(escape, wide, std::nothrow);
        escape = ::operator new[](64, wide, std::nothrow);
        ::operator delete[](escape, wide, std::nothrow);
        // And as the language calls them, through new and delete expressions.
        auto* number = new int(7);
        escape = number;
        delete number;
        auto* text = new std::string(100, 'x');
        escape = text;
        delete text;
    });
    EXPECT_EQ(use.allocations, 15U); // the string's characters are the fifteenth
    EXPECT_EQ(use.deallocations, 15U);

    // Outside a region nothing is counted.
    auto* number = new int(7);
    escape = number;
    delete number;
    EXPECT_EQ(allocations.load(), 15U);
}

TEST(AllocationCounter, AlignedAllocationsAreAligned) {
    for (const std::size_t alignment : {64U, 256U, 4096U}) {
        void* const block = ::operator new (100, std::align_val_t{alignment});
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0U) << alignment;
        ::operator delete (block, std::align_val_t{alignment});
    }
}

// --- Operands -------------------------------------------------------------------------------

/// A value of exactly `bits` significant bits in magnitude (0 gives zero), negative when asked,
/// with words that vary with `seed`. Built from words, which allocates nothing either.
BigInt valueOfBits(std::uint32_t bits, bool negative, std::uint32_t seed = 1) {
    std::uint32_t words[MAX_WORDS] = {};
    const std::uint32_t count = bits / 32 + 1;
    std::uint32_t state = seed * 2654435761U + bits;
    for (std::uint32_t i = 0; i < count; ++i) {
        state = state * 1664525U + 1013904223U;
        words[i] = state;
    }
    // Keep exactly `bits` bits: clear everything from bit `bits` up, then set bit bits - 1.
    const std::uint32_t top = bits / 32;
    words[top] &= (std::uint32_t{1} << (bits % 32)) - 1;
    if (bits > 0) {
        words[(bits - 1) / 32] |= std::uint32_t{1} << ((bits - 1) % 32);
    }
    BigInt value(words, count);
    if (negative) {
        value.negate();
    }
    return value;
}

/// Bit sizes that reach every word count and both sides of every word boundary.
std::vector<std::uint32_t> boundarySizes(std::uint32_t maxBits) {
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t bits = 0; bits <= maxBits; ++bits) {
        const std::uint32_t offset = bits % 32;
        if (offset == 0 || offset == 1 || offset == 31 || offset == 17) {
            sizes.push_back(bits);
        }
    }
    return sizes;
}

// --- Text -----------------------------------------------------------------------------------

TEST(NoHeap, ParseAndFormatInEveryRadixAtEverySize) {
    char text[MAX_WORDS * 32 + 2];
    for (std::uint32_t radix = 2; radix <= 36; ++radix) {
        for (const std::uint32_t bits : boundarySizes(1023)) {
            for (const bool negative : {false, true}) {
                const BigInt value = valueOfBits(bits, negative);
                BigInt parsed(-1);
                const std::string what = std::to_string(bits) + " bits, radix " +
                                         std::to_string(radix) + (negative ? ", negative" : "");
                expectNoHeap("toText of " + what, [&] { value.toText(text, radix); });
                // Every value below 2^990 parses in every radix.
                if (bits <= 990) {
                    expectNoHeap("setText of " + what, [&] { parsed.setText(text, radix); });
                    EXPECT_EQ(compare(parsed, value), 0) << what;
                    expectNoHeap("construction from text, " + what,
                                 [&] { const BigInt fresh(text, radix); });
                }
            }
        }
    }
    // The corners: invalid radices, text without digits, the largest decimal text that parses.
    BigInt value;
    expectNoHeap("invalid radix and malformed text", [&] {
        value.setText("123", 37);
        value.setText("-", 10);
        value.setText("12abc", 10);
        BigInt(12345).toText(text, 0);
    });
    std::uint32_t words[MAX_WORDS] = {};
    words[0] = 1;
    words[30] = 1U << 31; // 2^991 + 1, the largest magnitude that parses in radix 10
    BigInt(words, 32).toText(text, 10);
    expectNoHeap("setText of 2^991 + 1", [&] { value.setText(text, 10); });
}

// --- Additive operations and comparison ------------------------------------------------------

TEST(NoHeap, AdditiveOperationsAndComparisonAtEverySize) {
    const std::vector<std::uint32_t> sizes = boundarySizes(990);
    for (const std::uint32_t bitsA : sizes) {
        for (const bool negativeA : {false, true}) {
            const BigInt a = valueOfBits(bitsA, negativeA, 3);
            const std::string what = std::to_string(bitsA) + " bits" + (negativeA ? ", -" : "");
            expectNoHeap("negate, shifts of " + what, [&] {
                BigInt x(a);
                x.negate();
                x.shiftLeftOne();
                x.shiftLeftWords(1);
                x.shiftLeftWords(0);
            });
            for (const std::uint32_t bitsB : {0U, 1U, 31U, 32U, 33U, 64U, bitsA / 2, bitsA}) {
                for (const bool negativeB : {false, true}) {
                    const BigInt b = valueOfBits(bitsB, negativeB, 5);
                    expectNoHeap("add, subtract, compare of " + what + " and " +
                                     std::to_string(bitsB) + " bits",
                                 [&] {
                                     BigInt result;
                                     add(a, b, result);
                                     subtract(a, b, result);
                                     BigInt x(a);
                                     BigInt y(b);
                                     add(x, y, x);
                                     subtract(x, y, y);
                                     subtract(x, x, x);
                                     observe(result);
                                     static_cast<void>(compare(a, b));
                                     static_cast<void>(a.isLess(b));
                                 });
                }
            }
        }
    }
    // The full-width positive form: doubling 2^30 times a power of 2^32 leaves it.
    expectNoHeap("the full-width positive form", [] {
        BigInt x(1 << 30);
        x.shiftLeftWords(20);
        x.shiftLeftOne();
        BigInt result;
        add(x, BigInt(-5), result);
        subtract(x, BigInt(7), result);
        x.shiftLeftOne();
    });
}

// --- Multiplication -------------------------------------------------------------------------

TEST(NoHeap, ShortAndKaratsubaMultiplicationAtEverySizeUpToCapacity) {
    // Every pair of word sizes whose product stays within 991 bits, which always succeeds:
    // one-word factors take the short path, larger pairs the Karatsuba splitting.
    for (std::uint32_t wordsA = 1; wordsA <= 31; ++wordsA) {
        for (std::uint32_t wordsB = 1; wordsA + wordsB <= 31; ++wordsB) {
            for (const std::uint32_t offset : {31U, 1U}) {
                const std::uint32_t bitsA = 32 * (wordsA - 1) + offset;
                const std::uint32_t bitsB = 32 * (wordsB - 1) + offset;
                for (const int signs : {0, 1, 2, 3}) {
                    const BigInt a = valueOfBits(bitsA, (signs & 1) != 0, 7);
                    const BigInt b = valueOfBits(bitsB, (signs & 2) != 0, 11);
                    expectNoHeap("multiply " + std::to_string(bitsA) + " by " +
                                     std::to_string(bitsB) + " bits, signs " +
                                     std::to_string(signs),
                                 [&] {
                                     BigInt result;
                                     multiply(a, b, result);
                                     BigInt x(a);
                                     BigInt y(b);
                                     multiply(x, y, x);
                                     multiply(a, y, y);
                                     if (2 * bitsB <= 990) {
                                         BigInt z(b);
                                         multiply(z, z, z); // squaring in place
                                     }
                                 });
                }
            }
        }
    }
    // Products of up to 1023 bits, where one factor is a single word.
    expectNoHeap("the widest short products", [] {
        const BigInt wide = valueOfBits(991, false);
        BigInt result;
        multiply(wide, BigInt(-1), result);
        multiply(BigInt(0x7FFFFFFF), wide, result);
    });
}

// --- Division -------------------------------------------------------------------------------

TEST(NoHeap, ShortAndLongDivisionWithEverySignAndAliasingAtEverySize) {
    const std::vector<std::uint32_t> dividendSizes = boundarySizes(1022);
    // Divisors of up to 990 bits never meet capacity overflow; 2^990 takes the bit-by-bit
    // division, with the widest running remainder that always fits.
    std::vector<std::uint32_t> divisorSizes = boundarySizes(990);
    for (const std::uint32_t bitsP : dividendSizes) {
        for (const std::uint32_t bitsD : divisorSizes) {
            if (bitsD == 0 || (bitsD > bitsP + 1 && bitsD % 32 != 1)) {
                continue; // a divisor larger than the dividend is one cheap case per size
            }
            for (const int signs : {0, 1, 2, 3}) {
                const BigInt p = valueOfBits(bitsP, (signs & 1) != 0, 13);
                const BigInt d = valueOfBits(bitsD, (signs & 2) != 0, 17);
                expectNoHeap("divide " + std::to_string(bitsP) + " by " + std::to_string(bitsD) +
                                 " bits, signs " + std::to_string(signs),
                             [&] {
                                 BigInt quotient;
                                 BigInt remainder;
                                 divide(p, d, quotient, remainder);
                                 divide(p, d, quotient, quotient);
                                 BigInt x(p);
                                 BigInt y(d);
                                 divide(x, y, x, y); // quotient over the dividend, remainder
                                 BigInt z(p);        // over the divisor
                                 if (bitsP != 0 && bitsP <= 990) {
                                     divide(z, z, quotient, remainder); // one object
                                 }
                                 divide(z, d, remainder, z);
                             });
            }
        }
    }
    std::uint32_t twoTo990[MAX_WORDS] = {};
    twoTo990[30] = 1U << 30;
    const BigInt bitByBitDivisor(twoTo990, 31);
    const BigInt widest = valueOfBits(1022, true, 19);
    expectNoHeap("the bit-by-bit division", [&] {
        BigInt quotient;
        BigInt remainder;
        divide(widest, bitByBitDivisor, quotient, remainder);
    });
}

void resume(Fault) {}

TEST(NoHeap, ResumedDivisionByZero) {
    const FaultHandler previous = setFaultHandler(resume);
    BigInt quotient(5);
    BigInt remainder(6);
    expectNoHeap("division by zero, resumed",
                 [&] { divide(BigInt(42), BigInt(0), quotient, remainder); });
    setFaultHandler(previous);
    EXPECT_TRUE(quotient.isZero());
    EXPECT_TRUE(remainder.isZero());
}

/// A stream buffer over fixed arrays: reads `input`, writes into `output`, and allocates
/// nothing, so that the dialogue's own heap use shows.
class FixedBuffer : public std::streambuf {
public:
    FixedBuffer(const std::string& input, char* output, std::size_t room) {
        char* const begin = const_cast<char*>(input.data());
        setg(begin, begin, begin + input.size());
        setp(output, output + room);
    }
    [[nodiscard]] std::size_t written() const { return static_cast<std::size_t>(pptr() - pbase()); }
};

TEST(NoHeap, TheDialogue) {
    // Tokens long enough that a std::string would leave its inline buffer.
    const std::string input = "-000000000000000000001234567890123456789012345 98765432109876543210";
    static char output[1 << 16];
    char errors[256];
    FixedBuffer in(input, output, sizeof output);
    FixedBuffer out(input, output, sizeof output);
    FixedBuffer err(input, errors, sizeof errors);
    std::istream inputStream(&in);
    std::ostream outputStream(&out);
    std::ostream errorStream(&err);
    int status = -1;
    expectNoHeap("the dialogue",
                 [&] { status = euclid::runDialogue(inputStream, outputStream, errorStream); });
    EXPECT_EQ(status, euclid::EXIT_COMPLETE);
    const std::string transcript(output, out.written());
    EXPECT_NE(transcript.find("The answer is 15"), std::string::npos) << transcript;
}

TEST(NoHeap, RaisingAFaultCallsNoAllocationFunction) {
    // The library allocates nothing for a fault: the message of the exception is shared with
    // a copy made at start-up. The exception object itself is the run-time's allocation, which
    // this counter does not see (see the top of this file).
    std::uint32_t words[MAX_WORDS] = {};
    words[MAX_WORDS - 1] = 0x80000000U;
    const BigInt mostNegative(words, MAX_WORDS);
    std::uint32_t twoTo991[MAX_WORDS] = {};
    twoTo991[30] = 1U << 31;
    twoTo991[31] = 0;
    const BigInt tooWide(twoTo991, MAX_WORDS);
    const std::string tooLong(400, '9');
    expectNoHeap("capacity overflow", [&] {
        for (int i = 0; i < 3; ++i) {
            BigInt copy(mostNegative);
            BigInt sum;
            EXPECT_THROW(copy.negate(), CapacityOverflow);
            EXPECT_THROW(add(tooWide, BigInt(1), sum), CapacityOverflow);
            EXPECT_THROW(BigInt(tooLong.c_str(), 10), CapacityOverflow);
        }
    });
    expectNoHeap("division by zero", [&] {
        BigInt quotient;
        BigInt remainder;
        EXPECT_THROW(divide(BigInt(1), BigInt(0), quotient, remainder), DivisionByZero);
    });
}

// --- Number theory --------------------------------------------------------------------------

/// Runs `work`, which may raise capacity overflow or a domain error: both are outcomes here.
template <class Work> void attempt(Work&& work) {
    try {
        work();
    } catch (const CapacityOverflow&) {
    } catch (const std::domain_error&) {
    }
}

TEST(NoHeap, NumberTheoryAtEverySize) {
    for (const std::uint32_t bitsA : boundarySizes(1023)) {
        for (const bool negativeA : {false, true}) {
            const BigInt a = valueOfBits(bitsA, negativeA, 13);
            const std::string what = std::to_string(bitsA) + " bits" + (negativeA ? ", -" : "");
            expectNoHeap("abs, isqrt, pow of " + what, [&] {
                attempt([&] { static_cast<void>(abs(a)); });
                attempt([&] { static_cast<void>(isqrt(a)); });
                attempt([&] { static_cast<void>(pow(a, 3)); });
            });
            for (const std::uint32_t bitsB : {0U, 1U, 33U, 64U, bitsA / 2, bitsA}) {
                for (const bool negativeB : {false, true}) {
                    const BigInt b = valueOfBits(bitsB, negativeB, 17);
                    expectNoHeap("gcd, lcm, extendedGcd, inverseMod of " + what + " and " +
                                     std::to_string(bitsB) + " bits",
                                 [&] {
                                     static_cast<void>(gcd(a, b));
                                     attempt([&] { static_cast<void>(lcm(a, b)); });
                                     static_cast<void>(extendedGcd(a, b));
                                     attempt([&] { static_cast<void>(inverseMod(a, b)); });
                                 });
                }
            }
        }
    }
    // Odd moduli (Montgomery's residues) and even ones, with positive and negative exponents.
    for (const std::uint32_t bits : {2U, 33U, 64U, 512U, 1023U}) {
        for (const std::uint32_t seed : {19U, 20U}) {
            const BigInt modulus = valueOfBits(bits, seed % 2 == 0, seed);
            const BigInt base = valueOfBits(1023, true, 23);
            const BigInt exponent = valueOfBits(1023, false, 29);
            const BigInt negativeExponent = valueOfBits(100, true, 31);
            expectNoHeap("powMod modulo " + std::to_string(bits) + " bits", [&] {
                static_cast<void>(powMod(base, exponent, modulus));
                attempt([&] { static_cast<void>(powMod(base, negativeExponent, modulus)); });
            });
        }
    }
}

TEST(NoHeap, NumberTheoryFaults) {
    expectNoHeap("domain errors and capacity overflow", [&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_THROW(static_cast<void>(inverseMod(BigInt(6), BigInt(9))), std::domain_error);
            EXPECT_THROW(static_cast<void>(powMod(BigInt(6), BigInt(-1), BigInt(9))),
                         std::domain_error);
            EXPECT_THROW(static_cast<void>(isqrt(BigInt(-1))), std::domain_error);
            EXPECT_THROW(static_cast<void>(pow(BigInt(2), 1023)), CapacityOverflow);
        }
    });
    expectNoHeap("a zero modulus", [&] {
        EXPECT_THROW(static_cast<void>(powMod(BigInt(2), BigInt(3), BigInt(0))), DivisionByZero);
        EXPECT_THROW(static_cast<void>(inverseMod(BigInt(2), BigInt(0))), DivisionByZero);
    });
    const FaultHandler previous = setFaultHandler(resume);
    expectNoHeap("a zero modulus, resumed", [&] {
        static_cast<void>(powMod(BigInt(2), BigInt(3), BigInt(0)));
        static_cast<void>(inverseMod(BigInt(2), BigInt(0)));
    });
    setFaultHandler(previous);
}

} // namespace
} // namespace bigint::testing

namespace bigint::testing {
namespace {

// --- The value API's text -------------------------------------------------------------------

TEST(NoHeap, ToCharsAndFromCharsInEveryBaseAtEverySize) {
    char text[MAX_WORDS * 32 + 2];
    std::uint32_t words[MAX_WORDS] = {};
    words[MAX_WORDS - 1] = 0x80000000U;
    const BigInt mostNegative(words, MAX_WORDS);
    for (int base = 2; base <= 36; ++base) {
        for (const std::uint32_t bits : boundarySizes(1023)) {
            for (const bool negative : {false, true}) {
                const BigInt value = valueOfBits(bits, negative);
                const std::string what = std::to_string(bits) + " bits, base " +
                                         std::to_string(base) + (negative ? ", negative" : "");
                std::to_chars_result written{};
                expectNoHeap("toChars of " + what,
                             [&] { written = toChars(text, text + sizeof text, value, base); });
                BigInt parsed;
                expectNoHeap("fromChars of " + what, [&] {
                    static_cast<void>(fromChars(text, written.ptr, parsed, base));
                });
                EXPECT_EQ(compare(parsed, value), 0) << what;
            }
        }
        expectNoHeap("toChars of -2^1023, base " + std::to_string(base), [&] {
            static_cast<void>(toChars(text, text + sizeof text, mostNegative, base));
        });
    }
    // The errors: no digits, a run beyond the range, too little room.
    const std::string tooLong(5000, '7');
    BigInt value;
    expectNoHeap("the errors of toChars and fromChars", [&] {
        static_cast<void>(fromChars(tooLong.data(), tooLong.data(), value));
        static_cast<void>(fromChars(tooLong.data(), tooLong.data() + tooLong.size(), value));
        static_cast<void>(toChars(text, text + 10, mostNegative));
    });
}

TEST(NoHeap, TheErrorsOfParseAndTheLiteral) {
    // Their exceptions are copies of prototypes made at start-up, as the faults' are.
    const std::string tooLong(400, '9');
    expectNoHeap("parse and the literal", [&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_THROW(static_cast<void>(BigInt::parse("12x")), std::invalid_argument);
            EXPECT_THROW(static_cast<void>(BigInt::parse("1", 40)), std::invalid_argument);
            EXPECT_THROW(static_cast<void>(BigInt::parse(tooLong)), CapacityOverflow);
            // The literal's reading, outside the compiler.
            EXPECT_THROW(static_cast<void>(detail::readLiteral("1.5")), std::invalid_argument);
            EXPECT_THROW(static_cast<void>(detail::readLiteral(tooLong.c_str())), CapacityOverflow);
            static_cast<void>(BigInt::parse("-123456789012345678901234567890"));
        }
    });
}

TEST(NoHeap, TheCommandLine) {
    // At the ends of the range the parse, the divisions and the text of -2^1023 go on with the
    // value API, which allocates no more than the library's own operations.
    const std::string largest = std::numeric_limits<BigInt>::max().toString();
    const std::string mostNegative = std::numeric_limits<BigInt>::min().toString();
    std::string belowLargest = largest;
    --belowLargest.back(); // 2^1023 - 1 ends in 7
    const std::string tooLarge = largest + "0";
    struct Case {
        const char* label;
        std::vector<std::string_view> arguments;
        std::string input;
        int status;
        std::string lastLine;
    };
    const Case cases[] = {
        {"the extended dialogue",
         {"--extended"},
         "-000123456789012345678901234 9876543210",
         euclid::EXIT_COMPLETE,
         "Bezout's identity: 2 = -1163805068 * -123456789012345678901234 + "
         "-14547563218890085296671 * 9876543210\n"},
        {"2^1023 - 1 and 2^1023 - 2",
         {"-x", largest, belowLargest},
         "",
         euclid::EXIT_COMPLETE,
         "Bezout's identity: 1 = 1 * " + largest + " + -1 * " + belowLargest + "\n"},
        {"1 and -2^1023",
         {"-x", "1", mostNegative},
         "",
         euclid::EXIT_COMPLETE,
         "Bezout's identity: -1 = -1 * 1 + 0 * " + mostNegative + "\n"},
        {"the step -2^1023 / -1", {"-x", largest, mostNegative}, "", euclid::EXIT_TOO_LARGE, ""},
        {"too large", {"-x", "5", tooLarge}, "", euclid::EXIT_TOO_LARGE, ""},
        {"help", {"--help"}, "", euclid::EXIT_COMPLETE, ""},
        {"a usage error", {"12", "-x"}, "", euclid::EXIT_USAGE, ""},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.label);
        static char output[1 << 16];
        char errors[1024];
        FixedBuffer in(run.input, output, sizeof output);
        FixedBuffer out(run.input, output, sizeof output);
        FixedBuffer err(run.input, errors, sizeof errors);
        std::istream inputStream(&in);
        std::ostream outputStream(&out);
        std::ostream errorStream(&err);
        int status = -1;
        expectNoHeap(run.label, [&] {
            status = euclid::runCommandLine(run.arguments, inputStream, outputStream, errorStream);
        });
        EXPECT_EQ(status, run.status);
        const std::string transcript(output, out.written());
        EXPECT_TRUE(transcript.ends_with(run.lastLine)) << transcript;
    }
}

} // namespace
} // namespace bigint::testing

// --- The value API ---------------------------------------------------------------------------

namespace bigint::testing {
namespace {

TEST(NoHeap, ValueOperatorsAndConversionsAtEverySize) {
    const std::vector<std::uint32_t> sizes = boundarySizes(1022);
    for (const std::uint32_t bitsA : sizes) {
        for (const bool negativeA : {false, true}) {
            const BigInt a = valueOfBits(bitsA, negativeA, 23);
            const std::string what = std::to_string(bitsA) + " bits" + (negativeA ? ", -" : "");
            expectNoHeap("unary operators, shifts and conversions of " + what, [&] {
                BigInt x = -a;
                x = +a;
                x = ~a;
                x = a << 1;
                x = a >> 40;
                x = a;
                ++x;
                x--;
                x <<= 0;
                x >>= 1023;
                observe(x);
                static_cast<void>(a.fits<long long>());
                static_cast<void>(a.toDouble());
                static_cast<void>(BigInt(a.toDouble() / 4));
                static_cast<void>(std::hash<BigInt>{}(a));
                if (a.fits<std::int64_t>()) {
                    static_cast<void>(a.to<std::int64_t>());
                }
            });
            for (const std::uint32_t bitsB : {1U, 31U, 32U, 33U, 64U, 500U, bitsA / 2, bitsA}) {
                for (const bool negativeB : {false, true}) {
                    const BigInt b = valueOfBits(std::max(bitsB, 1U), negativeB, 29);
                    expectNoHeap("binary operators on " + what + " and " + std::to_string(bitsB) +
                                     " bits",
                                 [&] {
                                     BigInt r = a - b;
                                     r = (a >> 1) + (b >> 1);
                                     r = (a >> 512) * (b >> 512);
                                     r = (a >> (bitsB + 1)) * b;
                                     r = a / b;
                                     r = a % b;
                                     r = a & b;
                                     r = a | b;
                                     r = a ^ b;
                                     const DivisionResult floor = floorDivide(a, b);
                                     r = floor.quotient;
                                     r = a;
                                     r -= b;
                                     r /= b;
                                     r *= 3;
                                     r %= b;
                                     r &= a;
                                     r ^= r;
                                     observe(r);
                                     static_cast<void>(a == b);
                                     static_cast<void>(a <=> b);
                                     static_cast<void>(a < 5);
                                 });
                }
            }
        }
    }
}

TEST(NoHeap, ValueExceptions) {
    // Each is thrown as a copy of a prototype made at start-up, sharing its message.
    const BigInt big = std::numeric_limits<BigInt>::max();
    expectNoHeap("the exceptions of the value API", [&] {
        for (int i = 0; i < 3; ++i) {
            EXPECT_THROW(static_cast<void>(big + 1), CapacityOverflow);
            EXPECT_THROW(static_cast<void>(big * big), CapacityOverflow);
            EXPECT_THROW(static_cast<void>(BigInt(1) << 1023), CapacityOverflow);
            EXPECT_THROW(static_cast<void>(big / 0), DivisionByZero);
            EXPECT_THROW(static_cast<void>(big.to<int>()), std::range_error);
            EXPECT_THROW(static_cast<void>(big << -1), std::domain_error);
            EXPECT_THROW(BigInt{std::numeric_limits<double>::quiet_NaN()}, std::domain_error);
            EXPECT_THROW(BigInt{1e308}, CapacityOverflow);
        }
    });
}

} // namespace
} // namespace bigint::testing

namespace bigint::testing {
namespace {

TEST(NoHeap, FullWidthOperandsOfEveryOperation) {
    // The operations that take the form one word wider widen it in a copy on the stack; near
    // and at the capacity some of them raise.
    for (const std::uint32_t count : {1U, 16U, 31U, MAX_WORDS}) {
        std::uint32_t words[MAX_WORDS] = {};
        words[count - 1] = 0x60000000U;
        words[0] |= 5;
        BigInt x(words, count);
        x.shiftLeftOne(); // full-width positive, count words
        char text[MAX_WORDS * 32 + 2];
        auto attempt = [](auto&& call) {
            try {
                call();
            } catch (const CapacityOverflow&) {
            }
        };
        expectNoHeap("full-width operands of " + std::to_string(count) + " words", [&] {
            BigInt quotient;
            BigInt remainder;
            BigInt product;
            BigInt negated(x);
            attempt([&] { negated.negate(); });
            attempt([&] { multiply(x, BigInt(3), product); });
            attempt([&] { multiply(x, valueOfBits(40, false), product); });
            attempt([&] { divide(x, BigInt(7), quotient, remainder); });
            attempt([&] { divide(x, valueOfBits(70, true), quotient, remainder); });
            attempt([&] { divide(valueOfBits(900, false), x, quotient, remainder); });
            attempt([&] { x.toText(text, 10); });
        });
    }
}

} // namespace
} // namespace bigint::testing

namespace bigint::testing {
namespace {

// --- Products past the range, primes and random values ---------------------------------------

TEST(NoHeap, ProductsPastTheRangePrimesAndRandomValues) {
    for (const std::uint32_t bits : boundarySizes(1023)) {
        const BigInt a = valueOfBits(bits, true, 37);
        const BigInt b = valueOfBits(1023, false, 41);
        const BigInt m = valueOfBits(bits / 2 + 1, false, 43);
        expectNoHeap("mulMod, mulDiv, bitWidth of " + std::to_string(bits) + " bits", [&] {
            static_cast<void>(mulMod(a, b, m));
            try {
                static_cast<void>(mulDiv(a, b, m));
            } catch (const CapacityOverflow&) {
            }
            static_cast<void>(bitWidth(a));
        });
    }
    const BigInt mersenne = (BigInt(1) << 521) - 1;
    const BigInt composite = (BigInt(1) << 523) - 1; // a strong pseudoprime to base 2
    std::mt19937_64 generator(47);
    expectNoHeap("isProbablePrime, nextPrime, randomBits, randomBelow", [&] {
        static_cast<void>(isProbablePrime(mersenne));
        static_cast<void>(isProbablePrime(composite));
        static_cast<void>(isProbablePrime(BigInt(1194649))); // 1093^2, the square check
        static_cast<void>(nextPrime(BigInt(1) << 300));
        static_cast<void>(randomBits(1023, generator));
        static_cast<void>(randomBelow(mersenne, generator));
    });
    expectNoHeap("their errors", [&] {
        EXPECT_THROW(static_cast<void>(mulMod(1, 2, 0)), DivisionByZero);
        EXPECT_THROW(static_cast<void>(mulDiv(1, 2, 0)), DivisionByZero);
        EXPECT_THROW(static_cast<void>(randomBits(1024, generator)), CapacityOverflow);
        EXPECT_THROW(static_cast<void>(randomBelow(0, generator)), std::domain_error);
        EXPECT_THROW(static_cast<void>(nextPrime(std::numeric_limits<BigInt>::max())),
                     CapacityOverflow);
    });
}

} // namespace
} // namespace bigint::testing
