// shortDecimal: the usual coordinate, read from the sixteen bytes where it
// starts without a branch on its digits, in one NEON register: the point
// taken out by a table lookup, which moves the digits after it down by one.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace neonScan {

// As portableScan::readShortDecimal: the usual coordinate after its sign,
// "123.456789", up to seven digits before the point and fifteen bytes in
// all, valued as sixteen digits scaled by its integer length.
// `endsAtSpace` as there.
template <bool endsAtSpace = false>
inline shortDecimal readShortDecimal(const char* const begin, const char* const p,
                                     const char* const end) {
    using namespace neonDetail;
    shortDecimal result{0, 0, 0, nullptr};
    uint8x16_t bytes;
    if (!loadSixteen(begin, p, end, bytes)) return result;
    const uint8x16x4_t constants = loadNumberConstants();
    // One bit for each byte that is no digit; zeros past the end are such.
    const std::uint64_t marks = nibbleMask(notDigits(bytes)) & 0x1111111111111111u;
    const unsigned integerDigits = firstSet(marks);
    if (integerDigits > 7) return result;
    // The bytes after the digits and after the number are tested in the
    // line itself: one load each, where a mask would take a comparison, a
    // narrowing and a shift. Past the end of the line they are zeros.
    const std::ptrdiff_t left = end - p;
    const unsigned point = integerDigits < left && p[integerDigits] == '.';
    // The number ends at the first mark, or at the first after the point's.
    const unsigned numberEnd = firstSet(point != 0 ? marks & (marks - 1) : marks);
    if (numberEnd >= 16 || numberEnd == point) return result;
    if (!endsAtSpace && numberEnd < left && (p[numberEnd] | 0x20) == 'e') return result;
    // Only the number's own bytes, the point's taken out: from it on, each
    // byte takes the next one's place, and the last the zero past sixteen.
    const uint8x16_t values = vandq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), firstBytes(numberEnd));
    const uint8x16_t places = constants.val[0];
    const uint8x16_t afterPoint =
        vcgeq_u8(places, vdupq_n_u8(static_cast<std::uint8_t>(point != 0 ? integerDigits : 16)));
    const uint8x16_t run = vqtbl1q_u8(values, vsubq_u8(places, afterPoint));
    const eightAndEight value = valueOfSixteen(run, constants);
    result.high = value.high;
    result.low = value.low;
    result.fractionDigits = 16 - integerDigits;
    result.stop = p + numberEnd;
    return result;
}

}  // namespace neonScan
