// euclid's dialogue written with Boost.Multiprecision's fixed-width int1024_t: the same
// transcript, byte for byte, with the same flush after every line. Tokens are read as euclid
// reads them (an optional '-', then the longest run of decimal digits; no digits: zero).
// int1024_t is unchecked, so inputs beyond 2^1024 wrap where euclid reports them too large.
#include <boost/multiprecision/cpp_int.hpp>

#include <iostream>
#include <string>
#include <utility>

namespace {

using boost::multiprecision::int1024_t;

void endLine() {
    std::cout << '\n';
    std::cout.flush();
}

/// Parses the leading integer of `token` as euclid does; the token is cut to the digits.
int1024_t parse(std::string& token) {
    const bool negative = !token.empty() && token[0] == '-';
    std::size_t begin = negative ? 1 : 0;
    std::size_t end = begin;
    while (end < token.size() && token[end] >= '0' && token[end] <= '9') {
        ++end;
    }
    // Boost reads a leading 0 as the octal prefix: drop leading zeros, keep the last digit.
    while (end - begin > 1 && token[begin] == '0') {
        ++begin;
    }
    if (end == begin) {
        return 0;
    }
    token.resize(end);
    int1024_t value(token.c_str() + begin);
    return negative ? int1024_t(-value) : value;
}

/// Floor division. divide_qr truncates toward zero, so a non-zero remainder whose sign differs
/// from the divisor's moves the quotient down by one and the remainder by one divisor.
void floorDivide(const int1024_t& dividend, const int1024_t& divisor, int1024_t& quotient,
                 int1024_t& remainder) {
    boost::multiprecision::divide_qr(dividend, divisor, quotient, remainder);
    if (remainder != 0 && (remainder < 0) != (divisor < 0)) {
        --quotient;
        remainder += divisor;
    }
}

} // namespace

int main() {
    // Streams with buffers of their own, as euclid's; every line is still flushed.
    std::ios::sync_with_stdio(false);
    int1024_t dividend, divisor, quotient, remainder;
    std::string token;

    std::cout << "Please type two integers:";
    endLine();
    std::cin >> token;
    dividend = parse(token);
    token.clear();
    std::cin >> token;
    divisor = parse(token);

    std::cout << "Finding the greatest common denominator of " << dividend << " and " << divisor
              << " using Euclid's algorithm...";
    endLine();

    while (divisor != 0) {
        floorDivide(dividend, divisor, quotient, remainder);
        std::cout << dividend << "\t = " << quotient << " * " << divisor << " + " << remainder
                  << "...";
        endLine();
        std::swap(dividend, divisor);
        std::swap(divisor, remainder);
    }

    std::cout << "The answer is " << dividend;
    endLine();
    return 0;
}
