// shortIndex: the usual vertex reference of a polygon, "123//123" and the
// like, read from the sixteen bytes where it starts, in 64-bit words: up to
// seven digits of the index, and the end of the field within those sixteen
// bytes.
//
// Refuses, by leaving `fieldEnd` null, every other field: no digit first,
// eight digits or more, a field longer than sixteen bytes, a control
// character inside the field. The general reading decides those. Nothing
// outside the line is read.
//
// readIndexUnbounded takes the same field where the bytes after it are known to
// be there, as they are everywhere but near the end of a block: then it
// needs no line end, and finds the field's end among the next 32 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../digits.h"
#include "../../eightBytes.h"
#include "../scanShared.h"
#include "sixteenBytes.h"

namespace portableScan {

inline shortIndex readShortIndex(const char* const begin, const char* const p,
                                 const char* const end) {
    using namespace eightBytes;
    shortIndex result{0, nullptr};
    sixteenBytes bytes;
    if (!loadSixteen(begin, p, end, bytes)) return result;
    const std::uint64_t values = bytes.low ^ (everyByte * '0');
    const std::uint64_t notDigit = digitDetail::notDigitsUpToHighByte(values);  // first mark only
    // A word with no mark holds more digits than the usual index has.
    static_assert(shortDigitsMost == 8 - 1);
    if (notDigit == 0) return result;
    const unsigned length = firstMarked(notDigit);
    if (length == 0) return result;
    // The first byte below '!' after the digits: the digits themselves are
    // none, so this mark is exact.
    const std::uint64_t lowMarks = markBelowExclamation(bytes.low);
    const std::uint64_t highMarks = markBelowExclamation(bytes.high);
    const char* const fieldEnd = shortFieldEnd(p,
                                               lowMarks != 0    ? p + firstMarked(lowMarks)
                                               : highMarks != 0 ? p + 8 + firstMarked(highMarks)
                                                                : end,
                                               end);
    if (fieldEnd == nullptr) return result;
    result.value =
        static_cast<std::uint32_t>(digitDetail::valueOfEight(values << (8 * (8 - length))));
    result.fieldEnd = fieldEnd;
    return result;
}

// The field at `p`: its leading digits' value and its length.
// REQUIRES: indexUnboundedReach bytes from `p` are readable.
inline unboundedIndex readIndexUnbounded(const char* const p) {
    using namespace eightBytes;
    unboundedIndex result{0, 0, indexUnboundedReach};
    const std::uint64_t values = load(p) ^ (everyByte * '0');
    result.digits = digitDetail::leadingDigits(values);
    // The first word with a byte below '!' holds the field's end: its first
    // mark is exact, whatever the borrows mark after it.
    for (int word = 0; word < indexUnboundedReach / 8; ++word) {
        const std::uint64_t marks = markBelowExclamation(load(p + 8 * word));
        if (marks != 0) {
            result.fieldLength = 8 * static_cast<unsigned>(word) + firstMarked(marks);
            break;
        }
    }
    // Shifted up, the digits read as an eight-digit number with leading
    // zeros; no shift where there are none or eight, whose value is unused.
    result.value = static_cast<std::uint32_t>(
        digitDetail::valueOfEight(values << (8 * ((8 - result.digits) & 7))));
    return result;
}

}  // namespace portableScan
