// fieldMasks: the digits and the bytes below '!' among the fieldMasksBytes
// bytes from a point of a polygon line (64, or 32 in a 32-bit program), a
// byte at a time: the reference that the vector families' maskFields are
// held to, by their tests and a fuzz target. No portable build reads a
// polygon's fields by masks (readsFieldsByMasks), so this one is written to
// be plainly right, not fast; it keeps that reading compiled there.
//
// Reads exactly its bytes, and no others: the caller makes sure they are
// there. Says nothing of what the bytes mean; the polygon check decides.
#pragma once

#include "../scanShared.h"

namespace portableScan {

// The two masks of the fieldMasksBytes bytes from `p`, the first byte in
// bit 0.
// REQUIRES: fieldMasksBytes bytes from `p` are readable.
inline fieldMasks maskFields(const char* const p) {
    fieldMasks masks{0, 0};
    for (int i = 0; i < fieldMasksBytes; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        masks.digits |= maskWord{byte >= '0' && byte <= '9'} << i;
        masks.controls |= maskWord{byte < '!'} << i;
    }
    return masks;
}

}  // namespace portableScan
