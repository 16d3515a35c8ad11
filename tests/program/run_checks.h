// Checks of what a run wrote, with messages that point at the difference instead of showing
// two walls of digits.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace euclid::testing {

/// Reports the first line where two transcripts part.
inline ::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    std::size_t line = 1;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        if (actual[at] == '\n') {
            ++line;
            start = at + 1;
        }
        ++at;
    }
    const auto lineOf = [start](const std::string& text) {
        return text.substr(start, text.find('\n', start) - start).substr(0, 400);
    };
    return ::testing::AssertionFailure()
           << "output parts at byte " << at << ", line " << line << " (" << actual.size()
           << " bytes written, " << expected.size() << " expected)\n  actual:   \""
           << lineOf(actual) << "\"\n  expected: \"" << lineOf(expected) << "\"";
}

/// The last line of an extended run, "Bezout's identity: g = x * A + y * B", read as an
/// equation: it holds, its A and B are the integers of the header, and g is the answer.
inline ::testing::AssertionResult identityHolds(const std::string& output) {
    const auto fail = [&](const char* what) {
        const std::size_t tail = output.size() > 2000 ? output.size() - 2000 : 0;
        return ::testing::AssertionFailure() << what << " in ..." << output.substr(tail);
    };
    // The last three lines: "The answer is g", the identity, and an empty rest.
    const std::string header = "Finding the greatest common denominator of ";
    const std::size_t headerAt = output.find(header);
    const std::size_t identityAt = output.rfind("\nBezout's identity: ");
    const std::size_t answerAt = output.rfind("\nThe answer is ", identityAt);
    if (headerAt == std::string::npos || identityAt == std::string::npos ||
        answerAt == std::string::npos || output.back() != '\n') {
        return fail("no header, answer and identity lines");
    }
    // Fields split at the fixed separators; mpz_class refuses anything that is not a
    // decimal number.
    const auto field = [&](std::size_t& at, std::string_view separator) {
        const std::size_t end = output.find(separator, at);
        const std::string text = output.substr(at, end - at);
        at = end == std::string::npos ? end : end + separator.size();
        return text;
    };
    try {
        std::size_t at = headerAt + header.size();
        const mpz_class first(field(at, " and "), 10);
        const mpz_class second(field(at, " using"), 10);
        at = answerAt + std::string_view("\nThe answer is ").size();
        const mpz_class answer(field(at, "\n"), 10);
        at = identityAt + std::string_view("\nBezout's identity: ").size();
        const mpz_class g(field(at, " = "), 10);
        const mpz_class x(field(at, " * "), 10);
        const mpz_class a(field(at, " + "), 10);
        const mpz_class y(field(at, " * "), 10);
        const mpz_class b(field(at, "\n"), 10);
        if (at != output.size()) {
            return fail("text after the identity");
        }
        if (g != answer || a != first || b != second) {
            return fail("the identity is not about the answer and the two integers");
        }
        if (g != x * a + y * b) {
            return fail("the identity does not hold");
        }
    } catch (const std::invalid_argument&) {
        return fail("a field that is not an integer");
    }
    return ::testing::AssertionSuccess();
}

} // namespace euclid::testing
