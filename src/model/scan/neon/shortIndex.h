// shortIndex: the usual vertex reference of a polygon, "123//123" and the
// like, read from the sixteen (or, with room, 32) bytes where it starts in
// NEON registers.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace neonDetail {

// Table indices that move bytes up by eight: each wraps past sixteen, and
// gives a zero, until a count of bytes is added.
alignas(8) constexpr std::uint8_t placesLessEight[8] = {0xF8, 0xF9, 0xFA, 0xFB,
                                                        0xFC, 0xFD, 0xFE, 0xFF};

// The value of the first `length` (0 to 8) digit values of `values`, moved
// up to the end of the first eight bytes by a table lookup: the places
// before them take the leading zeros.
inline std::uint32_t valueOfLeading(uint8x16_t values, unsigned length) {
    const uint8x8_t from =
        vadd_u8(vld1_u8(placesLessEight), vdup_n_u8(static_cast<std::uint8_t>(length)));
    return valueOfEight(vqtbl1_u8(values, from), loadNumberConstants());
}

}  // namespace neonDetail

namespace neonScan {

// As portableScan::readShortIndex: up to seven digits of a vertex index,
// and the end of its field within sixteen bytes.
inline shortIndex readShortIndex(const char* const begin, const char* const p,
                                 const char* const end) {
    using namespace neonDetail;
    shortIndex result{0, nullptr};
    uint8x16_t bytes;
    if (!loadSixteen(begin, p, end, bytes)) return result;
    const unsigned length = firstSet(nibbleMask(notDigits(bytes)));
    if (length == 0 || length > 7) return result;
    // Zeros past the end are marked; no mark means a field of sixteen bytes
    // or more, which the test below refuses unless the line ends there.
    const std::uint64_t marks = nibbleMask(controls(bytes));
    const char* const fieldEnd = shortFieldEnd(p, marks != 0 ? p + firstSet(marks) : end, end);
    if (fieldEnd == nullptr) return result;
    result.value = valueOfLeading(vsubq_u8(bytes, vdupq_n_u8('0')), length);
    result.fieldEnd = fieldEnd;
    return result;
}

// As portableScan::readIndexUnbounded: the field at `p` from the 32 bytes
// there.
// REQUIRES: indexUnboundedReach bytes from `p` are readable.
inline unboundedIndex readIndexUnbounded(const char* const p) {
    using namespace neonDetail;
    static_assert(indexUnboundedReach == 32);
    const uint8x16_t first = loadUnaligned(p);
    unboundedIndex result;
    // Among the first eight bytes, whose nibbles are the low half.
    const auto leading = static_cast<std::uint32_t>(nibbleMask(notDigits(first)));
    result.digits = lowestBit(leading) / 4;
    const std::uint64_t nearMarks = nibbleMask(controls(first));
    const std::uint64_t farMarks = nibbleMask(controls(loadUnaligned(p + 16)));
    result.fieldLength = nearMarks != 0 ? firstSet(nearMarks) : 16 + firstSet(farMarks);
    // No digits give zero, and eight their own value, both unused.
    result.value = valueOfLeading(vsubq_u8(first, vdupq_n_u8('0')), result.digits);
    return result;
}

}  // namespace neonScan
