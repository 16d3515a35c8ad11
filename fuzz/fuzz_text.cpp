// Text conversion under arbitrary bytes: setText and the construction from text against an
// independent digit-by-digit parser on GMP, toText against GMP's digits, and the round trip.
//
// Input, field by field from the front (bytes past the end read as 0):
//   parse radix    see radixOf
//   format radix   below 0xC0 the parse radix; 0xC0 to 0xEF a radix 0 to 39; above, a large one
//   origin         bit 7 clear: the rest of the input is the text (up to its first NUL), and
//                  bits 0-1 pick what the object held before setText; bit 7 set: the value is
//                  read as words (see readValue in oracle.h) and only formatted, doubled first
//                  when bit 6 is set (a positive value whose top word has bit 30 set then
//                  enters in the full-width positive form)
#include "oracle.h"

#include <bigint/bigint.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {
namespace {

/// Radices 0 to 39 (so 0, 1 and 37 to 39 are invalid), or, from 0xF0 up, radices beyond 8 bits
/// whose low bits look valid, so that a radix cut to a byte or a half word would show.
std::uint32_t radixOf(std::uint8_t selector) {
    static constexpr std::uint32_t LARGE[] = {0xFFFFFFFFU, 0x80000000U, 0x8000000AU, 0x7FFFFFFFU,
                                              0x0001000AU, 0x0000010AU, 0x00000100U, 0x00000124U};
    return selector < 0xF0 ? selector % 40U : LARGE[selector & 7U];
}

bool validRadix(std::uint32_t radix) {
    return radix >= 2 && radix <= 36;
}

/// What an object held before setText, which setText must discard, wordCount included.
BigInt formerContent(std::uint8_t selector) {
    std::uint32_t words[MAX_WORDS];
    switch (selector & 3U) {
    case 0:
        return BigInt();
    case 1:
        std::fill(std::begin(words), std::end(words), 0xFFFFFFFFU); // -1 in 32 words
        return BigInt(words, MAX_WORDS);
    case 2:
        std::fill(std::begin(words), std::end(words), 0x5A5A5A5AU); // a 1023-bit value
        return BigInt(words, MAX_WORDS);
    default:
        std::fill(std::begin(words), std::end(words), 0); // 7 with spare words
        words[0] = 7;
        return BigInt(words, 5);
    }
}

constexpr std::size_t BUFFER_SIZE = 1100; // the longest text is 1025 characters
constexpr char UNWRITTEN = '\x5A';

/// Formats `value` in `radix` and checks the text, that nothing beyond its terminator was
/// written, that the value is unchanged, and that parsing the text gives the value back.
void checkFormat(const BigInt& value, std::uint32_t radix) {
    // The words as an unsigned number for a positive value: the full-width positive form too.
    const mpz_class exact = value.bitLength > 0 ? toMpzUnsigned(value) : toMpz(value);
    const Snapshot before(value);
    const std::string name = "toText(" + text(exact) + ", " + std::to_string(radix) + ")";
    char buffer[BUFFER_SIZE];
    std::memset(buffer, UNWRITTEN, sizeof buffer);

    // -2^1023 has no magnitude within MAX_WORDS words, nor a full-width value of MAX_WORDS
    // words a form one word wider, and nothing may be written before the fault; an invalid
    // radix gives empty text before the magnitude is formed.
    const bool mustRaise = !below(exact, 32 * MAX_WORDS - 1) && validRadix(radix);
    bool raised = false;
    try {
        value.toText(buffer, radix);
    } catch (const bigint::CapacityOverflow&) {
        raised = true;
    }
    expectUnchanged(value, before, name + ": the value");
    if (raised != mustRaise) {
        fail(name + (raised ? ": capacity overflow" : ": returned where -2^1023 must raise"));
    }
    const void* const terminator = std::memchr(buffer, '\0', BUFFER_SIZE);
    if (!raised && terminator == nullptr) {
        fail(name + ": no terminator written");
    }
    const std::size_t length =
        raised ? 0 : static_cast<std::size_t>(static_cast<const char*>(terminator) - buffer);
    for (std::size_t i = raised ? 0 : length + 1; i < BUFFER_SIZE; ++i) {
        if (buffer[i] != UNWRITTEN) {
            fail(name + ": wrote past its terminator, at offset " + std::to_string(i));
        }
    }
    if (raised) {
        return;
    }
    const std::string written(buffer, length);
    const std::string expected = formatText(exact, radix);
    if (written != expected) {
        fail(name + ": wrote \"" + written + "\", expected \"" + expected + "\"");
    }
    if (!validRadix(radix)) {
        return;
    }

    // The round trip, within the limit of the parse in this radix.
    const ParsedText reparsed = parseText(buffer, radix);
    try {
        const BigInt back(buffer, radix);
        if (reparsed.beyondLimit) {
            fail(name + ": parsing \"" + written + "\" back did not raise capacity overflow");
        }
        expectValue(back, exact, name + ": parsed back");
    } catch (const bigint::CapacityOverflow&) {
        if (!reparsed.beyondLimit) {
            fail(name + ": parsing \"" + written + "\" back raised capacity overflow");
        }
    }
}

void checkParse(const std::string& input, std::uint32_t radix, std::uint8_t former,
                std::uint32_t formatRadix) {
    const char* const text = input.c_str(); // the text ends at the first NUL
    const ParsedText expected = parseText(text, radix);
    const std::string name =
        "setText(\"" + std::string(text) + "\", " + std::to_string(radix) + ")";

    BigInt reused = formerContent(former);
    bool reusedRaised = false;
    try {
        reused.setText(text, radix);
    } catch (const bigint::CapacityOverflow&) {
        reusedRaised = true;
    }
    bool freshRaised = false;
    BigInt fresh;
    try {
        fresh = BigInt(text, radix);
    } catch (const bigint::CapacityOverflow&) {
        freshRaised = true;
    }
    // Capacity overflow exactly where the accumulated value times the radix reaches 2^991,
    // and the object that met it is left zero.
    if (reusedRaised != expected.beyondLimit || freshRaised != expected.beyondLimit) {
        fail(name + (expected.beyondLimit ? ": did not raise capacity overflow beyond the limit"
                                          : ": raised capacity overflow within the limit"));
    }
    if (expected.beyondLimit) {
        expectValue(reused, 0, name + ": after capacity overflow");
        return;
    }
    expectValue(fresh, expected.value, name + " (construction)");
    expectValue(reused, expected.value, name + " (setText)");
    if (fresh.wordCount != expected.wordCount) {
        fail(name + ": wordCount " + std::to_string(fresh.wordCount) + ", the steps leave " +
             std::to_string(expected.wordCount));
    }
    if (!(Snapshot(reused) == Snapshot(fresh))) {
        fail(name + ": setText over a former value gives " + Snapshot(reused).describe() +
             ", a fresh construction " + Snapshot(fresh).describe());
    }
    checkFormat(fresh, formatRadix);
    if (formatRadix != radix) {
        checkFormat(fresh, radix);
    }
}

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ByteReader in(data, size);
    const std::uint32_t radix = radixOf(in.byte());
    const std::uint8_t formatSelector = in.byte();
    const std::uint32_t formatRadix =
        formatSelector < 0xC0
            ? radix
            : radixOf(formatSelector < 0xF0 ? formatSelector - 0xC0 : formatSelector);
    const std::uint8_t origin = in.byte();
    if ((origin & 0x80U) != 0) {
        BigInt value = readValue(in);
        if ((origin & 0x40U) != 0 && value.bitLength > 0) {
            value.shiftLeftOne(); // a positive value never carries out of its top word
        }
        checkFormat(value, formatRadix);
        return 0;
    }
    checkParse(in.rest(), radix, origin, formatRadix);
    return 0;
}
