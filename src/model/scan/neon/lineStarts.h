// lineStarts: where lines start among 32 bytes, and which of them may
// start a record, sixteen bytes at a time.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace neonScan {

// As portableScan::markLineStarts: the line starts among the 32 bytes from
// `p`, sixteen at a time, the byte after each read at once by a second load
// one byte on; both marks of both halves gathered into one word.
// REQUIRES: lineStartMarksBytes + 1 bytes from `p` are readable.
inline lineStartMarks markLineStarts(const char* const p) {
    using namespace neonDetail;
    static_assert(lineStartMarksBytes == 32);
    uint8x16_t feeds[2];
    uint8x16_t mayBe[2];
    for (int half = 0; half < 2; ++half) {
        const uint8x16_t bytes = loadUnaligned(p + 16 * half);
        const uint8x16_t next = loadUnaligned(p + 16 * half + 1);
        feeds[half] = equal(bytes, '\n');
        // "f" is "v" but for one bit, which no other byte shares with it.
        const uint8x16_t keyword = equal(vorrq_u8(bytes, vdupq_n_u8(0x10)), 'v');
        mayBe[half] =
            vorrq_u8(vbicq_u8(controls(bytes), feeds[half]), vandq_u8(keyword, controls(next)));
    }
    const std::uint64_t bits = bitsOfFour(feeds[0], feeds[1], mayBe[0], mayBe[1]);
    return {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
}

}  // namespace neonScan
