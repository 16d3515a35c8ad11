// Floor division with remainder.
//
// divide has two layers. The front layer settles everything that is not arithmetic, each case
// by calling divide again: a zero divisor (the fault), a zero dividend, results that are one
// object or that are operands (a temporary stands in and is handed over afterwards), and signs
// (the magnitudes are divided and the results corrected to floor semantics). The core then
// divides a positive dividend p by a positive divisor d, by one of four methods:
//
//   d > p                  the quotient is 0 and the remainder a copy of p;
//   d fits one word        short division (divideShort): one double-word-by-word step per word
//                          of p (per pair of words where the compiler has a 128-bit type), top
//                          first, through the divisor's precomputed reciprocal;
//   d of 33 to 990 bits    Knuth's algorithm D (divideKnuthShaped), a limb of quotient at a
//                          time, with the shapes that the restoring division would leave;
//   d of 991 bits or more  restoring shift-subtract long division (divideRestoring), one
//                          dividend bit at a time.
//
// The restoring long division
// ---------------------------
// The running remainder r starts at zero and takes in the bits of p from the top. Its loop
// invariant is r < d before each bit comes in. Doubling r and adding a bit then gives
// r <= 2(d - 1) + 1 < 2d, so a single subtraction of d restores r < d, and the quotient bit
// for this position is 1 exactly when that subtraction happens. After the last bit r is the
// remainder and the bits recorded form the quotient.
//
// The first bits are gathered at once: until r first reaches d no subtraction can happen, and
// r is then the top t bits of p, where t is d's bit length if those bits are at least d, and
// one more otherwise.
//
// Words: r is given the words that d needs, and doubling never carries a bit out of its top
// word, because r < d before each doubling. When d's bit length is 31 more than a multiple of
// 32, a doubled r can reach bit 31 of its top word: the full-width positive form, which the
// subtraction reads by its bit length and returns as a normalised value one word wider.
//
// Capacity: each subtraction is an addition of -d whose working width is one word more than
// the wider operand needs. A running remainder of 992 bits or more needs all 32 words, so a
// divisor of 992 bits or more fails whenever p >= d, a divisor of 991 bits fails as soon as r
// reaches 992 bits, and a divisor of 990 bits or fewer never fails.
//
// Knuth's division
// ----------------
// One pass over the remainder's words per dividend bit is slow, so divisors of 33 to 990 bits,
// which can never meet capacity overflow, are divided a whole limb of quotient at a time by
// Knuth's algorithm D, on 64-bit limbs where the compiler has a 128-bit type and on the words
// themselves otherwise: each quotient limb is estimated from the top limbs of the remainder and
// the divisor's top limb (through its reciprocal), corrected by the divisor's second limb so
// that it is at most one too large, and the rare excess is repaired by adding the divisor back.
// The quotient and remainder are the same numbers as the bit-by-bit division gives, and so are
// their shapes: the quotient has wordsNeeded(p) words, and the remainder the words of the last
// subtraction of the bit-by-bit division. That subtraction happens at the quotient's lowest set
// bit j, on the running remainder floor(r / 2^j) + d, so the remainder has the words d needs,
// or one more when d's bit length is 31 modulo 32 and that running remainder reached 2^bits(d)
// (the full-width positive case). The bit-by-bit division stays in use for divisors of 991
// bits and more, whose capacity limit depends on every running remainder on the way.
//
// Where limbs are 64-bit, divisors of 33 to 64 bits are one limb: divideKnuth divides by them
// with its one-limb path, and the results take the long division's shapes.
#include <bigint/integer.h>

#include "detail/invariant.h"
#include "detail/limb_layout.h"
#include "detail/limbs.h"
#include "detail/word.h"
#include "detail/word_arrays.h"

#include <algorithm>
#include <bit>

