// The library's operations timed beside the same work done by GMP's mpz_t and by Boost's
// fixed-width int1024_t (a 1024-bit signed-magnitude cpp_int, unchecked), on the same operands.
//
// Names read operation/sizes/library, sizes in bits: "add/990/gmp", "multiply/512x480/boost",
// "divide/1000/500/bigint" (a 1000-bit dividend by a 500-bit divisor), "toText/1000/bigint".
// The Euclid runs are named by the decimal digits of their Fibonacci pair: "euclid/255/gmp".
// plot.py reads the sweeps (divide, toText, euclid) back from the JSON output by these names.
//
// Operands are positive, of exactly the stated size, drawn from a seed fixed per operand, so
// each library gets the same values in every run and under every filter. Before timing, each
// benchmark checks that its library's result equals GMP's and reports an error if it does not.
//
// Sizes stay inside what a BigInt can do: an addend may need at most 31 words (991 bits), a
// short multiplicand likewise, a product at most 991 bits, and a parsed decimal text at most
// 2^991 + 1. Hence add, subtract, short multiply and setText run at 990 bits where divide and
// toText take 1000-bit operands.
#include <bigint/bigint.h>
#include <dialogue.h>
#include <support/gmp.h>

#include "comparison.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::Boost;
using bigint::bench::operand;
using bigint::bench::registerRun;
using bigint::bench::toBoost;
using bigint::bench::toMpz;
using bigint::testing::fromMpz;
using bigint::testing::toMpz;

// Room for the decimal text of any value of the three types (int1024_t: 309 digits and a sign).
constexpr int TEXT_BUFFER_SIZE = 1024;

/// The largest Fibonacci number of `digits` decimal digits and the one before it (which has
/// as many digits: otherwise the next one would have them too), in decimal.
std::pair<std::string, std::string> fibonacciPair(unsigned digits) {
    mpz_class previous = 0;
    mpz_class current = 1;
    while (true) {
        mpz_class next = current + previous;
        if (next.get_str().size() > digits) {
            break;
        }
        previous = std::move(current);
        current = std::move(next);
    }
    return {current.get_str(), previous.get_str()};
}

/// Marks the benchmark as failed when the library's result differs from GMP's.
void expectSame(benchmark::State& state, const mpz_class& actual, const mpz_class& expected) {
    if (actual != expected) {
        state.SkipWithError("result differs from GMP's");
    }
}

// --- add and subtract -------------------------------------------------------------------

void registerAdditive(unsigned bits) {
    const mpz_class a = operand(bits, 1);
    const mpz_class b = operand(bits, 2);
    const std::string size = "/" + std::to_string(bits);

    registerRun("add" + size + "/bigint", [=](benchmark::State& state) {
        BigInt x = fromMpz(a), y = fromMpz(b), sum;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            bigint::add(x, y, sum);
            benchmark::DoNotOptimize(sum);
        }
        expectSame(state, toMpz(sum), a + b);
    });
    registerRun("add" + size + "/gmp", [=](benchmark::State& state) {
        mpz_class x = a, y = b, sum = a + b;
        for (auto _ : state) {
            mpz_add(sum.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            benchmark::DoNotOptimize(sum.get_mpz_t()->_mp_d);
        }
    });
    registerRun("add" + size + "/boost", [=](benchmark::State& state) {
        Boost x = toBoost(a), y = toBoost(b), sum;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            sum = x + y;
            benchmark::DoNotOptimize(sum);
        }
        expectSame(state, toMpz(sum), a + b);
    });

    // The larger operand first, so the difference is positive like every other result here.
    const mpz_class high = a > b ? a : b;
    const mpz_class low = a > b ? b : a;
    registerRun("subtract" + size + "/bigint", [=](benchmark::State& state) {
        BigInt x = fromMpz(high), y = fromMpz(low), difference;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            bigint::subtract(x, y, difference);
            benchmark::DoNotOptimize(difference);
        }
        expectSame(state, toMpz(difference), high - low);
    });
    registerRun("subtract" + size + "/gmp", [=](benchmark::State& state) {
        mpz_class x = high, y = low, difference = high - low;
        for (auto _ : state) {
            mpz_sub(difference.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            benchmark::DoNotOptimize(difference.get_mpz_t()->_mp_d);
        }
    });
    registerRun("subtract" + size + "/boost", [=](benchmark::State& state) {
        Boost x = toBoost(high), y = toBoost(low), difference;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            difference = x - y;
            benchmark::DoNotOptimize(difference);
        }
        expectSame(state, toMpz(difference), high - low);
    });
}

// --- multiply ---------------------------------------------------------------------------

