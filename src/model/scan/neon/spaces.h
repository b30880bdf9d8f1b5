// spaces: where the spaces are among the first bytes of a line, all
// found at once, sixteen bytes at a time, one bit a byte.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace neonScan {

// As portableScan::spaceBits: the spaces among the 48 bytes from `p`.
// REQUIRES: spaceBitsBytes bytes from `p` are readable.
inline std::uint64_t spaceBits(const char* const p) {
    using namespace neonDetail;
    static_assert(spaceBitsBytes == 48);
    return bitsOfFour(equal(loadUnaligned(p), ' '), equal(loadUnaligned(p + 16), ' '),
                      equal(loadUnaligned(p + 32), ' '), vdupq_n_u8(0));
}

// As portableScan::nearSpaceBits: the spaces among the 32 bytes from `p`.
// REQUIRES: nearSpaceBitsBytes bytes from `p` are readable.
inline std::uint32_t nearSpaceBits(const char* const p) {
    using namespace neonDetail;
    static_assert(nearSpaceBitsBytes == 32);
    return bitsOfTwo(equal(loadUnaligned(p), ' '), equal(loadUnaligned(p + 16), ' '));
}

}  // namespace neonScan
