// fieldMasks: the digits and the bytes below '!' among the fieldMasksBytes
// bytes from a point of a polygon line (64, or 32 in a 32-bit program),
// eight at a time in 64-bit words, so that the line's fields are found and
// measured from two masks made once, not each field loaded only once the
// one before it has ended.
//
// Reads exactly its bytes, and no others: the caller makes sure they are
// there. Says nothing of what the bytes mean; the polygon check decides.
#pragma once

#include <cstdint>

#include "../../digits.h"
#include "../../eightBytes.h"
#include "../scanShared.h"

namespace portableScan {

// The two masks of the fieldMasksBytes bytes from `p`, the first byte in
// bit 0.
// REQUIRES: fieldMasksBytes bytes from `p` are readable.
inline fieldMasks maskFields(const char* const p) {
    using namespace eightBytes;
    static_assert(fieldMasksBytes % 8 == 0);
    fieldMasks masks{0, 0};
    for (int word = 0; word < fieldMasksBytes / 8; ++word) {
        const std::uint64_t bytes = load(p + 8 * word);
        const std::uint64_t digits = ~digitDetail::notDigits(bytes ^ (everyByte * '0')) & highBits;
        // Every mark exact, not only the first: the low seven bits plus 0x5F
        // reach the high bit exactly when they reach '!', and carry nothing
        // into the next byte.
        const std::uint64_t controls =
            ~(((bytes & ~highBits) + everyByte * 0x5F) | bytes) & highBits;
        masks.digits |= maskWord{markBits(digits)} << (8 * word);
        masks.controls |= maskWord{markBits(controls)} << (8 * word);
    }
    return masks;
}

}  // namespace portableScan