/// Factors of `bits1` and `bits2` bits. A Karatsuba product must fit a BigInt's 991 bits, so
/// a pair whose product would have a bit more is redrawn with the next seed; a short product
/// may have up to 1023 bits.
void registerMultiply(unsigned bits1, unsigned bits2) {
    const bool karatsuba = bits1 > 32 && bits2 > 32;
    unsigned long seed = 3;
    mpz_class a, b;
    do {
        a = operand(bits1, seed);
        b = operand(bits2, seed + 1);
        seed += 2;
    } while (karatsuba && mpz_sizeinbase(mpz_class(a * b).get_mpz_t(), 2) > 991);
    const mpz_class product = a * b;
    const std::string size = "/" + std::to_string(bits1) + "x" + std::to_string(bits2);

    registerRun("multiply" + size + "/bigint", [=](benchmark::State& state) {
        BigInt x = fromMpz(a), y = fromMpz(b), result;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            bigint::multiply(x, y, result);
            benchmark::DoNotOptimize(result);
        }
        expectSame(state, toMpz(result), product);
    });
    registerRun("multiply" + size + "/gmp", [=](benchmark::State& state) {
        mpz_class x = a, y = b, result = product;
        for (auto _ : state) {
            mpz_mul(result.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            benchmark::DoNotOptimize(result.get_mpz_t()->_mp_d);
        }
    });
    registerRun("multiply" + size + "/boost", [=](benchmark::State& state) {
        Boost x = toBoost(a), y = toBoost(b), result;
        for (auto _ : state) {
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            result = x * y;
            benchmark::DoNotOptimize(result);
        }
        expectSame(state, toMpz(result), product);
    });
}

// --- divide -----------------------------------------------------------------------------

/// Quotient and remainder of a `dividendBits` dividend by a `divisorBits` divisor. The
/// operands are positive, so Boost's truncating divide_qr gives the floor division too.
void registerDivide(unsigned dividendBits, unsigned divisorBits) {
    const mpz_class p = operand(dividendBits, 5);
    const mpz_class d = operand(divisorBits, 6);
    mpz_class q, r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), p.get_mpz_t(), d.get_mpz_t());
    const std::string size = "/" + std::to_string(dividendBits) + "/" + std::to_string(divisorBits);

    registerRun("divide" + size + "/bigint", [=](benchmark::State& state) {
        BigInt dividend = fromMpz(p), divisor = fromMpz(d), quotient, remainder;
        for (auto _ : state) {
            benchmark::DoNotOptimize(dividend);
            benchmark::DoNotOptimize(divisor);
            bigint::divide(dividend, divisor, quotient, remainder);
            benchmark::DoNotOptimize(quotient);
            benchmark::DoNotOptimize(remainder);
        }
        expectSame(state, toMpz(quotient), q);
        expectSame(state, toMpz(remainder), r);
    });
    registerRun("divide" + size + "/gmp", [=](benchmark::State& state) {
        mpz_class dividend = p, divisor = d, quotient = q, remainder = r;
        for (auto _ : state) {
            mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                        divisor.get_mpz_t());
            benchmark::DoNotOptimize(quotient.get_mpz_t()->_mp_d);
            benchmark::DoNotOptimize(remainder.get_mpz_t()->_mp_d);
        }
    });
    registerRun("divide" + size + "/boost", [=](benchmark::State& state) {
        Boost dividend = toBoost(p), divisor = toBoost(d), quotient, remainder;
        for (auto _ : state) {
            benchmark::DoNotOptimize(dividend);
            benchmark::DoNotOptimize(divisor);
            boost::multiprecision::divide_qr(dividend, divisor, quotient, remainder);
            benchmark::DoNotOptimize(quotient);
            benchmark::DoNotOptimize(remainder);
        }
        expectSame(state, toMpz(quotient), q);
        expectSame(state, toMpz(remainder), r);
    });
}

// --- toText and setText -----------------------------------------------------------------

void registerToText(unsigned bits) {
    const mpz_class v = operand(bits, 7);
    const std::string text = v.get_str();
    const std::string size = "/" + std::to_string(bits);

    registerRun("toText" + size + "/bigint", [=](benchmark::State& state) {
        const BigInt value = fromMpz(v);
        char buffer[TEXT_BUFFER_SIZE];
        for (auto _ : state) {
            value.toText(buffer, 10);
            benchmark::DoNotOptimize(&buffer[0]);
            benchmark::ClobberMemory();
        }
        if (text != buffer) {
            state.SkipWithError("text differs from GMP's");
        }
    });
    registerRun("toText" + size + "/gmp", [=](benchmark::State& state) {
        const mpz_class value = v;
        char buffer[TEXT_BUFFER_SIZE];
        for (auto _ : state) {
            benchmark::DoNotOptimize(mpz_get_str(buffer, 10, value.get_mpz_t()));
            benchmark::ClobberMemory();
        }
    });
    registerRun("toText" + size + "/boost", [=](benchmark::State& state) {
        Boost value = toBoost(v);
        std::string result;
        for (auto _ : state) {
            benchmark::DoNotOptimize(value);
            result = value.str();
            benchmark::DoNotOptimize(result.data());
            benchmark::ClobberMemory();
        }
        if (text != result) {
            state.SkipWithError("text differs from GMP's");
        }
    });
}