namespace bigint {

using word::Word;

namespace {

using limbs::divideKnuth;
using word::arrayToLimbs;
using word::Limb;
using word::limbsToArray;
using word::WORDS_PER_LIMB;

/// Runs `steps`, which write the results; if they leave by an exception (capacity overflow, or
/// a handler's own), both results are made zero before it travels on, never left half formed.
template <class Steps> void zeroIfInterrupted(BigInt& quotient, BigInt& remainder, Steps&& steps) {
    try {
        steps();
    } catch (...) {
        quotient.setInt(0);
        remainder.setInt(0);
        throw;
    }
}

/// The top bit that a positive bitLength names is set, with nothing above it in its word, and
/// lies within the words in use: true of every positive value in normalised form.
bool hasItsTopBit(const BigInt& value) noexcept {
    const std::uint32_t top = static_cast<std::uint32_t>(value.bitLength) - 1;
    return top / 32 < value.wordCount && (value.words[top / 32] >> (top % 32)) == 1;
}

/// The division of operands whose bitLength is at odds with their words, where the methods
/// below would go wrong (a debug build has asserted against such objects): they are divided as
/// their words read.
void divideAsTheirWordsRead(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                            BigInt& remainder) {
    BigInt dividendAsItsWords(dividend);
    BigInt divisorAsItsWords(divisor);
    dividendAsItsWords.normalize();
    divisorAsItsWords.normalize();
    divide(dividendAsItsWords, divisorAsItsWords, quotient, remainder);
}

/// Short division: p positive, d positive of at most 32 bits, results distinct from operands.
void divideShort(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                 BigInt& remainder) {
    // The one-limb path of divideKnuth over the words that carry p; the words above them are
    // zero and give zero quotient words under a zero carry.
    const std::uint32_t used = (static_cast<std::uint32_t>(dividend.bitLength) + 31) / 32;
    Limb dividendLimbs[MAX_WORDS + 1];
    Limb quotientLimbs[MAX_WORDS];
    const std::uint32_t length = arrayToLimbs(dividend.words, used, dividendLimbs);
    const Limb by = divisor.words[0];
    divideKnuth(dividendLimbs, length, &by, 1, quotientLimbs);

    quotient.clearToWords(dividend.wordCount);
    limbsToArray(quotientLimbs, length, quotient.words); // at most one zero word past `used`
    const std::uint32_t written = length * WORDS_PER_LIMB;
    if (written < quotient.wordCount) {
        std::fill(quotient.words + written, quotient.words + quotient.wordCount, Word{0});
    }
    const auto carry = static_cast<Word>(dividendLimbs[0]); // below d, so within one word
    remainder.words[0] = carry;
    remainder.wordCount = 1;
    if ((carry & word::TOP_BIT) != 0) {
        remainder.words[1] = 0; // keeps a remainder of 32 bits positive
        remainder.wordCount = 2;
    }
    remainder.normalize();
    quotient.normalize();
}

/// Sets `remainder` to the bits [from, from + count) of p, in `wordCount` words (those that d
/// needs) and with its exact size code: the state in which gathering the top bits one by one
/// would leave it.
void takeTopBits(const BigInt& dividend, std::uint32_t from, std::uint32_t count,
                 std::uint32_t wordCount, BigInt& remainder) {
    auto dividendWord = [&](std::uint32_t i) -> Word {
        return i < dividend.wordCount ? dividend.words[i] : 0;
    };
    const std::uint32_t firstWord = from / 32;
    const std::uint32_t offset = from % 32;
    for (std::uint32_t j = 0; j < wordCount; ++j) {
        Word bits = dividendWord(firstWord + j) >> offset;
        if (offset != 0) {
            bits |= dividendWord(firstWord + j + 1) << (32 - offset);
        }
        remainder.words[j] = bits;
    }
    // Clear what lies above the top `count` bits.
    const std::uint32_t fullWords = count / 32;
    if (fullWords < wordCount) {
        remainder.words[fullWords] &= (Word{1} << (count % 32)) - 1;
        std::fill(remainder.words + fullWords + 1, remainder.words + wordCount, Word{0});
    }
    remainder.wordCount = wordCount;
    remainder.bitLength = static_cast<std::int32_t>(count);
}

/// Restoring long division: p >= d > 2^32 - 1, both positive, results distinct from operands.
void divideRestoring(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                     BigInt& remainder) {
    // The gathering finds d's bits at the top of p, where p's top bit must be.
    if (!hasItsTopBit(dividend)) [[unlikely]] {
        divideAsTheirWordsRead(dividend, divisor, quotient, remainder);
        return;
    }
    quotient.setInt(0);
    quotient.resize(dividend.wordsNeeded()); // all zero: zero grows with zero words

    // Gathering: the top bits of p, as many as it takes to reach d.
    const auto dividendBits = static_cast<std::uint32_t>(dividend.bitLength);
    const auto divisorBits = static_cast<std::uint32_t>(divisor.bitLength);
    std::uint32_t bit = dividendBits - divisorBits; // index of the last bit taken in
    takeTopBits(dividend, bit, divisorBits, divisor.wordsNeeded(), remainder);
    if (remainder.isLess(divisor)) {
        --bit; // p >= d, so p has a further bit when its top divisorBits bits are below d
        takeTopBits(dividend, bit, divisorBits + 1, divisor.wordsNeeded(), remainder);
    }

    // A subtraction meets capacity overflow once r reaches 992 bits.
    zeroIfInterrupted(quotient, remainder, [&] {
        for (;;) {
            if (!remainder.isLess(divisor)) {
                subtract(remainder, divisor, remainder);
                quotient.words[bit / 32] |= Word{1} << (bit % 32);
            }
            if (bit == 0) {
                break;
            }
            --bit;
            remainder.shiftLeftOne();
            if (dividend.testBit(bit)) {
                // r was just doubled, so its bit 0 is clear and setting it keeps its length,
                // unless r was zero.
                remainder.words[0] |= 1;
                if (remainder.bitLength == 0) {
                    remainder.bitLength = 1;
                }
            }
        }
    });
    quotient.normalize();
}

/// Divisors up to this many bits are divided a word at a time: their running remainder stays
/// below 2^991, so the bit-by-bit division could never meet capacity overflow with them.
constexpr std::int32_t KNUTH_DIVISOR_BITS = 990;

/// Knuth's algorithm D: p >= d, 33 <= bits(d) <= KNUTH_DIVISOR_BITS, both positive, results
/// distinct objects that are not operands. Values and shapes as divideRestoring would give.
void divideKnuthShaped(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                       BigInt& remainder) {
    const auto divisorBits = static_cast<std::uint32_t>(divisor.bitLength);
    const std::uint32_t n = (divisorBits + 31) / 32; // significant divisor words, >= 2
    const std::uint32_t length = (static_cast<std::uint32_t>(dividend.bitLength) + 31) / 32;

    Limb dividendLimbs[MAX_WORDS + 1]; // becomes the remainder
    Limb divisorLimbs[MAX_WORDS];
    Limb quotientLimbs[MAX_WORDS];
    const std::uint32_t dividendLength = arrayToLimbs(dividend.words, length, dividendLimbs);
    const std::uint32_t divisorLength = arrayToLimbs(divisor.words, n, divisorLimbs);
    divideKnuth(dividendLimbs, dividendLength, divisorLimbs, divisorLength, quotientLimbs);

    // The limbs may carry one zero word more than the words in use; words past wordCount may
    // hold anything, and the limbs never reach past MAX_WORDS. Only the quotientLength low limbs
    // are written; the words above them, up to wordCount, are cleared here.
    const std::uint32_t quotientLength = dividendLength - divisorLength + 1;
    const std::uint32_t quotientWords = quotientLength * WORDS_PER_LIMB;
    limbsToArray(quotientLimbs, quotientLength, quotient.words);
    quotient.wordCount = dividend.wordsNeeded();
    if (quotientWords < quotient.wordCount) {
        std::fill(quotient.words + quotientWords, quotient.words + quotient.wordCount, Word{0});
    }
    std::uint32_t top = quotientWords;
    while (top > 1 && quotient.words[top - 1] == 0) {
        --top; // the quotient is at least 1
    }
    quotient.bitLength =
        static_cast<std::int32_t>(32 * (top - 1) + std::bit_width(quotient.words[top - 1]));
    Word* const r = remainder.words;
    limbsToArray(dividendLimbs, divisorLength, remainder.words);

    // Its shape: the words that d needs, and one more in the full-width positive case, when
    // floor(r / 2^j) + d reaches 2^bits(d) for the quotient's lowest set bit j.
    std::uint32_t wordCount = divisor.wordsNeeded();
    if (divisorBits % 32 == 31) {
        std::uint32_t lowestWord = 0;
        while (lowestWord + 1 < quotientWords && quotient.words[lowestWord] == 0) {
            ++lowestWord; // the quotient is at least 1
        }
        const std::uint32_t lowest =
            32 * lowestWord +
            static_cast<std::uint32_t>(std::countr_zero(quotient.words[lowestWord]));
        // floor(r / 2^lowest) + d over n words; its bit bits(d) is bit 31 of word n - 1.
        const std::uint32_t wordShift = lowest / 32;
        const std::uint32_t bitShift = lowest % 32;
        auto rWord = [&](std::uint32_t i) -> Word { return i < n ? r[i] : 0; };
        Word carry = 0;
        Word sum = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            Word shifted = rWord(i + wordShift) >> bitShift;
            if (bitShift != 0) {
                shifted |= rWord(i + wordShift + 1) << (32 - bitShift);
            }
            sum = word::addWithCarry(shifted, divisor.words[i], carry);
        }
        if ((sum & word::TOP_BIT) != 0) {
            ++wordCount;
        }
    }
    std::fill(r + n, r + wordCount, Word{0});
    remainder.wordCount = wordCount;
    remainder.normalize();
}

/// Both operands positive, with the words their bitLength needs; results distinct objects that
/// are not operands.
void dividePositive(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                    BigInt& remainder) {
    // Each method divides by the divisor's top word or limb, which must not be zero.
    if (!hasItsTopBit(divisor)) [[unlikely]] {
        divideAsTheirWordsRead(dividend, divisor, quotient, remainder);
        return;
    }
    if (divisor.isGreater(dividend)) {
        quotient.setInt(0);
        remainder.assign(dividend);
    } else if (divisor.bitLength <= 32) {
        divideShort(dividend, divisor, quotient, remainder);
    } else if (divisor.bitLength <= KNUTH_DIVISOR_BITS) {
        divideKnuthShaped(dividend, divisor, quotient, remainder);
    } else {
        divideRestoring(dividend, divisor, quotient, remainder);
    }
}

/// value = value + 1 for a non-negative value whose sum fits: through add, with add's shape,
/// whenever add has room, and in place otherwise (a value of 992 bits or more, whose increment
/// still fits because it never exceeds the dividend's magnitude).
void increment(BigInt& value) {
    if (value.wordsNeeded() < MAX_WORDS) {
        add(value, BigInt(1), value);
        return;
    }
    // The top word has bit 31 clear, so the carry stops below wordCount.
    limbs::incrementLimbs(value.words, value.wordCount, value.words, Word{1});
    value.normalize();
}

/// The value itself when it is not negative, otherwise its negation in `copy`. Capacity
/// overflow for -2^1023, whose magnitude needs one word more than MAX_WORDS.
const BigInt& magnitudeOf(const BigInt& value, BigInt& copy) {
    if (value.bitLength >= 0) {
        return value;
    }
    copy.assign(value);
    copy.negate();
    return copy;
}

/// At least one operand negative: divide the magnitudes, then correct to floor semantics.
void divideSigned(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                  BigInt& remainder) {
    const bool negativeDividend = dividend.bitLength < 0;
    const bool negativeDivisor = divisor.bitLength < 0;
    BigInt dividendCopy;
    BigInt divisorCopy;
    divide(magnitudeOf(dividend, dividendCopy), magnitudeOf(divisor, divisorCopy), quotient,
           remainder);

    if (negativeDividend && negativeDivisor) {
        // -p = q' * (-d) + (-r'): the remainder takes the divisor's sign, the quotient stays.
        remainder.negate();
        return;
    }
    // Mixed signs: the exact quotient is negative, so a non-zero remainder rounds it down one
    // further, and the remainder becomes d - r' (positive d) or r' + d (negative d).
    if (!remainder.isZero()) {
        // d - r' and r' + d meet capacity overflow where d or r' needs all 32 words; q' + 1
        // and the negations always fit.
        zeroIfInterrupted(quotient, remainder, [&] {
            if (negativeDividend) {
                subtract(divisor, remainder, remainder);
            } else {
                add(remainder, divisor, remainder);
            }
        });
        increment(quotient);
    }
    quotient.negate();
}

/// The zero divisor: the fault, and both results zero if a handler resumes.
void divideByZero(BigInt& quotient, BigInt& remainder) {
    raiseDivisionByZero(); // returns only when a handler resumes
    quotient.setInt(0);
    remainder.setInt(0);
}

/// divide for an operand whose words fall short of its bitLength: capacity overflow beyond
/// the capacity; otherwise, for the full-width positive form, the division of the value held
/// one word wider, whose shapes the results take. A zero divisor, or a zero dividend, decides
/// the results before the value is needed.
/// Out of line, so that its temporaries stay off the frame of every ordinary call.
[[gnu::noinline]] void divideWidened(const BigInt& dividend, const BigInt& divisor,
                                     BigInt& quotient, BigInt& remainder) {
    invariant::checkOperands(dividend, divisor);
    if (divisor.isZero()) {
        divideByZero(quotient, remainder);
        return;
    }
    if (dividend.isZero()) {
        quotient.setInt(0);
        remainder.setInt(0);
        return;
    }
    BigInt wideDividend;
    BigInt wideDivisor;
    divide(invariant::widened(dividend, wideDividend), invariant::widened(divisor, wideDivisor),
           quotient, remainder);
}

} // namespace

