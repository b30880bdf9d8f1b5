// fieldMasks: the digits and the bytes below '!' among the 64 bytes from a
// point of a polygon line, from four sixteen-byte loads, so that the line's
// fields are found and measured from two masks made once.
//
// Reads exactly its 64 bytes, and no others: the caller makes sure they are
// there.
#pragma once

#include <arm_neon.h>

#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace neonScan {

// As portableScan::maskFields: the two masks of the fieldMasksBytes bytes
// from `p`, one bit a byte, each gathered from its four comparisons at once.
// REQUIRES: fieldMasksBytes bytes from `p` are readable.
inline fieldMasks maskFields(const char* const p) {
    using namespace neonDetail;
    static_assert(fieldMasksBytes == 64);
    const uint8x16_t a = loadUnaligned(p);
    const uint8x16_t b = loadUnaligned(p + 16);
    const uint8x16_t c = loadUnaligned(p + 32);
    const uint8x16_t d = loadUnaligned(p + 48);
    // The digits are the bytes that are not no digits.
    return fieldMasks{~bitsOfFour(notDigits(a), notDigits(b), notDigits(c), notDigits(d)),
                      bitsOfFour(controls(a), controls(b), controls(c), controls(d))};
}

}  // namespace neonScan
