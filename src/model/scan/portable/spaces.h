// spaces: where the spaces are among the first bytes of a line, all found
// at once in 64-bit words, so that the fields between them can be read side
// by side rather than each only once the one before it has ended.
//
// Reads exactly the bytes it marks: the caller makes sure they are there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../eightBytes.h"
#include "../scanShared.h"

namespace portableScan {

// A bit for each space among the `bytes` bytes from `p`, the first byte in
// bit 0, in a word of type `bits`.
template <typename bits, std::ptrdiff_t bytes>
inline bits spacesAmong(const char* const p) {
    static_assert(bytes % 8 == 0 && bytes <= 8 * static_cast<std::ptrdiff_t>(sizeof(bits)));
    bits marks = 0;
    for (int word = 0; word < bytes / 8; ++word) {
        marks |= bits{eightBytes::byteBits(eightBytes::load(p + 8 * word), ' ')} << (8 * word);
    }
    return marks;
}

// The spaces among the spaceBitsBytes bytes from `p`.
// REQUIRES: spaceBitsBytes bytes from `p` are readable.
inline std::uint64_t spaceBits(const char* const p) {
    return spacesAmong<std::uint64_t, spaceBitsBytes>(p);
}

// The same for the first nearSpaceBitsBytes bytes, in a 32-bit word.
// REQUIRES: nearSpaceBitsBytes bytes from `p` are readable.
inline std::uint32_t nearSpaceBits(const char* const p) {
    return spacesAmong<std::uint32_t, nearSpaceBitsBytes>(p);
}

}  // namespace portableScan
