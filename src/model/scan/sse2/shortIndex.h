// shortIndex: the usual vertex reference of a polygon, "123//123" and the
// like, read from the sixteen (or, with room, 32) bytes where it starts in
// SSE2 registers.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace sse2Scan {

// As portableScan::readShortIndex: up to seven digits of a vertex index,
// and the end of its field within sixteen bytes.
inline shortIndex readShortIndex(const char* const begin, const char* const p,
                                 const char* const end) {
    using namespace sse2Detail;
    shortIndex result{0, nullptr};
    __m128i bytes;
    if (!loadSixteen(begin, p, end, bytes)) return result;
    const unsigned length = firstSet(~digitMask(bytes) & 0xFFFFu);
    if (length == 0 || length > shortDigitsMost) return result;
    // Zeros past the end are marked; no mark means a field of sixteen bytes
    // or more, which the test below refuses unless the line ends there.
    const unsigned controls = controlMask(bytes);
    const char* const fieldEnd =
        shortFieldEnd(p, controls != 0 ? p + lowestBit(controls) : end, end);
    if (fieldEnd == nullptr) return result;
    // The digits moved up to the end of the first eight bytes: zeros before
    // them, as leading zeros of an eight-digit number.
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    result.value = valueOfFirstEight(
        _mm_sll_epi64(values, _mm_cvtsi32_si128(8 * (8 - static_cast<int>(length)))));
    result.fieldEnd = fieldEnd;
    return result;
}

}  // namespace sse2Scan

namespace sse2Detail {

// The shift, in bits, that moves the first n digits (0 to 8) of a run up to
// the end of its first eight bytes, by n: a table, so that no count is
// worked out on the way from the digits' mask to their value.
alignas(64) constexpr std::int32_t digitsUpShifts[9] = {0, 56, 48, 40, 32, 24, 16, 8, 0};

}  // namespace sse2Detail

namespace sse2Scan {

// As portableScan::readIndexUnbounded: the field at `p` from the 32 bytes there.
// REQUIRES: indexUnboundedReach bytes from `p` are readable.
inline unboundedIndex readIndexUnbounded(const char* const p) {
    using namespace sse2Detail;
    static_assert(indexUnboundedReach == 32);
    const __m128i first = loadUnaligned(p);
    const __m128i values = _mm_sub_epi8(first, _mm_set1_epi8('0'));
    unboundedIndex result;
    result.digits = lowestBit(~digitMask(first) | 0x100u);
    // Nearly every field ends within its first sixteen bytes: the next
    // sixteen are looked at only where it does not.
    const unsigned nearControls = controlMask(first);
    result.fieldLength = nearControls != 0 ? lowestBit(nearControls)
                                           : 16 + firstSet(controlMask(loadUnaligned(p + 16)));
    result.value =
        valueOfFirstEight(_mm_sll_epi64(values, _mm_cvtsi32_si128(digitsUpShifts[result.digits])));
    return result;
}

}  // namespace sse2Scan
