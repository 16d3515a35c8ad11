// The dialogue of euclid rebuilt on GMP: what the program must print for a given input, from
// a tokenizer, a parser and a Euclid loop that share no code with the program.
#pragma once

#include <dialogue.h>

#include <gmpxx.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace euclid::testing {

inline const std::string PROMPT_LINE = "Please type two integers:\n";

/// One division step as the program writes it: dividend = quotient * divisor + remainder.
struct Step {
    std::string dividend;
    std::string quotient;
    std::string divisor;
    std::string remainder;
};

inline std::string headerLine(const std::string& first, const std::string& second) {
    return "Finding the greatest common denominator of " + first + " and " + second +
           " using Euclid's algorithm...\n";
}

inline std::string stepLine(const Step& step) {
    return step.dividend + "\t = " + step.quotient + " * " + step.divisor + " + " + step.remainder +
           "...\n";
}

/// The lines from the header on of a run with the integers `first` and `second` as parsed,
/// `steps` and `answer`, all as decimal text.
inline std::string runLines(const std::string& first, const std::string& second,
                            const std::vector<Step>& steps, const std::string& answer) {
    std::string text = headerLine(first, second);
    for (const Step& step : steps) {
        text += stepLine(step);
    }
    return text + "The answer is " + answer + "\n";
}

/// The lines of a run from standard input: the prompt, then runLines.
inline std::string transcript(const std::string& first, const std::string& second,
                              const std::vector<Step>& steps, const std::string& answer) {
    return PROMPT_LINE + runLines(first, second, steps, answer);
}

/// The identity line of the extended form: answer = x * first + y * second.
inline std::string identityLine(const std::string& answer, const std::string& x,
                                const std::string& first, const std::string& y,
                                const std::string& second) {
    return "Bezout's identity: " + answer + " = " + x + " * " + first + " + " + y + " * " + second +
           "\n";
}

/// base^exponent.
inline mpz_class power(unsigned long base, unsigned long exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

/// The ends of the range: -2^1023 and 2^1023 - 1.
inline mpz_class mostNegative() {
    mpz_class value = 1;
    value <<= 1023;
    return -value;
}
inline mpz_class largest() {
    return -mostNegative() - 1;
}

/// Consecutive Fibonacci numbers, the largest pair below `limit`: every quotient of their run
/// is 1 but the last, so it has the most steps for its size.
inline std::pair<mpz_class, mpz_class> fibonacciBelow(const mpz_class& limit) {
    mpz_class current = 1;
    mpz_class previous = 1;
    while (current + previous < limit) {
        const mpz_class next = current + previous;
        previous = current;
        current = next;
    }
    return {current, previous};
}

/// What the program writes from the header on for the integers `first` and `second`, with
/// floor division from GMP and, in the extended form, the Bezout pairs carried along the steps
/// (A is (1, 0), B is (0, 1), a remainder gets its dividend's pair less the quotient times its
/// divisor's). The run stops before the step -2^1023 / -1, whose quotient is beyond the range;
/// `complete` says whether it got to the end.
struct ReferenceLines {
    std::string text;
    bool complete = true;
};

inline ReferenceLines referenceLines(const mpz_class& first, const mpz_class& second,
                                     Form form = Form::Plain) {
    ReferenceLines lines{headerLine(first.get_str(), second.get_str())};
    mpz_class dividend = first;
    mpz_class divisor = second;
    mpz_class dividendX = 1, dividendY = 0, divisorX = 0, divisorY = 1;
    while (divisor != 0) {
        if (dividend == mostNegative() && divisor == -1) {
            lines.complete = false;
            return lines;
        }
        mpz_class quotient;
        mpz_class remainder;
        mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                    divisor.get_mpz_t());
        lines.text += stepLine(
            {dividend.get_str(), quotient.get_str(), divisor.get_str(), remainder.get_str()});
        const mpz_class remainderX = dividendX - quotient * divisorX;
        const mpz_class remainderY = dividendY - quotient * divisorY;
        dividend = divisor;
        divisor = remainder;
        dividendX = divisorX;
        dividendY = divisorY;
        divisorX = remainderX;
        divisorY = remainderY;
    }
    lines.text += "The answer is " + dividend.get_str() + "\n";
    if (form == Form::Extended) {
        lines.text += identityLine(dividend.get_str(), dividendX.get_str(), first.get_str(),
                                   dividendY.get_str(), second.get_str());
    }
    return lines;
}

/// The full run from standard input for the integers `first` and `second`.
inline std::string referenceTranscript(const mpz_class& first, const mpz_class& second,
                                       Form form = Form::Plain) {
    return PROMPT_LINE + referenceLines(first, second, form).text;
}

/// The value a token stands for: an optional leading minus sign and the run of decimal digits
/// after it; zero when there are none.
inline mpz_class referenceValue(std::string_view token) {
    std::size_t at = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (negative) {
        ++at;
    }
    std::size_t end = at;
    while (end < token.size() && token[end] >= '0' && token[end] <= '9') {
        ++end;
    }
    if (end == at) {
        return 0;
    }
    mpz_class value(std::string(token.substr(at, end - at)), 10);
    return negative ? mpz_class(-value) : value;
}

/// The first two whitespace-separated tokens of `input` (empty for missing ones).
inline std::pair<std::string, std::string> firstTwoTokens(std::string_view input) {
    constexpr std::string_view whitespace = " \t\n\r\v\f";
    std::string tokens[2];
    std::size_t at = 0;
    for (std::string& token : tokens) {
        at = input.find_first_not_of(whitespace, at);
        if (at == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(input.find_first_of(whitespace, at), input.size());
        token = input.substr(at, end - at);
        at = end;
    }
    return {tokens[0], tokens[1]};
}

/// The integers that `input` holds for the program, as parsed.
inline std::pair<mpz_class, mpz_class> referenceIntegers(std::string_view input) {
    const auto [first, second] = firstTwoTokens(input);
    return {referenceValue(first), referenceValue(second)};
}

/// What the program must write to standard output for `input`.
inline std::string referenceRun(std::string_view input, Form form = Form::Plain) {
    const auto [first, second] = referenceIntegers(input);
    return referenceTranscript(first, second, form);
}

/// The first `count` lines of `text`, each with its newline.
inline std::string firstLines(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t line = 0; line < count && end != std::string::npos; ++line) {
        end = text.find('\n', end);
        if (end != std::string::npos) {
            ++end;
        }
    }
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace euclid::testing
