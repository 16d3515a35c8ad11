// euclid's dialogue written with GMP: the same transcript, byte for byte, with the same flush
// after every line, so that a whole-process timing compares the arithmetic and nothing else.
// Read as euclid reads: two whitespace-separated tokens, each taken as an optional '-' and the
// longest run of decimal digits after it (no digits: zero). Division is floor division, as
// mpz_fdiv_qr gives it. There is no capacity limit here, so inputs beyond euclid's differ.
#include <gmp.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// Large enough for the decimal text of any value that euclid can hold (310 characters).
constexpr std::size_t TEXT_BUFFER_SIZE = 1024;

void endLine() {
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// The next whitespace-delimited token of standard input; empty at the end of input.
std::string readToken() {
    std::string token;
    int c = std::getchar();
    while (c != EOF && std::isspace(c)) {
        c = std::getchar();
    }
    while (c != EOF && !std::isspace(c)) {
        token.push_back(static_cast<char>(c));
        c = std::getchar();
    }
    return token;
}

/// Parses the leading integer of `token` as euclid does.
void parse(const std::string& token, mpz_t value) {
    const bool negative = !token.empty() && token[0] == '-';
    std::size_t end = negative ? 1 : 0;
    while (end < token.size() && token[end] >= '0' && token[end] <= '9') {
        ++end;
    }
    const std::size_t begin = negative ? 1 : 0;
    if (end == begin) {
        mpz_set_ui(value, 0);
        return;
    }
    mpz_set_str(value, token.substr(begin, end - begin).c_str(), 10);
    if (negative) {
        mpz_neg(value, value);
    }
}

void writeValue(const mpz_t value, char* buffer) {
    mpz_get_str(buffer, 10, value);
    std::fputs(buffer, stdout);
}

} // namespace

int main() {
    mpz_t dividend, divisor, quotient, remainder;
    mpz_inits(dividend, divisor, quotient, remainder, nullptr);
    static char text[4][TEXT_BUFFER_SIZE];

    std::fputs("Please type two integers:", stdout);
    endLine();
    parse(readToken(), dividend);
    parse(readToken(), divisor);

    std::fputs("Finding the greatest common denominator of ", stdout);
    writeValue(dividend, text[0]);
    std::fputs(" and ", stdout);
    writeValue(divisor, text[1]);
    std::fputs(" using Euclid's algorithm...", stdout);
    endLine();

    while (mpz_sgn(divisor) != 0) {
        mpz_fdiv_qr(quotient, remainder, dividend, divisor);
        writeValue(dividend, text[0]);
        std::fputs("\t = ", stdout);
        writeValue(quotient, text[1]);
        std::fputs(" * ", stdout);
        writeValue(divisor, text[2]);
        std::fputs(" + ", stdout);
        writeValue(remainder, text[3]);
        std::fputs("...", stdout);
        endLine();
        mpz_swap(dividend, divisor);
        mpz_swap(divisor, remainder);
    }

    std::fputs("The answer is ", stdout);
    writeValue(dividend, text[0]);
    endLine();

    mpz_clears(dividend, divisor, quotient, remainder, nullptr);
    return 0;
}
