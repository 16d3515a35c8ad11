// Arguments at the edge of what a call takes, each given a plain meaning: no text is the
// empty text, a hand-over to itself keeps the value, a count of zero words is one word.
#include <support/shapes.h>

#include <functional>
#include <string>
#include <vector>

namespace bigint::testing {
namespace {

struct Row {
    const char* name;
    Shape before;
    std::function<void(BigInt&)> call;
    Shape after;
};

TEST(EdgeArguments, EachHasItsPlainMeaning) {
    const Shape zero{{0x0}, 0};
    const Shape twoWords{{0xFFFFFFFB, 0xFFFFFFFF}, -4}; // -5 in two words
    const Shape fullWidth{{0xC0000000}, 32};
    const char* const noText = nullptr;
    const std::vector<Row> rows = {
        {"setText of no text, radix 10", twoWords, [&](BigInt& v) { v.setText(noText, 10); }, zero},
        {"setText of no text, an invalid radix", twoWords, [&](BigInt& v) { v.setText(noText, 1); },
         zero},
        {"construction from no text", twoWords, [&](BigInt& v) { v = BigInt(noText, 16); }, zero},
        {"construction from nullptr", twoWords, [](BigInt& v) { v = BigInt(nullptr, 10); }, zero},
        {"setWords of no words", twoWords, [](BigInt& v) { v.setWords(nullptr, 3); }, zero},
        {"moveTo itself", twoWords, [](BigInt& v) { v.moveTo(v); }, twoWords},
        {"moveTo itself, full-width", fullWidth, [](BigInt& v) { v.moveTo(v); }, fullWidth},
        {"assign itself", twoWords, [](BigInt& v) { v.assign(v); }, twoWords},
        {"clearToWords(0)", twoWords, [](BigInt& v) { v.clearToWords(0); }, zero},
        {"resize(0)", twoWords, [](BigInt& v) { v.resize(0); }, {{0xFFFFFFFB}, -4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BigInt value = make(row.before);
        row.call(value);
        EXPECT_TRUE(hasShape(value, row.after));
    }
}

} // namespace
} // namespace bigint::testing
