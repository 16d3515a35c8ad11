// fmt::formatter<BigInt> against fmt's own formatting of long long and __int128: every
// combination of fill, align, sign, '#', '0', width and type on the values at the ends of
// those types and between, byte for byte; beyond 128 bits, the digits against GMP's and the
// padding against fmt's padding of the same text. std::formatter<BigInt> shares the code and
// is checked against std::format where the standard library has it.
#include <bigint/fmt.h>

#include <support/gmp.h>
#include <support/integer_types.h>
#include <support/value_oracle.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#if defined(__cpp_lib_format)
#include <format>
#endif

namespace bigint::testing {
namespace {

/// Every specification that the grammar allows, but for the width's sizes: the fill and align
/// part, sign, '#', '0', width and type, each present or not.
std::vector<std::string> specifications() {
    std::vector<std::string> aligns = {""};
    for (const std::string fill : {"", "*", "0", "\xC3\xA9"}) { // "é", two bytes of UTF-8
        for (const char* align : {"<", ">", "^"}) {
            aligns.push_back(fill + align);
        }
    }
    std::vector<std::string> specs;
    for (const std::string& align : aligns) {
        for (const char* sign : {"", "+", "-", " "}) {
            for (const char* alternate : {"", "#"}) {
                for (const std::string zero : {"", "0"}) {
                    // fmt 9 writes '0' over the first byte of a fill beside '0' and keeps the
                    // rest of its bytes, which is no character: nothing to compare with.
                    if (FMT_VERSION < 100000 && align.size() > 2 && !zero.empty()) {
                        continue;
                    }
                    for (const char* width : {"", "1", "7", "45"}) {
                        for (const char* type : {"", "b", "B", "d", "o", "x", "X"}) {
                            specs.push_back(align + sign + alternate + zero + width + type);
                        }
                    }
                }
            }
        }
    }
    return specs;
}

template <class T> std::vector<T> sampleValues() {
    std::vector<T> values = limitValues<T>();
    RandomValues random(128);
    for (int i = 0; i < 8; ++i) {
        values.push_back(static_cast<T>(random.engine()()) >> random.below(64));
        values.push_back(static_cast<T>(0 - values.back()));
    }
    return values;
}

template <class T> void checkAgainstFmt(const std::vector<std::string>& specs) {
    for (const T value : sampleValues<T>()) {
        const BigInt big = value;
        for (const std::string& spec : specs) {
            const std::string format = "{:" + spec + "}";
            ASSERT_EQ(fmt::format(fmt::runtime(format), big),
                      fmt::format(fmt::runtime(format), value))
                << format << " " << integerText(value);
        }
    }
}

TEST(FmtFormatter, AsFmtFormatsLongLong) {
    checkAgainstFmt<long long>(specifications());
}

#if defined(__SIZEOF_INT128__)
TEST(FmtFormatter, AsFmtFormatsInt128) {
    checkAgainstFmt<Int128>(specifications());
}
#endif

TEST(FmtFormatter, ValuesBeyond128BitsAgainstGmp) {
    RandomValues random(1024);
    std::vector<mpz_class> values = {twoTo(1023) - 1, -twoTo(1023), twoTo(128), -twoTo(128)};
    for (int i = 0; i < 20; ++i) {
        values.push_back(random.value(129 + random.below(895)));
    }
    for (const mpz_class& value : values) {
        const BigInt big = fromMpz(value);
        const mpz_class magnitude = abs(value);
        const std::string sign = value < 0 ? "-" : "+";
        for (const auto& [type, base, prefix] :
             std::vector<std::tuple<std::string, int, std::string>>{
                 {"d", 10, ""}, {"b", 2, "0b"}, {"o", 8, "0"}, {"x", 16, "0x"}, {"X", -16, "0X"}}) {
            const std::string text = sign + prefix + magnitude.get_str(base);
            EXPECT_EQ(fmt::format(fmt::runtime("{:+#" + type + "}"), big), text) << text;
            for (const std::string align : {"*<", "*^", ">", "#^"}) {
                const std::string width = type == "b" ? "1031" : "400";
                EXPECT_EQ(fmt::format(fmt::runtime("{:" + align + "+#" + width + type + "}"), big),
                          fmt::format(fmt::runtime("{:" + align + width + "}"), text))
                    << align << width << type;
            }
        }
    }
}

TEST(FmtFormatter, CompileTimeFormatStringsAndErrors) {
    // fmt checks a literal format string at compile time, through the constexpr parse.
    EXPECT_EQ(fmt::format("{:#x} {:>6} {}", BigInt(255), BigInt(-42), BigInt(1) << 100),
              "0xff    -42 1267650600228229401496703205376");
    for (const char* bad :
         {"{:.3}", "{:c}", "{:s}", "{:L}", "{:{}}", "{:x=5}", "{:5d#}", "{:+-d}"}) {
        EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime(bad), BigInt(1), 3)),
                     fmt::format_error)
            << bad;
    }
}

// std::format (and fmt 10) ignore '0' beside an align: the specification the std::formatter
// reads then formats as the same one without the '0' does in fmt.
TEST(StdFormatter, ZeroBesideAnAlignIsIgnored) {
    for (const std::string align : {"<", ">", "^", "*^", "0>"}) {
        for (const std::string flags : {"", "+", "#", " #"}) {
            for (const std::string type : {"", "x", "b"}) {
                for (const long long value : {0LL, 42LL, -42LL}) {
                    const std::string spec = align + flags + "0" + "12" + type;
                    detail::IntegerSpec parsed;
                    detail::parseIntegerSpec<std::runtime_error>(spec.begin(), spec.end(), parsed);
                    std::string text;
                    detail::writeFormatted(BigInt(value), parsed, std::back_inserter(text));
                    EXPECT_EQ(
                        text,
                        fmt::format(fmt::runtime("{:" + align + flags + "12" + type + "}"), value))
                        << spec << " " << value;
                }
            }
        }
    }
}

#if defined(__cpp_lib_format)
TEST(StdFormatter, AsStdFormatFormatsLongLong) {
    for (const long long value : sampleValues<long long>()) {
        const BigInt big = value;
        for (const std::string& spec : specifications()) {
            const std::string format = "{:" + spec + "}";
            ASSERT_EQ(std::vformat(format, std::make_format_args(big)),
                      std::vformat(format, std::make_format_args(value)))
                << format << " " << value;
        }
    }
}
#endif

} // namespace
} // namespace bigint::testing
