// shortDecimal: the usual coordinate, read from the sixteen bytes where it
// starts without a branch on its digits, in two 64-bit words.
//
// "123.456789" after its sign: up to seven digits before the point and up to
// fifteen bytes in all with the point, or up to seven digits alone. The
// point's place and the number's end come from the marks of the bytes that
// are no digits, and the digits on both sides of the point are put together
// into one run before they are valued. Refuses, by leaving `stop` null,
// every other shape: more digits, an exponent, no digit at all, a sign of
// its own. Nothing outside the line is read: near its end the line's last
// sixteen bytes are taken and shifted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../digits.h"
#include "../../eightBytes.h"
#include "../scanShared.h"
#include "sixteenBytes.h"

namespace portableScan {

namespace shortDecimalDetail {

using eightBytes::everyByte;

// Whether a byte, xor '0', is "e" or "E".
inline bool isExponentLetter(unsigned value) { return ((value ^ '0') | 0x20) == 'e'; }

// All ones in the bytes before the first mark, all ones when there is none.
inline std::uint64_t bytesBeforeMark(std::uint64_t marks) {
    return ((marks & (~marks + 1)) >> 7) - 1;
}

}  // namespace shortDecimalDetail

// Reads the unsigned number at `p`. `begin` is the start of the line.
// With `endsAtSpace`, the caller takes the number only where it ends right
// at a space, which is no exponent letter: the byte after it is not tested.
template <bool endsAtSpace = false>
inline shortDecimal readShortDecimal(const char* const begin, const char* const p,
                                     const char* const end) {
    using namespace shortDecimalDetail;
    using digitDetail::notDigitsUpToHighByte;
    using digitDetail::valueOfEight;
    shortDecimal result{0, 0, 0, nullptr};
    sixteenBytes bytes;
    if (!loadSixteen(begin, p, end, bytes)) return result;
    // Digits become 0 to 9; the zero bytes past the end are no digits.
    const std::uint64_t low = bytes.low ^ (everyByte * '0');
    const std::uint64_t high = bytes.high ^ (everyByte * '0');
    // Only marks up to the number's end are used: the short way is exact.
    const std::uint64_t lowMarks = notDigitsUpToHighByte(low);
    const std::uint64_t highMarks = notDigitsUpToHighByte(high);
    // The words are the usual number's limits: a first word with no mark
    // holds more digits than its integer part may have, and it ends within
    // the two words or is refused.
    static_assert(shortDigitsMost == 8 - 1 && shortFieldBytes == 2 * 8);
    if (lowMarks == 0) return result;  // eight or more digits before the point
    const unsigned integerDigits = eightBytes::firstMarked(lowMarks);
    const unsigned afterInteger = static_cast<unsigned>(low >> (8 * integerDigits)) & 0xFF;
    const bool point = afterInteger == ('.' ^ '0');
    // The number ends at the first mark, or at the first after the point's.
    const std::uint64_t endMarks = point ? lowMarks & (lowMarks - 1) : lowMarks;
    if ((endMarks | highMarks) == 0) return result;  // no end in shortFieldBytes
    const unsigned numberEnd =
        endMarks != 0 ? eightBytes::firstMarked(endMarks) : 8 + eightBytes::firstMarked(highMarks);
    const unsigned terminator =
        static_cast<unsigned>((numberEnd < 8 ? low : high) >> (8 * (numberEnd & 7))) & 0xFF;
    if (numberEnd == unsigned{point} || (!endsAtSpace && isExponentLetter(terminator))) {
        return result;
    }
    // The number's bytes alone, the rest zero digits; then the point taken
    // out, which moves the bytes after it down by one.
    const std::uint64_t lowKept = low & bytesBeforeMark(endMarks);
    const std::uint64_t highKept = endMarks != 0 ? 0 : high & bytesBeforeMark(highMarks);
    const std::uint64_t beforePoint = point ? bytesBeforeMark(lowMarks) : ~std::uint64_t{0};
    const std::uint64_t first =
        (lowKept & beforePoint) | ((lowKept >> 8) & ~beforePoint) | (highKept << 56);
    const std::uint64_t second = highKept >> 8;
    result.high = static_cast<std::uint32_t>(valueOfEight(first));
    result.low = static_cast<std::uint32_t>(valueOfEight(second));
    result.fractionDigits = 16 - integerDigits;
    result.stop = p + numberEnd;
    return result;
}

}  // namespace portableScan
