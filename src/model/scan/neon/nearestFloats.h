// nearestFloats: the usual vertex line's three numbers rounded to floats in
// NEON registers, the first two side by side in the two doubles of one
// register, as SSE2's (scan/sse2/nearestFloats.h) and as roundShortDecimal
// (plainDecimal.h) rounds one number.
//
// Refuses (false, storing nothing) when any of the three may round to
// another float than its decimal's: the exact reading decides those.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "../../plainDecimal.h"
#include "../scanShared.h"
#include "sixteenBytes.h"

namespace neonDetail {

// The rounding's constants, loaded together by one instruction, as the
// number readings' are (sixteenBytes.h).
struct alignas(64) roundingConstants {
    double hundredMillion[2];
    std::uint64_t droppedBits[2];
    std::uint64_t belowHalfway[2];  // the halfway point less the margin
    std::uint64_t twiceMargin[2];
};

constexpr roundingConstants rounding = {
    {1e8, 1e8},
    {plainDecimalDetail::droppedBits, plainDecimalDetail::droppedBits},
    {plainDecimalDetail::halfway - plainDecimalDetail::margin,
     plainDecimalDetail::halfway - plainDecimalDetail::margin},
    {2 * plainDecimalDetail::margin, 2 * plainDecimalDetail::margin}};

inline uint8x16x4_t loadRoundingConstants() {
    return vld1q_u8_x4(reinterpret_cast<const std::uint8_t*>(&rounding));
}

// mayRoundApart for each of two doubles: all ones in the lane where it may.
inline uint64x2_t mayRoundApartLanes(float64x2_t magnitudes, const uint8x16x4_t& constants) {
    const uint64x2_t dropped =
        vandq_u64(vreinterpretq_u64_f64(magnitudes), vreinterpretq_u64_u8(constants.val[1]));
    return vcltq_u64(vsubq_u64(dropped, vreinterpretq_u64_u8(constants.val[2])),
                     vreinterpretq_u64_u8(constants.val[3]));
}

}  // namespace neonDetail

namespace neonScan {

// The nearest floats to the three numbers, each significand (high * 10^8 +
// low) * 10^-(16 - n) for n integer digits: `xy` holds the first two's
// halves as [xh, xl, yh, yl], `z` the third's as [zh, zl]; `negatives` has
// bit 0 for x, bit 1 for y and bit 2 for z.
template <typename coordinates>
inline bool nearestFloats(uint32x4_t xy, uint64x2_t z, std::size_t xDigits, std::size_t yDigits,
                          std::size_t zDigits, unsigned negatives, coordinates& values) {
    using namespace neonDetail;
    static_assert(offsetof(coordinates, y) == offsetof(coordinates, x) + sizeof(float));
    // high * 10^8 is exact in a double, so each sum rounds once, as a 64-bit
    // integer's conversion rounds it; a fused multiply-add rounds it so too.
    const uint8x16x4_t constants = loadRoundingConstants();
    const float64x2_t highs = vcvtq_f64_u64(vmovl_u32(vget_low_u32(vuzp1q_u32(xy, xy))));
    const float64x2_t lows = vcvtq_f64_u64(vmovl_u32(vget_low_u32(vuzp2q_u32(xy, xy))));
    const float64x2_t xyMagnitudes =
        vmulq_f64(vfmaq_f64(lows, highs, vreinterpretq_f64_u8(constants.val[0])),
                  vcombine_f64(vld1_f64(&runScales[xDigits]), vld1_f64(&runScales[yDigits])));
    const float64x2_t zParts = vcvtq_f64_u64(z);
    const float64x2_t zMagnitudes =
        vdupq_n_f64(vfmad_laneq_f64(vgetq_lane_f64(zParts, 1), vgetq_lane_f64(zParts, 0),
                                    vreinterpretq_f64_u8(constants.val[0]), 0) *
                    runScales[zDigits]);
    if (vmaxvq_u32(vreinterpretq_u32_u64(vorrq_u64(mayRoundApartLanes(xyMagnitudes, constants),
                                                   mayRoundApartLanes(zMagnitudes, constants)))) !=
        0) {
        return false;
    }
    const float64x2_t xySigned = vreinterpretq_f64_u64(
        vorrq_u64(vreinterpretq_u64_f64(xyMagnitudes), vld1q_u64(signsOfTwo[negatives & 3])));
    const float64x2_t zSigned = vreinterpretq_f64_u64(
        vorrq_u64(vreinterpretq_u64_f64(zMagnitudes), vld1q_u64(signsOfTwo[negatives >> 2])));
    const float32x4_t floats = vcvt_high_f32_f64(vcvt_f32_f64(xySigned), zSigned);
    vst1_f32(&values.x, vget_low_f32(floats));
    vst1q_lane_f32(&values.z, floats, 2);
    return true;
}

}  // namespace neonScan
