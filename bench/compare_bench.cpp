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
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

using bigint::BigInt;
using bigint::bench::Boost;
using bigint::bench::operand;
using bigint::bench::registerPooled;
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

using bigint::bench::Pair;
using bigint::bench::pairPool;

std::pair<BigInt, BigInt> bigintPair(const Pair& pair) {
    return {fromMpz(pair.first), fromMpz(pair.second)};
}
std::pair<Boost, Boost> boostPair(const Pair& pair) {
    return {toBoost(pair.first), toBoost(pair.second)};
}
const Pair& samePair(const Pair& pair) {
    return pair;
}

/// The three libraries' runs of one case of two operands and one result, `expected[i]` the
/// result for pool[i]: `bigintRun(x, y, result)` and the like.
template <class BigintRun, class GmpRun, class BoostRun>
void registerBinary(const std::string& name, const std::vector<Pair>& pool,
                    const std::vector<mpz_class>& expected, BigintRun bigintRun, GmpRun gmpRun,
                    BoostRun boostRun) {
    auto same = [expected](std::size_t i, const auto& result) {
        return toMpz(result) == expected[i];
    };
    registerPooled<BigInt>(
        name, "bigint", pool, bigintPair,
        [bigintRun](const auto& xy, BigInt& result) { bigintRun(xy.first, xy.second, result); },
        same);
    registerPooled<mpz_class>(
        name, "gmp", pool, samePair,
        [gmpRun](const Pair& xy, mpz_class& result) {
            gmpRun(result.get_mpz_t(), xy.first.get_mpz_t(), xy.second.get_mpz_t());
        },
        [expected](std::size_t i, const mpz_class& result) { return result == expected[i]; });
    registerPooled<Boost>(
        name, "boost", pool, boostPair,
        [boostRun](const auto& xy, Boost& result) { boostRun(xy.first, xy.second, result); }, same);
}

// --- add and subtract -------------------------------------------------------------------

void registerAdditive(unsigned bits) {
    const std::string size = "/" + std::to_string(bits);
    const std::vector<Pair> pool = pairPool(bits, bits, 1);
    std::vector<mpz_class> sums;
    for (const auto& [a, b] : pool) {
        sums.push_back(a + b);
    }
    registerBinary(
        "add" + size, pool, sums,
        [](const BigInt& x, const BigInt& y, BigInt& sum) { bigint::add(x, y, sum); }, mpz_add,
        [](const Boost& x, const Boost& y, Boost& sum) { sum = x + y; });

    // The larger operand first, so the difference is positive like every other result here.
    std::vector<Pair> ordered;
    std::vector<mpz_class> differences;
    for (const auto& [a, b] : pool) {
        ordered.push_back(a > b ? Pair{a, b} : Pair{b, a});
        differences.push_back(ordered.back().first - ordered.back().second);
    }
    registerBinary(
        "subtract" + size, ordered, differences,
        [](const BigInt& x, const BigInt& y, BigInt& difference) {
            bigint::subtract(x, y, difference);
        },
        mpz_sub, [](const Boost& x, const Boost& y, Boost& difference) { difference = x - y; });
}

// --- multiply ---------------------------------------------------------------------------

/// Factors of `bits1` and `bits2` bits. A Karatsuba product must fit a BigInt's 991 bits, so
/// pairs whose product would have a bit more are left out of the pool; a short product may have
/// up to 1023 bits.
void registerMultiply(unsigned bits1, unsigned bits2) {
    const bool karatsuba = bits1 > 32 && bits2 > 32;
    const std::vector<Pair> pool = pairPool(bits1, bits2, 3, [karatsuba](const Pair& pair) {
        return !karatsuba ||
               mpz_sizeinbase(mpz_class(pair.first * pair.second).get_mpz_t(), 2) <= 991;
    });
    std::vector<mpz_class> products;
    for (const auto& [a, b] : pool) {
        products.push_back(a * b);
    }
    registerBinary(
        "multiply/" + std::to_string(bits1) + "x" + std::to_string(bits2), pool, products,
        [](const BigInt& x, const BigInt& y, BigInt& product) { bigint::multiply(x, y, product); },
        mpz_mul, [](const Boost& x, const Boost& y, Boost& product) { product = x * y; });
}

