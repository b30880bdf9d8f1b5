// spaces: where the spaces are among the first bytes of a line, all
// found at once, sixteen bytes at a time.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace sse2Scan {

// As portableScan::spaceBits: the spaces among the 48 bytes from `p`.
// REQUIRES: spaceBitsBytes bytes from `p` are readable.
inline std::uint64_t spaceBits(const char* const p) {
    using namespace sse2Detail;
    static_assert(spaceBitsBytes == 48);
    return std::uint64_t{equalMask(loadUnaligned(p), ' ')} |
           std::uint64_t{equalMask(loadUnaligned(p + 16), ' ')} << 16 |
           std::uint64_t{equalMask(loadUnaligned(p + 32), ' ')} << 32;
}

// As portableScan::nearSpaceBits: the spaces among the 32 bytes from `p`.
// REQUIRES: nearSpaceBitsBytes bytes from `p` are readable.
inline std::uint32_t nearSpaceBits(const char* const p) {
    using namespace sse2Detail;
    static_assert(nearSpaceBitsBytes == 32);
    return equalMask(loadUnaligned(p), ' ') | equalMask(loadUnaligned(p + 16), ' ') << 16;
}

}  // namespace sse2Scan
