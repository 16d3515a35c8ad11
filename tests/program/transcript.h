// The dialogue of euclid rebuilt on GMP: what the program must print for a given input, from
// a tokenizer, a parser and a Euclid loop that share no code with the program.
#pragma once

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

/// The lines of a run with the integers `first` and `second` as parsed, `steps` and `answer`,
/// all as decimal text.
inline std::string transcript(const std::string& first, const std::string& second,
                              const std::vector<Step>& steps, const std::string& answer) {
    std::string text = PROMPT_LINE;
    text += "Finding the greatest common denominator of " + first + " and " + second +
            " using Euclid's algorithm...\n";
    for (const Step& step : steps) {
        text += step.dividend + "\t = " + step.quotient + " * " + step.divisor + " + " +
                step.remainder + "...\n";
    }
    text += "The answer is " + answer + "\n";
    return text;
}

/// The full run for the integers `first` and `second`, with floor division from GMP.
inline std::string referenceTranscript(const mpz_class& first, const mpz_class& second) {
    std::vector<Step> steps;
    mpz_class dividend = first;
    mpz_class divisor = second;
    while (divisor != 0) {
        mpz_class quotient;
        mpz_class remainder;
        mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
                    divisor.get_mpz_t());
        steps.push_back(
            {dividend.get_str(), quotient.get_str(), divisor.get_str(), remainder.get_str()});
        dividend = divisor;
        divisor = remainder;
    }
    return transcript(first.get_str(), second.get_str(), steps, dividend.get_str());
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
inline std::string referenceRun(std::string_view input) {
    const auto [first, second] = referenceIntegers(input);
    return referenceTranscript(first, second);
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