void divide(const BigInt& dividend, const BigInt& divisor, BigInt& quotient, BigInt& remainder) {
    invariant::assertValid(dividend);
    invariant::assertValid(divisor);
    // The methods read wordsNeeded() words of an operand, which must all be its own.
    if (!invariant::fitsItsWords(dividend) || !invariant::fitsItsWords(divisor)) [[unlikely]] {
        divideWidened(dividend, divisor, quotient, remainder);
        return;
    }
    if (divisor.isZero()) {
        divideByZero(quotient, remainder); // raised before anything is written
        return;
    }
    if (dividend.isZero()) {
        quotient.setInt(0);
        remainder.setInt(0);
        return;
    }
    if (&quotient == &remainder) {
        BigInt droppedRemainder;
        divide(dividend, divisor, quotient, droppedRemainder);
        return;
    }
    // No operand is overwritten before the whole division is done: a result that is an operand
    // is formed in a temporary, which a fault leaves behind. The quotient is redirected first,
    // so when both results are operands the inner call redirects the remainder and hands it
    // over first.
    if (&quotient == &dividend || &quotient == &divisor) {
        BigInt temporaryQuotient;
        divide(dividend, divisor, temporaryQuotient, remainder);
        temporaryQuotient.moveTo(quotient);
        return;
    }
    if (&remainder == &dividend || &remainder == &divisor) {
        BigInt temporaryRemainder;
        divide(dividend, divisor, quotient, temporaryRemainder);
        temporaryRemainder.moveTo(remainder);
        return;
    }
    if (dividend.bitLength < 0 || divisor.bitLength < 0) {
        divideSigned(dividend, divisor, quotient, remainder);
        return;
    }
    dividePositive(dividend, divisor, quotient, remainder);
}

} // namespace bigint
