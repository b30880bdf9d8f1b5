// sixteenBytes: sixteen bytes of a line in one NEON register, and the masks
// and values the scans take from them. NEON is part of every AArch64
// processor, so no build for one needs to ask for it.
//
// NEON has no SSE2 movemask: a comparison's bytes are narrowed by a shift
// to a 64-bit mask of four bits a byte, whose lowest set bit, divided by
// four, is the first byte set; where the caller needs one bit a byte, the
// bytes take their bit's weight and are summed in pairs.
//
// Nothing here reads a byte before `begin` or from `end` on.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "../../maskWord.h"

namespace neonDetail {

inline uint8x16_t loadUnaligned(const char* p) {
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
}

// The constants of the number readings, loaded together by one instruction:
// a call keeps only the low halves of the vector registers it must save, so
// once a call intervenes every 128-bit constant would take a load of its
// own.
struct alignas(64) numberConstants {
    std::uint8_t places[16];        // 0 to 15: table indices that leave the bytes in place
    std::uint8_t tens[16];          // 10, 1, ...: each pair of digits as one number
    std::uint16_t hundreds[8];      // 100, 1, ...: each pair of pairs
    std::uint32_t tenThousands[4];  // 10000, 1, ...: each pair of fours
};

constexpr numberConstants numbers = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                     {10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1},
                                     {100, 1, 100, 1, 100, 1, 100, 1},
                                     {10000, 1, 10000, 1}};

inline uint8x16x4_t loadNumberConstants() {
    return vld1q_u8_x4(reinterpret_cast<const std::uint8_t*>(&numbers));
}

// n bytes of ones, then zeros: the mask of the first n bytes, n 0 to 16.
alignas(16) constexpr std::uint8_t prefixOnes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline uint8x16_t firstBytes(unsigned n) { return vld1q_u8(prefixOnes + 16 - n); }

// The sixteen bytes from `p`, the bytes past `end` read as zeros; false when
// there is no byte at `p`. Every byte from `begin` to `end` may be read.
// Near the end of a line its last sixteen bytes are taken and moved down by
// a table lookup, whose indices past the sixteen give zeros, so that the
// last field of a line is read the same quick way as the others.
inline bool loadSixteen(const char* begin, const char* p, const char* end, uint8x16_t& bytes) {
    const std::ptrdiff_t left = end - p;
    if (left >= 16) {
        bytes = loadUnaligned(p);
        return true;
    }
    if (left <= 0) return false;
    if (end - begin < 16) {
        alignas(16) char copy[16] = {};
        for (std::ptrdiff_t i = 0; i < left; ++i) copy[i] = p[i];
        bytes = loadUnaligned(copy);
        return true;
    }
    const auto drop = static_cast<std::uint8_t>(16 - left);  // 1 to 15
    const uint8x16_t places = vld1q_u8(numbers.places);
    bytes = vqtbl1q_u8(loadUnaligned(end - 16), vaddq_u8(places, vdupq_n_u8(drop)));
    return true;
}

// Four bits for each byte of a comparison's result, the first byte in bits
// 0 to 3.
inline std::uint64_t nibbleMask(uint8x16_t bytes) {
    const uint8x8_t narrowed = vshrn_n_u16(vreinterpretq_u16_u8(bytes), 4);
    return vget_lane_u64(vreinterpret_u64_u8(narrowed), 0);
}

// The first byte set in a nibble mask; 16 when none is.
inline unsigned firstSet(std::uint64_t nibbles) { return lowestBit(nibbles) / 4; }

// The bytes that are no decimal digits, and those below '!' (white space
// and the other control characters), as comparison results. The scans ask
// where digits end: marking the others saves inverting the mask.
inline uint8x16_t notDigits(uint8x16_t bytes) {
    return vcgtq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), vdupq_n_u8(9));
}

inline uint8x16_t controls(uint8x16_t bytes) { return vcleq_u8(bytes, vdupq_n_u8(' ')); }

inline uint8x16_t equal(uint8x16_t bytes, char c) {
    return vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(c)));
}

// One bit a byte of four comparisons' results, the first byte of `a` in
// bit 0 and that of `d` in bit 48: each byte keeps its bit's weight, and
// three rounds of pairwise sums gather each eight bytes into one.
inline std::uint64_t bitsOfFour(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
    const uint8x16_t weights = vreinterpretq_u8_u64(vdupq_n_u64(0x8040201008040201u));
    const uint8x16_t sums = vpaddq_u8(vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights)),
                                      vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights)));
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(sums, sums)), 0);
}

// The same for two, the first byte of `b` in bit 16.
inline std::uint32_t bitsOfTwo(uint8x16_t a, uint8x16_t b) {
    const uint8x16_t weights = vreinterpretq_u8_u64(vdupq_n_u64(0x8040201008040201u));
    const uint8x16_t pairs = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
    const uint8x16_t fours = vpaddq_u8(pairs, pairs);
    return vgetq_lane_u32(vreinterpretq_u32_u8(vpaddq_u8(fours, fours)), 0);
}

// The value of eight digit values (0 to 9), the first the most significant:
// pairs, pairs of pairs and pairs of fours by widening pairwise sums.
inline std::uint32_t valueOfEight(uint8x8_t values, const uint8x16x4_t& constants) {
    const uint16x4_t pairs = vpaddl_u8(vmul_u8(values, vget_low_u8(constants.val[1])));
    const uint32x2_t fours =
        vpaddl_u16(vmul_u16(pairs, vget_low_u16(vreinterpretq_u16_u8(constants.val[2]))));
    // Below 10^8: the low half of the 64-bit sum holds it.
    const uint32x2_t eight = vreinterpret_u32_u64(
        vpaddl_u32(vmul_u32(fours, vget_low_u32(vreinterpretq_u32_u8(constants.val[3])))));
    return vget_lane_u32(eight, 0);
}

// The same for sixteen, as the values of the two halves.
struct eightAndEight {
    std::uint32_t high;
    std::uint32_t low;
};

// The two halves' values in the 64-bit lanes, the first half first.
inline uint64x2_t halvesOfSixteen(uint8x16_t values, const uint8x16x4_t& constants) {
    const uint16x8_t pairs = vpaddlq_u8(vmulq_u8(values, constants.val[1]));
    const uint32x4_t fours = vpaddlq_u16(vmulq_u16(pairs, vreinterpretq_u16_u8(constants.val[2])));
    return vpaddlq_u32(vmulq_u32(fours, vreinterpretq_u32_u8(constants.val[3])));
}

inline eightAndEight valueOfSixteen(uint8x16_t values, const uint8x16x4_t& constants) {
    // Each sum below 10^8: the low halves of the 64-bit lanes hold it.
    const uint32x4_t eights = vreinterpretq_u32_u64(halvesOfSixteen(values, constants));
    return {vgetq_lane_u32(eights, 0), vgetq_lane_u32(eights, 2)};
}

}  // namespace neonDetail
