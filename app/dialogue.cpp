#include "dialogue.h"

#include <bigint/bigint.h>

#include <istream>
#include <ostream>
#include <string>

namespace euclid {
namespace {

using bigint::BigInt;

// The longest decimal text of a BigInt is 310 characters with its sign and terminator.
constexpr int TEXT_BUFFER_SIZE = 1024;

/// One text buffer per value of a line: a step line writes four values.
struct TextBuffers {
    char text[4][TEXT_BUFFER_SIZE];
};

/// Formats `value` into `buffer` immediately before it is written.
std::ostream& writeValue(std::ostream& output, const BigInt& value, char* buffer) {
    value.toText(buffer, 10);
    return output << buffer;
}

void endLine(std::ostream& output) {
    output << '\n';
    output.flush();
}

/// Reads one whitespace-delimited token whole, however long it is; empty text when the input
/// has ended or failed.
void readInteger(std::istream& input, std::string& token, BigInt& value) {
    token.clear();
    input >> token;
    value.setText(token.c_str(), 10);
}

} // namespace

int runDialogue(std::istream& input, std::ostream& output, std::ostream& errors) {
    BigInt dividend;
    BigInt divisor;
    BigInt quotient;
    BigInt remainder;
    TextBuffers buffers;
    std::string token;

    try {
        output << "Please type two integers:";
        endLine(output);

        readInteger(input, token, dividend);
        readInteger(input, token, divisor);

        output << "Finding the greatest common denominator of ";
        writeValue(output, dividend, buffers.text[0]) << " and ";
        writeValue(output, divisor, buffers.text[1]) << " using Euclid's algorithm...";
        endLine(output);

        while (!divisor.isZero()) {
            bigint::divide(dividend, divisor, quotient, remainder);
            writeValue(output, dividend, buffers.text[0]) << "\t = ";
            writeValue(output, quotient, buffers.text[1]) << " * ";
            writeValue(output, divisor, buffers.text[2]) << " + ";
            writeValue(output, remainder, buffers.text[3]) << "...";
            endLine(output);
            dividend.assign(divisor);
            divisor.assign(remainder);
        }

        output << "The answer is ";
        writeValue(output, dividend, buffers.text[0]);
        endLine(output);
    } catch (const bigint::CapacityOverflow&) {
        errors << TOO_LARGE_MESSAGE << '\n';
        errors.flush();
        return EXIT_TOO_LARGE;
    }
    return EXIT_COMPLETE;
}

} // namespace euclid
