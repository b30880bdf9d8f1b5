// shortDecimal: the usual coordinate, read from the sixteen bytes where it
// starts without a branch on its digits.
//
// "123.456789" after its sign: up to seven digits before the point and up to
// fifteen digits in all, or up to seven digits alone. The point's place and
// the number's end come from the marks of the bytes that are no digits, and
// the digits on both sides of the point are put together into one run
// before they are valued. Refuses, by leaving `stop` null, every other shape: more digits, an
// exponent, no digit at all, a sign of its own. Nothing outside the line is
// read: near its end the line's last sixteen bytes are taken and shifted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "digits.h"
#include "eightBytes.h"

struct shortDecimal {
    std::uint64_t significand;
    unsigned fractionDigits;
    const char* stop;  // just past the number; null when it has another shape
};

namespace shortDecimalDetail {

using eightBytes::everyByte;

// Whether a byte, xor '0', is "e" or "E".
inline bool isExponentLetter(unsigned value) { return ((value ^ '0') | 0x20) == 'e'; }

}  // namespace shortDecimalDetail

// Reads the unsigned number at `p`. `begin` is the start of the line.
inline shortDecimal readShortDecimal(const char* const begin, const char* const p,
                                     const char* const end) {
    using namespace shortDecimalDetail;
    using digitDetail::notDigits;
    using digitDetail::valueOfEight;
    shortDecimal result{0, 0, nullptr};
    eightBytes::sixteen bytes;
    if (!eightBytes::loadSixteen(begin, p, end, bytes)) return result;
    // Digits become 0 to 9; the zero bytes past the end are no digits.
    const std::uint64_t low = bytes.low ^ (everyByte * '0');
    const std::uint64_t high = bytes.high ^ (everyByte * '0');
    const std::uint64_t lowMarks = notDigits(low);
    if (lowMarks == 0) return result;  // eight or more digits before the point
    const unsigned integerDigits = eightBytes::firstMarked(lowMarks);
    const unsigned afterInteger = static_cast<unsigned>(low >> (8 * integerDigits)) & 0xFF;
    if (afterInteger != ('.' ^ '0')) {
        if (integerDigits == 0 || isExponentLetter(afterInteger)) return result;
        result.significand = valueOfEight(low << (8 * (8 - integerDigits)));
        result.stop = p + integerDigits;
        return result;
    }
    // The number ends at the first mark after the point's.
    const std::uint64_t lowAfterPoint = lowMarks & (lowMarks - 1);
    const std::uint64_t highMarks = notDigits(high);
    if ((lowAfterPoint | highMarks) == 0) return result;
    const unsigned numberEnd = lowAfterPoint != 0 ? eightBytes::firstMarked(lowAfterPoint)
                                                  : 8 + eightBytes::firstMarked(highMarks);
    const unsigned digits = numberEnd - 1;
    const unsigned terminator =
        static_cast<unsigned>((numberEnd < 8 ? low : high) >> (8 * (numberEnd & 7))) & 0xFF;
    if (digits == 0 || isExponentLetter(terminator)) return result;
    // The digits without the point: the first eight, then the other seven.
    const std::uint64_t before = (std::uint64_t{1} << (8 * integerDigits)) - 1;
    const std::uint64_t first = (low & before) | ((low >> 8) & ~before) | (high << 56);
    const std::uint64_t second = high >> 8;
    // Shifted up, the digits read as numbers with leading zeros in place of
    // the bytes after the run.
    const unsigned secondDigits = digits > 8 ? digits - 8 : 0;
    const std::uint64_t firstValue =
        valueOfEight(first << (8 * (8 - (digits - secondDigits))));
    const std::uint64_t secondValue =
        secondDigits == 0 ? 0 : valueOfEight(second << (8 * (8 - secondDigits)));
    result.significand = firstValue * digitDetail::powersOfTen[secondDigits] + secondValue;
    result.fractionDigits = digits - integerDigits;
    result.stop = p + numberEnd;
    return result;
}