void registerSetText(unsigned bits) {
    const mpz_class v = operand(bits, 8);
    const std::string text = v.get_str();
    const std::string size = "/" + std::to_string(bits);

    registerRun("setText" + size + "/bigint", [=](benchmark::State& state) {
        BigInt value;
        for (auto _ : state) {
            benchmark::DoNotOptimize(text.data());
            value.setText(text.c_str(), 10);
            benchmark::DoNotOptimize(value);
        }
        expectSame(state, toMpz(value), v);
    });
    registerRun("setText" + size + "/gmp", [=](benchmark::State& state) {
        mpz_class value = v;
        for (auto _ : state) {
            benchmark::DoNotOptimize(text.data());
            mpz_set_str(value.get_mpz_t(), text.c_str(), 10);
            benchmark::DoNotOptimize(value.get_mpz_t()->_mp_d);
        }
    });
    registerRun("setText" + size + "/boost", [=](benchmark::State& state) {
        Boost value;
        for (auto _ : state) {
            benchmark::DoNotOptimize(text.data());
            value = Boost(text.c_str());
            benchmark::DoNotOptimize(value);
        }
        expectSame(state, toMpz(value), v);
    });
}

// --- The Euclid run ---------------------------------------------------------------------
//
// The program's main job without the console: parse the two integers, then the header, every
// step line and the answer, each value formatted into a text buffer, as euclid's dialogue does.
// Each run hands its pieces of text to a sink: the timed runs' sink only keeps the compiler
// from dropping the text, the check's sink collects the transcript.

/// Keeps every piece of text alive for the optimiser, and nothing else.
struct DiscardText {
    void operator()(const char* piece) const { benchmark::DoNotOptimize(piece); }
};

/// Collects the transcript.
struct CollectText {
    std::string transcript;
    void operator()(const char* piece) { transcript += piece; }
};

template <class Sink> void euclidRunBigint(const char* first, const char* second, Sink& sink) {
    BigInt dividend, divisor, quotient, remainder;
    char text[4][TEXT_BUFFER_SIZE];
    sink("Please type two integers:\n");
    dividend.setText(first, 10);
    divisor.setText(second, 10);
    sink("Finding the greatest common denominator of ");
    dividend.toText(text[0], 10);
    sink(text[0]);
    sink(" and ");
    divisor.toText(text[1], 10);
    sink(text[1]);
    sink(" using Euclid's algorithm...\n");
    while (!divisor.isZero()) {
        bigint::divide(dividend, divisor, quotient, remainder);
        dividend.toText(text[0], 10);
        sink(text[0]);
        sink("\t = ");
        quotient.toText(text[1], 10);
        sink(text[1]);
        sink(" * ");
        divisor.toText(text[2], 10);
        sink(text[2]);
        sink(" + ");
        remainder.toText(text[3], 10);
        sink(text[3]);
        sink("...\n");
        dividend.assign(divisor);
        divisor.assign(remainder);
    }
    sink("The answer is ");
    dividend.toText(text[0], 10);
    sink(text[0]);
    sink("\n");
}

template <class Sink> void euclidRunGmp(const char* first, const char* second, Sink& sink) {
    mpz_t dividend, divisor, quotient, remainder;
    mpz_inits(dividend, divisor, quotient, remainder, nullptr);
    char text[4][TEXT_BUFFER_SIZE];
    sink("Please type two integers:\n");
    mpz_set_str(dividend, first, 10);
    mpz_set_str(divisor, second, 10);
    sink("Finding the greatest common denominator of ");
    sink(mpz_get_str(text[0], 10, dividend));
    sink(" and ");
    sink(mpz_get_str(text[1], 10, divisor));
    sink(" using Euclid's algorithm...\n");
    while (mpz_sgn(divisor) != 0) {
        mpz_fdiv_qr(quotient, remainder, dividend, divisor);
        sink(mpz_get_str(text[0], 10, dividend));
        sink("\t = ");
        sink(mpz_get_str(text[1], 10, quotient));
        sink(" * ");
        sink(mpz_get_str(text[2], 10, divisor));
        sink(" + ");
        sink(mpz_get_str(text[3], 10, remainder));
        sink("...\n");
        mpz_swap(dividend, divisor);
        mpz_swap(divisor, remainder);
    }
    sink("The answer is ");
    sink(mpz_get_str(text[0], 10, dividend));
    sink("\n");
    mpz_clears(dividend, divisor, quotient, remainder, nullptr);
}