// --- divide -----------------------------------------------------------------------------

/// Quotient and remainder of a `dividendBits` dividend by a `divisorBits` divisor. The
/// operands are positive, so Boost's truncating divide_qr gives the floor division too.
void registerDivide(unsigned dividendBits, unsigned divisorBits) {
    const std::vector<Pair> pool = pairPool(dividendBits, divisorBits, 5);
    std::vector<Pair> expected;
    for (const auto& [p, d] : pool) {
        mpz_class q, r;
        mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), p.get_mpz_t(), d.get_mpz_t());
        expected.emplace_back(q, r);
    }
    const std::string name =
        "divide/" + std::to_string(dividendBits) + "/" + std::to_string(divisorBits);
    auto same = [expected](std::size_t i, const auto& qr) {
        return toMpz(qr.first) == expected[i].first && toMpz(qr.second) == expected[i].second;
    };

    registerPooled<std::pair<BigInt, BigInt>>(
        name, "bigint", pool, bigintPair,
        [](const auto& pd, std::pair<BigInt, BigInt>& qr) {
            bigint::divide(pd.first, pd.second, qr.first, qr.second);
        },
        same);
    registerPooled<Pair>(
        name, "gmp", pool, samePair,
        [](const Pair& pd, Pair& qr) {
            mpz_fdiv_qr(qr.first.get_mpz_t(), qr.second.get_mpz_t(), pd.first.get_mpz_t(),
                        pd.second.get_mpz_t());
        },
        [expected](std::size_t i, const Pair& qr) { return qr == expected[i]; });
    registerPooled<std::pair<Boost, Boost>>(
        name, "boost", pool, boostPair,
        [](const auto& pd, std::pair<Boost, Boost>& qr) {
            boost::multiprecision::divide_qr(pd.first, pd.second, qr.first, qr.second);
        },
        same);
}

// --- toText and setText -----------------------------------------------------------------

struct TextBuffer {
    char text[TEXT_BUFFER_SIZE];
};

void registerToText(unsigned bits) {
    const std::vector<mpz_class> pool = bigint::bench::operandPool(bits, 7);
    std::vector<std::string> texts;
    for (const mpz_class& v : pool) {
        texts.push_back(v.get_str());
    }
    const std::string name = "toText/" + std::to_string(bits);
    auto same = [texts](std::size_t i, const TextBuffer& result) {
        return texts[i] == result.text;
    };

    registerPooled<TextBuffer>(
        name, "bigint", pool, [](const mpz_class& v) { return fromMpz(v); },
        [](const BigInt& value, TextBuffer& result) { value.toText(result.text, 10); }, same);
    registerPooled<TextBuffer>(
        name, "gmp", pool, [](const mpz_class& v) { return v; },
        [](const mpz_class& value, TextBuffer& result) {
            mpz_get_str(result.text, 10, value.get_mpz_t());
        },
        same);
    registerPooled<std::string>(
        name, "boost", pool, [](const mpz_class& v) { return toBoost(v); },
        [](const Boost& value, std::string& result) { result = value.str(); },
        [texts](std::size_t i, const std::string& result) { return texts[i] == result; });
}

