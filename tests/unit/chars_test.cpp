// The value API's text: toChars and fromChars at their edges and in their error cases, parse,
// toString, the literal in every base, and the stream operators against what the same stream
// flags give for a long long. Values against GMP are in differential/chars_gmp_test.cpp.
#include <support/checks.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ios>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace bigint::testing {
namespace {

using namespace bigint::literals;

/// A long long as a BigInt of two words, built from its words, so that these tests stand
/// apart from the value API's conversions (and show that spare words are read right).
BigInt twoWords(long long value) {
    // The conversion to unsigned wraps modulo 2^64, so a negative value keeps its two's-complement
    // pattern: -1 becomes two words of 0xFFFFFFFF. Both words are handed over even when one would
    // do, so 5 arrives as {5, 0}.
    const auto bits = static_cast<std::uint64_t>(value);
    const std::uint32_t words[2] = {static_cast<std::uint32_t>(bits),
                                    static_cast<std::uint32_t>(bits >> 32)};
    return {words, 2};
}

/// -2^1023 (mostNegative) or 2^1023 - 1, in 32 words.
BigInt extreme(bool mostNegative) {
    // Words run from the lowest to the highest, so the last one holds the sign bit. With 32 words
    // of 32 bits that is bit 1023: set alone it gives -2^1023, and clear with every other bit set
    // it gives 2^1023 - 1.
    std::vector<std::uint32_t> words(MAX_WORDS, mostNegative ? 0 : 0xFFFFFFFFU);
    words.back() = mostNegative ? 0x80000000U : 0x7FFFFFFFU;
    return {words.data(), MAX_WORDS};
}

/// The text toChars writes, with room to spare.
std::string charsOf(const BigInt& value, int base = 10) {
    // The longest text is -2^1023 in base 2: a sign and 1024 digits, 1025 characters. toChars adds
    // no terminating null, so the string has to be built from the range that ends at the returned
    // pointer.
    char text[1100];
    const auto [end, error] = toChars(text, text + sizeof text, value, base);
    EXPECT_EQ(error, std::errc{});
    return {text, end};
}

std::string minus(const std::string& text) {
    std::string result(1, '-');
    result += text;
    return result;
}

// --- toChars --------------------------------------------------------------------------------

TEST(ToChars, TextsAtTheEdges) {
    // Doubling a value whose top word has bit 30 set leaves the full-width positive form.
    BigInt fullWidth2 = twoWords(1LL << 62);
    // The two words now hold the same bits as the smallest long long, 0 and 0x80000000, yet the
    // number is positive. The rows below expect 9223372036854775808 for this one and the same
    // digits with a minus sign for the other, so the sign cannot be taken from the top bit alone.
    fullWidth2.shiftLeftOne(); // 2^63 in two words
    std::vector<std::uint32_t> top(MAX_WORDS, 0);
    top.back() = 0x40000000U;
    BigInt fullWidth32(top.data(), MAX_WORDS);
    fullWidth32.shiftLeftOne(); // 2^1023, positive, which no operation of the value API makes

    // The long texts follow from 1023 split into digits. Base 16 takes 4 bits a digit, 1023 = 4 *
    // 255 + 3, so 2^1023 is 2^3 = 8 and 255 zeros; base 32 gives 1023 = 5 * 204 + 3, an 8 and 204
    // zeros. In base 8, 1023 = 3 * 341, so 2^1023 - 1 is exactly 341 sevens.
    const struct {
        BigInt value;
        int base;
        std::string text;
    } rows[] = {
        {BigInt(0), 10, "0"},
        {BigInt(0), 2, "0"},
        {twoWords(0), 36, "0"},
        {BigInt(-1), 2, "-1"},
        {BigInt(255), 16, "ff"}, // small letters, no prefix
        {BigInt(-255), 16, "-ff"},
        {BigInt(35), 36, "z"},
        {twoWords(std::numeric_limits<long long>::min()), 10, "-9223372036854775808"},
        {twoWords(std::numeric_limits<long long>::min()), 16, "-8000000000000000"},
        {fullWidth2, 10, "9223372036854775808"},
        {extreme(true), 2, minus("1" + std::string(1023, '0'))},
        {extreme(true), 16, minus("8" + std::string(255, '0'))},
        {extreme(true), 32, minus("8" + std::string(204, '0'))},
        {extreme(false), 2, std::string(1023, '1')},
        {extreme(false), 8, "7" + std::string(340, '7')},
        {fullWidth32, 2, "1" + std::string(1023, '0')},
        {fullWidth32, 16, "8" + std::string(255, '0')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("base " + std::to_string(row.base) + " text " + row.text);
        EXPECT_EQ(charsOf(row.value, row.base), row.text);
    }
}

// Each text is first produced with ample room, then written again into a buffer of exactly its
// length, then into one that is too short. The first result is the reference for the other two, so
// its correctness rests on the table test above.
TEST(ToChars, TooLittleRoomIsValueTooLargeAndWritesNothingBeyondTheRoom) {
    for (const BigInt& value :
         {BigInt(0), BigInt(-7), twoWords(-1234567890123), extreme(true), extreme(false)}) {
        for (const int base : {2, 10, 36}) {
            const std::string text = charsOf(value, base);
            SCOPED_TRACE("base " + std::to_string(base) + " text " + text);
            // The eight extra characters after the text are guards: a write past the given end
            // replaces a '#' and is caught, while the memory still belongs to the vector.
            std::vector<char> buffer(text.size() + 8, '#');
            char* const first = buffer.data();
            const auto exact = toChars(first, first + text.size(), value, base);
            EXPECT_EQ(exact.ec, std::errc{});
            EXPECT_EQ(exact.ptr, first + text.size());
            EXPECT_EQ(std::string(first, text.size()), text);
            // An exact fit succeeds, and the next character is still the guard, so callers must
            // not expect a terminating null.
            EXPECT_EQ(buffer[text.size()], '#');

            std::fill(buffer.begin(), buffer.end(), '#');
            // One character too few and no room at all are the two edges. For the text "0" both
            // are the same case, since 1 - 1 is 0.
            for (const std::size_t room : {text.size() - 1, std::size_t{0}}) {
                const auto shortRoom = toChars(first, first + room, value, base);
                EXPECT_EQ(shortRoom.ec, std::errc::value_too_large);
                EXPECT_EQ(shortRoom.ptr, first + room);
                // Only the part from the end of the room onwards is compared. What a failed call
                // leaves inside the room is not promised, so callers must not use it.
                EXPECT_EQ(std::string(first + room, buffer.size() - room),
                          std::string(buffer.size() - room, '#'));
            }
        }
    }
}

// --- fromChars ------------------------------------------------------------------------------

TEST(FromChars, TableOfTextsAndErrors) {
    // An invalid row consumes 0 characters even if a sign was seen, so the end pointer goes back
    // to the start. A successful row stops at the first character that is no digit of its base:
    // "102" in base 2 reads "10", gives 2 and consumes 2 characters, and "0x1f" in base 16 reads
    // just the 0.
    const struct {
        std::string_view text;
        int base;
        std::errc error;
        std::size_t consumed; // where ptr ends, from the first character
        int value;            // for a success
    } rows[] = {
        {"", 10, std::errc::invalid_argument, 0, 0},
        {"-", 10, std::errc::invalid_argument, 0, 0},
        {"+5", 10, std::errc::invalid_argument, 0, 0}, // no '+'
        {" 5", 10, std::errc::invalid_argument, 0, 0}, // no whitespace
        {"--5", 10, std::errc::invalid_argument, 0, 0},
        {"-+5", 10, std::errc::invalid_argument, 0, 0},
        {"a", 10, std::errc::invalid_argument, 0, 0},
        {"g", 16, std::errc::invalid_argument, 0, 0},
        {"z", 35, std::errc::invalid_argument, 0, 0},
        {"\xB2", 10, std::errc::invalid_argument, 0, 0}, // no digit beyond ASCII
        {"0", 10, std::errc{}, 1, 0},
        {"-0", 10, std::errc{}, 2, 0}, // no negative zero
        {"007", 10, std::errc{}, 3, 7},
        {"-007", 8, std::errc{}, 4, -7},
        {"12abc", 10, std::errc{}, 2, 12},
        {"12.5", 10, std::errc{}, 2, 12},
        {"1-2", 10, std::errc{}, 1, 1},
        {"0x1f", 16, std::errc{}, 1, 0}, // no prefix
        {"ffFF", 16, std::errc{}, 4, 65535},
        {"fF", 16, std::errc{}, 2, 255},
        {"-a", 11, std::errc{}, 2, -10},
        {"102", 2, std::errc{}, 2, 2},
        {"zZ", 36, std::errc{}, 2, 35 * 36 + 35},
        {"2147483647", 10, std::errc{}, 10, 2147483647},
        {"-2147483648", 10, std::errc{}, 11, -2147483647 - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("base " + std::to_string(row.base) + " text \"" + std::string(row.text) +
                     "\"");
        // The starting value is negative and needs two words, unlike any result in the table. A
        // failed call that cleared or partly wrote the value would therefore show, and a
        // successful one has to bring the word count down as well as set the number.
        const BigInt before = twoWords(-777777777777);
        BigInt value = before;
        const char* const first = row.text.data();
        const auto [end, error] = fromChars(first, first + row.text.size(), value, row.base);
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(end - first, static_cast<std::ptrdiff_t>(row.consumed));
        if (row.error == std::errc{}) {
            EXPECT_TRUE(sameRepresentation(value, BigInt(row.value))); // in the fewest words
        } else {
            EXPECT_TRUE(sameRepresentation(value, before));
        }
    }
}

// Bases 0 and 1 matter most here, because dividing by 1 never makes a value smaller and dividing
// by 0 is undefined. The smallest int is listed since it has no positive counterpart in an int.
// All three entry points must refuse the base before they use it.
TEST(CharsConversions, ABaseOutsideTwoToThirtySixIsAnInvalidArgumentNeverALoop) {
    const std::string text = "12";
    for (const int base : {0, 1, -1, 37, -36, 1000, std::numeric_limits<int>::min()}) {
        // Seven letters and the terminating null fill the buffer, so it can be compared as a
        // string after the call. "12" would fit in it in base 10, so the error comes from the base
        // and not from the room.
        char buffer[8] = "xxxxxxx";
        const auto written = toChars(buffer, buffer + sizeof buffer, BigInt(12), base);
        EXPECT_EQ(written.ec, std::errc::invalid_argument) << base;
        EXPECT_EQ(written.ptr, buffer) << base;
        EXPECT_EQ(std::string(buffer), "xxxxxxx") << "wrote in base " << base;

        BigInt value = 7;
        const auto read = fromChars(text.data(), text.data() + text.size(), value, base);
        EXPECT_EQ(read.ec, std::errc::invalid_argument) << base;
        EXPECT_EQ(read.ptr, text.data()) << base;
        EXPECT_EQ(value, 7) << "changed in base " << base;
        EXPECT_THROW((void)BigInt::parse(text, base), std::invalid_argument) << base;
    }
}

TEST(FromChars, ReadsOnlyUpToLast) {
    const std::string_view text = "-12345";
    BigInt value;
    // The range ends after "-123", although the digits 4 and 5 follow in memory. The reader must
    // stop at the given end and not look for a terminator; with no base given it reads decimal.
    auto result = fromChars(text.data(), text.data() + 4, value);
    EXPECT_EQ(result.ptr, text.data() + 4);
    EXPECT_TRUE(sameRepresentation(value, BigInt(-123)));
    result = fromChars(text.data(), text.data() + 1, value); // the sign, without its digits
    EXPECT_EQ(result.ec, std::errc::invalid_argument);
    EXPECT_EQ(result.ptr, text.data());
}

TEST(FromChars, RunsOfAnyLengthAreReadToTheirEnd) {
    // Leading zeros never count against the range; a run far beyond it is read whole, however
    // long, and leaves the value alone.
    const std::string zeros = std::string(100000, '0') + "42;";
    const std::string nines = "-" + std::string(100000, '9') + "z";
    BigInt value = BigInt(5);
    auto result = fromChars(zeros.data(), zeros.data() + zeros.size(), value);
    EXPECT_EQ(result.ec, std::errc{});
    EXPECT_EQ(result.ptr, zeros.data() + zeros.size() - 1);
    EXPECT_TRUE(sameRepresentation(value, BigInt(42)));
    // In base 36 the final 'z' is the digit 35 and belongs to the run, while in base 10 the run
    // ends one character earlier. The 42 from the first read has to outlast both failures, which
    // the last check confirms.
    result = fromChars(nines.data(), nines.data() + nines.size(), value, 36);
    EXPECT_EQ(result.ec, std::errc::result_out_of_range);
    EXPECT_EQ(result.ptr, nines.data() + nines.size()); // 'z' is a digit of base 36
    result = fromChars(nines.data(), nines.data() + nines.size(), value);
    EXPECT_EQ(result.ec, std::errc::result_out_of_range);
    EXPECT_EQ(result.ptr, nines.data() + nines.size() - 1);
    EXPECT_TRUE(sameRepresentation(value, BigInt(42)));
}

// --- parse and toString ---------------------------------------------------------------------

int faultsSeen = 0;
// The handler counts and returns, and the exception is still raised afterwards: the parse test
// expects both the count and the throw. The counter is shared by the whole file, so a test must
// set it to 0 before installing this handler.
void countFault(Fault fault) {
    EXPECT_EQ(fault, Fault::CapacityOverflow);
    ++faultsSeen;
}

TEST(Parse, TheWholeTextOrAnError) {
    EXPECT_TRUE(sameRepresentation(BigInt::parse("-123"), BigInt(-123)));
    EXPECT_TRUE(sameRepresentation(BigInt::parse("-0"), BigInt(0)));
    EXPECT_TRUE(sameRepresentation(BigInt::parse("fF", 16), BigInt(255)));
    EXPECT_TRUE(
        sameRepresentation(BigInt::parse(minus("8" + std::string(255, '0')), 16), extreme(true)));

    // 400 nines are far above 2^1023, which has 308 decimal digits. With a '!' appended the same
    // digits must give invalid_argument instead of capacity overflow, so the range error cannot be
    // raised before the whole text has been looked at.
    const std::string tooLarge = std::string(400, '9');
    const std::string tooLargeAndMore = tooLarge + "!"; // the shape decides before the range
    // Several of these texts begin with a valid number, such as "12x" or the 0 of "0x10", and
    // fromChars would accept that part; parse must refuse them because characters are left over.
    // The entry with a null character needs its explicit length of 2, or the view would end before
    // the null.
    const struct {
        std::string_view text;
        int base;
    } invalid[] = {
        {"", 10},     {"-", 10},
        {"+1", 10},   {" 1", 10},
        {"1 ", 10},   {"12x", 10},
        {"0x10", 16}, {std::string_view("1\0", 2), 10},
        {"8", 8},     {"5", 0},
        {"5", 1},     {"5", 37},
        {"5", -10},   {tooLargeAndMore, 10},
    };
    for (const auto& row : invalid) {
        EXPECT_THROW((void)BigInt::parse(row.text, row.base), std::invalid_argument)
            << '"' << row.text << "\" base " << row.base;
    }
    // Out of range: capacity overflow through the fault layer.
    faultsSeen = 0;
    // The handler is global state, so the previous one is put back below. EXPECT_THROW catches the
    // exceptions, so control does reach that line. The second text is +2^1023, one above the
    // largest value, though its negative was accepted at the top of this test.
    const FaultHandler previous = setFaultHandler(countFault);
    EXPECT_THROW((void)BigInt::parse(tooLarge), CapacityOverflow);
    EXPECT_THROW((void)BigInt::parse("8" + std::string(255, '0'), 16), CapacityOverflow);
    setFaultHandler(previous);
    EXPECT_EQ(faultsSeen, 2);
}

// Zero is tried with every bad radix too, so a shortcut for zero must not come before the radix
// check. The last radix, 4294967295, is what -1 becomes as an unsigned 32-bit number.
TEST(ToString, CapitalsEveryValueAndRefusesAnInvalidRadix) {
    EXPECT_EQ(BigInt(-255).toString(16), "-FF");
    EXPECT_EQ(BigInt(35).toString(36), "Z");
    for (const std::uint32_t radix : {0U, 1U, 37U, 4294967295U}) {
        EXPECT_THROW((void)BigInt(0).toString(radix), std::invalid_argument) << radix;
        EXPECT_THROW((void)BigInt(5).toString(radix), std::invalid_argument) << radix;
        EXPECT_THROW((void)extreme(true).toString(radix), std::invalid_argument) << radix;
    }
    // -2^1023, which toText cannot write, has a text here too.
    EXPECT_EQ(extreme(true).toString(2), minus("1" + std::string(1023, '0')));
    EXPECT_EQ(extreme(true).toString(32), minus("8" + std::string(204, '0')));
}

// --- The literal ----------------------------------------------------------------------------

TEST(Literal, EveryBaseWithSeparators) {
    // The prefix chooses the base and separators are skipped wherever they stand between digits. A
    // leading 0 means octal: 0755 is 7 * 64 + 5 * 8 + 5 = 493, and 0'17 is 8 + 7 = 15 even with
    // the separator straight after the prefix.
    const struct {
        BigInt value;
        std::string decimal;
    } rows[] = {
        {0_big, "0"},
        {00_big, "0"},
        {123_big, "123"},
        {1'000'000_big, "1000000"},
        {18446744073709551616_big, "18446744073709551616"}, // 2^64, beyond every built-in
        {0x7f_big, "127"},
        {0X7F_big, "127"},
        {0xdead'BEEF_big, "3735928559"},
        {0xFFFF'FFFF'FFFF'FFFF'FFFF_big, "1208925819614629174706175"},
        {0b101_big, "5"},
        {0B1'0000'0000_big, "256"},
        {0755_big, "493"},
        {0'17_big, "15"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.decimal);
        EXPECT_EQ(charsOf(row.value), row.decimal);
        EXPECT_TRUE(isNormalised(row.value));
        // A literal must come out in the fewest words, but an object has at least one word, so the
        // maximum keeps the expected count valid for the rows that are zero.
        EXPECT_EQ(row.value.wordCount, std::max(1U, row.value.wordsNeeded()));
    }
}

// The literal is read at compile time; the texts a compiler would hand it are read here by the
// same function at run time, where its errors are exceptions (tests/compile_fail shows them as
// compile errors).
static_assert(0x7f_big == 127 && 0b1'0000_big == 16 && 0755_big == 493);
// The literal is exactly one above the largest 64-bit unsigned value. Its only set bit is bit 64,
// in the third word, so the comparison fails to compile if it looks at the low 64 bits alone.
static_assert(18446744073709551616_big > std::numeric_limits<std::uint64_t>::max());

TEST(Literal, FloatingLiteralsAndMalformedTextAreInvalidAndTheRangeIsCapacity) {
    // Besides the floating forms, the list has prefixes without digits, digits too large for their
    // base ("089" is octal, "0b2" binary) and a sign, which in C++ is an operator and not part of
    // a literal.
    for (const char* text :
         {"1.5", "1e3", ".5", "0x1p4", "0x1.8p1", "", "0x", "0b", "089", "0b2", "12a", "-5"}) {
        EXPECT_THROW((void)detail::readLiteral(text), std::invalid_argument) << text;
    }
    // The 7 gives 3 bits and each of the 255 f digits gives 4, so this is 3 + 1020 = 1023 set
    // bits, the largest value. The first two texts in the loop below are both 2^1023, one more
    // than that.
    const std::string largest = "0x7" + std::string(255, 'f');
    EXPECT_TRUE(sameRepresentation(detail::readLiteral(largest.c_str()), extreme(false)));
    for (const std::string& text :
         {"0x8" + std::string(255, '0'), "0b1" + std::string(1023, '0'), std::string(1000, '9')}) {
        EXPECT_THROW((void)detail::readLiteral(text.c_str()), CapacityOverflow);
        // Malformed outweighs out of range: a floating literal is no integer at all.
        EXPECT_THROW((void)detail::readLiteral((text + ".5").c_str()), std::invalid_argument);
    }
}

// --- operator<< against long long -------------------------------------------------------------

using Flags = std::ios_base::fmtflags;

/// What `stream << value` writes under the given flags, width and fill, and the width left.
template <class T>
std::pair<std::string, std::streamsize> written(const T& value, Flags flags, std::streamsize width,
                                                char fill = '*') {
    std::ostringstream stream;
    stream.flags(flags);
    // Formatted output of a built-in integer sets the width back to 0, so the width read after the
    // output is part of what gets compared.
    stream.width(width);
    stream.fill(fill);
    stream << value;
    return {stream.str(), stream.width()};
}

TEST(StreamOutput, EveryFlagCombinationAsForALongLong) {
    using std::ios_base;
    const long long values[] = {0,
                                1,
                                -1,
                                31,
                                -31,
                                4095,
                                1234567890123,
                                -1234567890123,
                                std::numeric_limits<long long>::max(),
                                std::numeric_limits<long long>::min()};
    // With hex and oct both set, the base field matches no single base and a long long is written
    // in decimal. The equality test for hexOrOct below is false for that mix, so negative values
    // are still compared there.
    const Flags bases[] = {Flags{}, ios_base::dec, ios_base::hex, ios_base::oct,
                           ios_base::hex | ios_base::oct};
    const Flags adjustments[] = {Flags{}, ios_base::left, ios_base::right, ios_base::internal,
                                 ios_base::left | ios_base::right};
    int compared = 0;
    for (const Flags base : bases) {
        const bool hexOrOct = base == ios_base::hex || base == ios_base::oct;
        for (const Flags adjust : adjustments) {
            // The three low bits of extra switch one flag each: 1 is showbase, 2 showpos, 4
            // uppercase. So 5 means showbase with uppercase, and 0 to 7 covers every mix.
            for (int extra = 0; extra < 8; ++extra) {
                const Flags flags = base | adjust |
                                    ((extra & 1) != 0 ? ios_base::showbase : Flags{}) |
                                    ((extra & 2) != 0 ? ios_base::showpos : Flags{}) |
                                    ((extra & 4) != 0 ? ios_base::uppercase : Flags{});
                for (const std::streamsize width : {0, 1, 5, 30}) {
                    for (const long long value : values) {
                        if (hexOrOct && value < 0) {
                            continue; // a long long writes its two's-complement pattern there
                        }
                        SCOPED_TRACE("value " + std::to_string(value) + " flags " +
                                     std::to_string(static_cast<int>(flags)) + " width " +
                                     std::to_string(width));
                        // This stops the test at the first difference, since one mistake could
                        // otherwise be reported for thousands of combinations.
                        ASSERT_EQ(written(twoWords(value), flags, width),
                                  written(value, flags, width));
                        ++compared;
                    }
                }
            }
        }
    }
    // Guards against a loop that skips too much. There are 5 * 5 * 8 * 4 = 800 settings with 10
    // values each, 8000 in all; plain hex and oct drop 4 negative values in 320 settings, which
    // leaves 6720.
    EXPECT_GT(compared, 5000);
}

TEST(StreamOutput, NegativeHexAndOctAreASignAndTheMagnitude) {
    using std::ios_base;
    // These texts are spelled out because a long long cannot serve as the model for negative hex
    // and octal. With internal padding to 10, "-0x1f" has 5 characters and gets 5 stars after the
    // 0x, while "-037" has 4 and gets 6 stars straight after the sign.
    const struct {
        long long value;
        Flags flags;
        std::streamsize width;
        std::string text;
    } rows[] = {
        {-31, ios_base::hex, 0, "-1f"},
        {-31, ios_base::hex | ios_base::showbase, 0, "-0x1f"},
        {-31, ios_base::hex | ios_base::showbase | ios_base::uppercase, 0, "-0X1F"},
        {-31, ios_base::oct | ios_base::showbase, 0, "-037"},
        {-31, ios_base::hex | ios_base::showpos, 0, "-1f"},
        // Internal padding after the sign and after 0x; the octal 0 is padded before.
        {-31, ios_base::hex | ios_base::showbase | ios_base::internal, 10, "-0x*****1f"},
        {-31, ios_base::oct | ios_base::showbase | ios_base::internal, 10, "-******037"},
        {-31, ios_base::hex | ios_base::internal, 10, "-*******1f"},
        {-31, ios_base::hex | ios_base::showbase | ios_base::left, 10, "-0x1f*****"},
        {-31, ios_base::oct | ios_base::showbase, 10, "******-037"},
        {std::numeric_limits<long long>::min(), ios_base::hex | ios_base::showbase, 0,
         "-0x8000000000000000"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(written(twoWords(row.value), row.flags, row.width).first, row.text);
    }
    EXPECT_EQ(written(extreme(true), ios_base::hex | ios_base::showbase, 0).first,
              "-0x8" + std::string(255, '0'));
    EXPECT_EQ(written(extreme(true), ios_base::dec, 0).first, charsOf(extreme(true)));
}

/// A stream buffer that takes `room` characters and then refuses, or throws when asked to.
class LimitedBuffer : public std::streambuf {
public:
    LimitedBuffer(std::size_t room, bool throws) : room_(room), throws_(throws) {}
    std::string text;

protected:
    // No put area is ever set up, so every character arrives here one at a time and text holds
    // exactly what was accepted before the failure. Returning eof is how a buffer tells the stream
    // that it refused a character.
    int_type overflow(int_type c) override {
        if (text.size() >= room_) {
            if (throws_) {
                throw std::runtime_error("buffer full");
            }
            return traits_type::eof();
        }
        text.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t room_;
    bool throws_;
};

TEST(StreamOutput, FailuresOfTheBufferAsForALongLong) {
    using std::ios_base;
    // The buffer fills up in the padding, in the digits, or not at all.
    for (const std::size_t room : {0, 3, 8, 100}) {
        for (const bool throws : {false, true}) {
            for (const bool exceptions : {false, true}) {
                SCOPED_TRACE("room " + std::to_string(room) + (throws ? ", throws" : "") +
                             (exceptions ? ", exceptions on badbit" : ""));
                const auto run = [&](auto value) {
                    LimitedBuffer buffer(room, throws);
                    std::ostream stream(&buffer);
                    // With badbit in the mask a refused character raises the stream's own failure,
                    // and an exception thrown by the buffer is passed on; without it both end as
                    // badbit in the state. The tuple below holds the partial text, state, message
                    // and remaining width, so each of these must match.
                    stream.exceptions(exceptions ? ios_base::badbit : ios_base::goodbit);
                    stream << std::setw(12) << std::internal << std::showpos;
                    std::string thrown;
                    try {
                        stream << value;
                    } catch (const std::exception& e) {
                        thrown = e.what();
                    }
                    return std::tuple(buffer.text, stream.rdstate(), thrown, stream.width());
                };
                EXPECT_EQ(run(twoWords(-1234567)), run(-1234567LL));
            }
        }
    }
    // A stream that has failed writes nothing and keeps its width.
    std::ostringstream failed;
    failed.setstate(ios_base::failbit);
    failed.width(9);
    failed << BigInt(5);
    EXPECT_EQ(failed.str(), "");
    EXPECT_EQ(failed.width(), 9);
}

// --- operator>> against long long -------------------------------------------------------------

struct ReadResult {
    std::string value;
    std::ios_base::iostate state;
    std::string rest;
    bool operator==(const ReadResult&) const = default;
};

// GoogleTest uses this operator to print both results when a comparison fails; without it the
// message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadResult& result) {
    return out << "value " << result.value << ", state " << result.state << ", rest \""
               << result.rest << '"';
}

/// Reads a T from `input` with the given flags; the value written as decimal text.
template <class T> ReadResult readFrom(const std::string& input, Flags flags) {
    std::istringstream stream(input);
    stream.flags(flags);
    // The start value tells two failures apart. When the stream fails before the conversion
    // starts, as on an empty input with skipws, the variable keeps 777; when the conversion runs
    // but finds no digits, a long long is set to 0.
    T value = T(777);
    stream >> value;
    ReadResult result{"", stream.rdstate(), ""};
    stream.clear();
    // The state was saved above, before clear wiped it. The buffer iterators skip no whitespace,
    // so the rest is exactly what the read left behind, including a space or a character that
    // ended the number.
    result.rest.assign(std::istreambuf_iterator<char>(stream), {});
    if constexpr (std::is_same_v<T, BigInt>) {
        result.value = charsOf(value);
    } else {
        result.value = std::to_string(value);
    }
    return result;
}

TEST(StreamInput, AsForALongLong) {
    using std::ios_base;
    // Every input's value fits a long long, or it has no digits.
    const char* const inputs[] = {
        "",
        "  ",
        " \n\t12 ",
        "5",
        "+5",
        "-5",
        "+-5",
        "- 5",
        "-",
        "+",
        "0",
        "-0",
        "007",
        "017",
        "08",
        "0x1f",
        "0X1F",
        "-0x1f",
        "0x",
        "0xg",
        "00x5",
        "0x0x5",
        "1f",
        "ff",
        "FF",
        "z",
        "12abc",
        "000000000000000000000000000000000000000012",
        "9223372036854775807",
        "-9223372036854775808",
        "7fffffffffffffff",
        "-8000000000000000",
        "777777777777777777777",
        "-1000000000000000000000",
    };
    // An unset base field lets the prefix decide, so "017" is 15 and "0x1f" is 31. Hex and oct
    // together match no single base and are read as decimal.
    const Flags bases[] = {ios_base::dec, ios_base::hex, ios_base::oct, Flags{},
                           ios_base::hex | ios_base::oct};
    for (const Flags base : bases) {
        for (const Flags skip : {ios_base::skipws, Flags{}}) {
            for (const char* input : inputs) {
                const Flags flags = base | skip;
                long long probe = 0;
                std::istringstream check(input);
                check.flags(flags);
                check >> probe;
                // A long long out of range fails with its largest or smallest value, whereas input
                // without digits fails with 0. Only the first kind is skipped: 9223372036854775807
                // read as hex overflows a long long but fits a BigInt, so the two results would
                // rightly differ.
                if (check.fail() && probe != 0) {
                    continue; // beyond a long long in this base: the range tests below
                }
                SCOPED_TRACE("input \"" + std::string(input) + "\" flags " +
                             std::to_string(static_cast<int>(flags)));
                EXPECT_EQ(readFrom<BigInt>(input, flags), readFrom<long long>(input, flags));
            }
        }
    }
}

TEST(StreamInput, BeyondTheRangeTheExtremeAndFailbit) {
    using std::ios_base;
    const std::string hexLimit = "8" + std::string(255, '0'); // 2^1023
    const std::string largest = charsOf(extreme(false));
    const std::string smallest = charsOf(extreme(true));
    // A value out of range is replaced by the nearest extreme, failbit is set, and the digits are
    // still consumed to their end. The limits are not symmetric: -0x8 with 255 zeros is -2^1023
    // and is read without failure, while the same digits without the sign are one too many.
    const struct {
        std::string input;
        Flags base;
        std::string value;
        bool fails;
        std::string rest;
    } rows[] = {
        {largest + " 1", ios_base::dec, largest, false, " 1"},
        {smallest, ios_base::dec, smallest, false, ""},
        {"-0x" + hexLimit, Flags{}, smallest, false, ""},
        {"0x" + hexLimit + "g", ios_base::hex, largest, true, "g"},
        {"-" + hexLimit + "1", ios_base::hex, smallest, true, ""},
        {std::string(100000, '9') + ",", ios_base::dec, largest, true, ","},
        {"-" + std::string(100000, '7'), ios_base::oct, smallest, true, ""},
        {std::string(100000, '0') + "12", ios_base::dec, "12", false, ""},
    };
    for (const auto& row : rows) {
        // Some inputs have 100000 digits, so only the first 40 characters go into the trace.
        SCOPED_TRACE(row.input.substr(0, 40));
        const ReadResult result = readFrom<BigInt>(row.input, row.base | ios_base::skipws);
        EXPECT_EQ(result.value, row.value);
        // Only failbit is compared, because eofbit is also set whenever the number runs up to the
        // end of the input.
        EXPECT_EQ((result.state & ios_base::failbit) != 0, row.fails);
        EXPECT_EQ(result.rest, row.rest);
    }
}

TEST(StreamInput, WhatIsWrittenIsReadBack) {
    using std::ios_base;
    for (const BigInt& value :
         {BigInt(0), BigInt(-1), twoWords(-1234567890123), extreme(true), extreme(false)}) {
        for (const Flags base : {ios_base::dec, ios_base::hex, ios_base::oct}) {
            std::stringstream stream;
            stream.flags(base | ios_base::showbase | ios_base::uppercase | ios_base::skipws);
            // The value is written twice so that it can be read in two ways: first with the base
            // still set in the flags, then with the base found from the prefix. The space ends the
            // first number, and skipws, kept in both sets of flags, steps over it before the
            // second.
            stream << value << ' ' << value;
            BigInt first;
            BigInt second;
            stream >> first;
            stream.flags(ios_base::skipws); // basefield unset: the prefix tells the base
            stream >> second;
            EXPECT_FALSE(stream.fail()) << stream.str();
            EXPECT_TRUE(sameRepresentation(first, second)) << stream.str();
            EXPECT_EQ(compare(first, value), 0) << stream.str();
        }
    }
}

} // namespace
} // namespace bigint::testing