template <class Sink> void euclidRunBoost(const char* first, const char* second, Sink& sink) {
    Boost dividend, divisor, quotient, remainder;
    std::string text[4];
    sink("Please type two integers:\n");
    dividend = Boost(first);
    divisor = Boost(second);
    sink("Finding the greatest common denominator of ");
    text[0] = dividend.str();
    sink(text[0].c_str());
    sink(" and ");
    text[1] = divisor.str();
    sink(text[1].c_str());
    sink(" using Euclid's algorithm...\n");
    while (divisor != 0) {
        // divide_qr truncates; floor division moves a remainder of the wrong sign over.
        boost::multiprecision::divide_qr(dividend, divisor, quotient, remainder);
        if (remainder != 0 && (remainder < 0) != (divisor < 0)) {
            --quotient;
            remainder += divisor;
        }
        text[0] = dividend.str();
        sink(text[0].c_str());
        sink("\t = ");
        text[1] = quotient.str();
        sink(text[1].c_str());
        sink(" * ");
        text[2] = divisor.str();
        sink(text[2].c_str());
        sink(" + ");
        text[3] = remainder.str();
        sink(text[3].c_str());
        sink("...\n");
        std::swap(dividend, divisor);
        std::swap(divisor, remainder);
    }
    sink("The answer is ");
    text[0] = dividend.str();
    sink(text[0].c_str());
    sink("\n");
}

/// A stream buffer that takes everything and keeps nothing, as a console that costs nothing.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void registerEuclid(unsigned digits) {
    const auto pair = fibonacciPair(digits);
    const std::string first = pair.first;
    const std::string second = pair.second;
    CollectText reference;
    euclidRunGmp(first.c_str(), second.c_str(), reference);
    const std::string size = "/" + std::to_string(digits);

    using Run = void (*)(const char*, const char*, CollectText&);
    auto check = [first, second, expected = reference.transcript](benchmark::State& state,
                                                                  Run run) {
        CollectText actual;
        run(first.c_str(), second.c_str(), actual);
        if (actual.transcript != expected) {
            state.SkipWithError("transcript differs from GMP's");
        }
    };

    registerRun(
        "euclid" + size + "/bigint",
        [=](benchmark::State& state) {
            DiscardText sink;
            for (auto _ : state) {
                euclidRunBigint(first.c_str(), second.c_str(), sink);
            }
            check(state, euclidRunBigint<CollectText>);
        },
        benchmark::kMicrosecond);
    registerRun(
        "euclid" + size + "/gmp",
        [=](benchmark::State& state) {
            DiscardText sink;
            for (auto _ : state) {
                euclidRunGmp(first.c_str(), second.c_str(), sink);
            }
        },
        benchmark::kMicrosecond);
    registerRun(
        "euclid" + size + "/boost",
        [=](benchmark::State& state) {
            DiscardText sink;
            for (auto _ : state) {
                euclidRunBoost(first.c_str(), second.c_str(), sink);
            }
            check(state, euclidRunBoost<CollectText>);
        },
        benchmark::kMicrosecond);
    // The program's own dialogue over a stream that discards its text: the run above plus what
    // the dialogue adds, its stream insertions and per-line flushes.
    registerRun(
        "dialogue" + size + "/bigint",
        [=, input = first + " " + second](benchmark::State& state) {
            NullBuffer discard;
            std::ostream output(&discard);
            for (auto _ : state) {
                std::istringstream in(input);
                benchmark::DoNotOptimize(euclid::runDialogue(in, output, output));
            }
            std::istringstream in(input);
            std::ostringstream out;
            euclid::runDialogue(in, out, out);
            if (out.str() != reference.transcript) {
                state.SkipWithError("transcript differs from GMP's");
            }
        },
        benchmark::kMicrosecond);
}

// --- Registration -----------------------------------------------------------------------

const bool registered = [] {
    registerAdditive(990);

    registerMultiply(990, 32);  // short: one pass with a one-word multiplier
    registerMultiply(256, 256); // Karatsuba from here on
    registerMultiply(512, 480);
    registerMultiply(500, 490);

    // Short division (32), the first long one (33), and the sweep for the plot.
    for (unsigned divisorBits : {32, 33, 64, 128, 256, 384, 500, 640, 768, 896, 990}) {
        registerDivide(1000, divisorBits);
    }

    for (unsigned bits : {64, 128, 256, 384, 512, 640, 768, 896, 1000}) {
        registerToText(bits);
    }
    registerSetText(990);

    for (unsigned digits : {32, 64, 128, 192, 255, 298}) {
        registerEuclid(digits);
    }
    return true;
}();

} // namespace