void registerSetText(unsigned bits) {
    const std::vector<mpz_class> pool = bigint::bench::operandPool(bits, 8);
    auto text = [](const mpz_class& v) { return v.get_str(); };
    auto same = [pool](std::size_t i, const auto& value) { return toMpz(value) == pool[i]; };
    const std::string name = "setText/" + std::to_string(bits);

    registerPooled<BigInt>(
        name, "bigint", pool, text,
        [](const std::string& digits, BigInt& value) { value.setText(digits.c_str(), 10); }, same);
    registerPooled<mpz_class>(
        name, "gmp", pool, text,
        [](const std::string& digits, mpz_class& value) {
            mpz_set_str(value.get_mpz_t(), digits.c_str(), 10);
        },
        [pool](std::size_t i, const mpz_class& value) { return value == pool[i]; });
    registerPooled<Boost>(
        name, "boost", pool, text,
        [](const std::string& digits, Boost& value) { value = Boost(digits.c_str()); }, same);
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

using Texts = std::pair<std::string, std::string>;
using EuclidRun = void (*)(const char*, const char*, CollectText&);

/// The transcript of a run on `input`, by GMP.
std::string transcriptOf(const Texts& input) {
    CollectText transcript;
    euclidRunGmp(input.first.c_str(), input.second.c_str(), transcript);
    return transcript.transcript;
}

/// The Euclid runs of the three libraries and the program's dialogue on each pair of `inputs`,
/// under "euclid/<name>/<library>" and "dialogue/<name>/bigint". The timed runs discard their
/// text; the check collects it and compares it with GMP's transcript.
void registerEuclidRuns(const std::string& name, const std::vector<Texts>& inputs) {
    std::vector<std::string> transcripts;
    for (const Texts& input : inputs) {
        transcripts.push_back(transcriptOf(input));
    }
    auto sameAs = [inputs, transcripts](EuclidRun run) {
        return [inputs, transcripts, run](std::size_t i, int) {
            CollectText actual;
            run(inputs[i].first.c_str(), inputs[i].second.c_str(), actual);
            return actual.transcript == transcripts[i];
        };
    };
    auto texts = [](const Texts& input) { return input; };
    const std::pair<const char*, void (*)(const char*, const char*, DiscardText&)> libraries[] = {
        {"bigint", euclidRunBigint<DiscardText>},
        {"gmp", euclidRunGmp<DiscardText>},
        {"boost", euclidRunBoost<DiscardText>},
    };
    const EuclidRun checks[] = {euclidRunBigint<CollectText>, euclidRunGmp<CollectText>,
                                euclidRunBoost<CollectText>};
    for (std::size_t library = 0; library < std::size(libraries); ++library) {
        registerPooled<int>(
            "euclid/" + name, libraries[library].first, inputs, texts,
            [run = libraries[library].second](const Texts& input, int&) {
                DiscardText sink;
                run(input.first.c_str(), input.second.c_str(), sink);
            },
            sameAs(checks[library]), benchmark::kMicrosecond);
    }

    // The program's own dialogue over a stream that discards its text: the run above plus what
    // the dialogue adds, its stream insertions and per-line flushes.
    registerPooled<int>(
        "dialogue/" + name, "bigint", inputs,
        [](const Texts& input) { return input.first + " " + input.second; },
        [](const std::string& input, int& status) {
            static NullBuffer discard;
            static std::ostream output(&discard);
            std::istringstream in(input);
            status = euclid::runDialogue(in, output, output);
        },
        [inputs, transcripts](std::size_t i, int) {
            std::istringstream in(inputs[i].first + " " + inputs[i].second);
            std::ostringstream out;
            euclid::runDialogue(in, out, out);
            return out.str() == transcripts[i];
        },
        benchmark::kMicrosecond);
}

/// Runs on pairs of random integers of `digits` digits each, and, for the program's inputs, on
/// the largest pair of consecutive Fibonacci numbers of that many digits (every quotient 1, the
/// longest run for the size), under "euclid/<digits>/fibonacci/<library>".
void registerEuclid(unsigned digits, bool fibonacci) {
    const std::vector<mpz_class> firsts = bigint::bench::decimalPool(digits, 11);
    const std::vector<mpz_class> seconds = bigint::bench::decimalPool(digits, 12);
    std::vector<Texts> pool;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        pool.emplace_back(firsts[i].get_str(), seconds[i].get_str());
    }
    registerEuclidRuns(std::to_string(digits), pool);
    if (fibonacci) {
        registerEuclidRuns(std::to_string(digits) + "/fibonacci", {fibonacciPair(digits)});
    }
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
        registerEuclid(digits, digits == 255 || digits == 298);
    }
    return true;
}();

} // namespace
