// nearestFloats: the usual vertex line's three numbers rounded to floats in
// SSE2 registers, the first two side by side in the two doubles of one
// register: each sixteen-digit significand, high * 10^8 + low, scaled by
// its power of ten, tested for a halfway point near it and given its sign,
// as roundShortDecimal (plainDecimal.h) rounds one number.
//
// Refuses (false, storing nothing) when any of the three may round to
// another float than its decimal's: the exact reading decides those.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../../plainDecimal.h"
#include "../scanShared.h"

namespace sse2Detail {

// Two significands from their halves, lanes [ah, al, bh, bl]: ah * 10^8 is
// exact in a double, so each sum rounds once, as a 64-bit integer's
// conversion rounds it.
inline __m128d significandsOfTwo(__m128i halves) {
    const __m128i highsFirst = _mm_shuffle_epi32(halves, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128d highs = _mm_cvtepi32_pd(highsFirst);
    const __m128d lows = _mm_cvtepi32_pd(_mm_unpackhi_epi64(highsFirst, highsFirst));
    return _mm_add_pd(_mm_mul_pd(highs, _mm_set1_pd(1e8)), lows);
}

// mayRoundApart for each of two doubles: the dropped bits, less the
// halfway point's less the margin, fall below twice the margin. In 64-bit
// lanes, whose signs one instruction gathers: a difference d is in
// [0, 2 * margin) where d is not negative and d - 2 * margin is.
inline bool eitherMayRoundApart(__m128d magnitudes) {
    using namespace plainDecimalDetail;
    const __m128i dropped =
        _mm_and_si128(_mm_castpd_si128(magnitudes), _mm_set1_epi64x(std::int64_t{droppedBits}));
    const __m128i fromBelow = _mm_sub_epi64(dropped, _mm_set1_epi64x(halfway - margin));
    const __m128i fromAbove = _mm_sub_epi64(dropped, _mm_set1_epi64x(halfway + margin));
    return _mm_movemask_pd(_mm_castsi128_pd(_mm_andnot_si128(fromBelow, fromAbove))) != 0;
}

// mayRoundApart for the low double of a register, its dropped bits taken
// from the register's low 32 bits, where a 32-bit program gets them in one
// move rather than through memory.
inline bool lowMayRoundApart(__m128d magnitude) {
    using namespace plainDecimalDetail;
    const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_castpd_si128(magnitude)));
    return (low & droppedBits) - (halfway - margin) < 2 * margin;
}

}  // namespace sse2Detail

namespace sse2Scan {

// The nearest floats to the three numbers, each significand (high * 10^8 +
// low) * 10^-(16 - n) for n integer digits: `xy` holds the first two's
// halves as [xh, xl, yh, yl], `zz` the third's as [zh, zl, ...];
// `negatives` has bit 0 for x, bit 1 for y and bit 2 for z.
template <typename coordinates>
inline bool nearestFloats(__m128i xy, __m128i zz, std::size_t xDigits, std::size_t yDigits,
                          std::size_t zDigits, unsigned negatives, coordinates& values) {
    using namespace sse2Detail;
    static_assert(offsetof(coordinates, y) == offsetof(coordinates, x) + sizeof(float));
    const __m128d xyMagnitudes = _mm_mul_pd(
        significandsOfTwo(xy), _mm_loadh_pd(_mm_load_sd(&runScales[xDigits]), &runScales[yDigits]));
    const __m128d zHalves = _mm_cvtepi32_pd(zz);
    const __m128d zMagnitude = _mm_mul_sd(
        _mm_add_sd(_mm_mul_sd(zHalves, _mm_set_sd(1e8)), _mm_unpackhi_pd(zHalves, zHalves)),
        _mm_load_sd(&runScales[zDigits]));
    if (eitherMayRoundApart(xyMagnitudes) || lowMayRoundApart(zMagnitude)) {
        return false;
    }
    const __m128d xySigned =
        _mm_or_pd(xyMagnitudes, _mm_castsi128_pd(_mm_load_si128(
                                    reinterpret_cast<const __m128i*>(signsOfTwo[negatives & 3]))));
    const __m128d zSigned =
        _mm_or_pd(zMagnitude, _mm_castsi128_pd(_mm_load_si128(
                                  reinterpret_cast<const __m128i*>(signsOfTwo[negatives >> 2]))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&values.x),
                     _mm_castps_si128(_mm_cvtpd_ps(xySigned)));
    values.z = _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), zSigned));
    return true;
}

}  // namespace sse2Scan
