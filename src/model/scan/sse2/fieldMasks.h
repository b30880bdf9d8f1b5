// fieldMasks: the digits and the bytes below '!' among the fieldMasksBytes
// bytes from a point of a polygon line (64, or 32 in a 32-bit program), from
// sixteen-byte loads, so that the line's fields are found and measured from
// two masks made once.
//
// Reads exactly its bytes, and no others: the caller makes sure they are
// there.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace sse2Scan {

// As portableScan::maskFields: the two masks of the fieldMasksBytes bytes
// from `p`.
// REQUIRES: fieldMasksBytes bytes from `p` are readable.
inline fieldMasks maskFields(const char* const p) {
    using namespace sse2Detail;
    static_assert(fieldMasksBytes % 16 == 0);
    fieldMasks masks{0, 0};
    for (int part = 0; part < fieldMasksBytes / 16; ++part) {
        const __m128i bytes = loadUnaligned(p + 16 * part);
        masks.digits |= maskWord{digitMask(bytes)} << (16 * part);
        masks.controls |= maskWord{controlMask(bytes)} << (16 * part);
    }
    return masks;
}

}  // namespace sse2Scan
