// sixteenBytes: sixteen bytes of a line in one SSE2 register, and the masks
// and values the scans take from them. Every x86 processor of the last
// twenty years has SSE2, and in a 32-bit program the sixteen-byte registers
// do what the portable scans' 64-bit words must do in pairs of halves.
//
// Nothing here reads a byte before `begin` or from `end` on.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../../maskWord.h"

namespace sse2Detail {

inline __m128i loadUnaligned(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// n bytes of ones, then zeros: the mask of the first n bytes, n 0 to 16.
alignas(16) constexpr unsigned char prefixOnes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i firstBytes(unsigned n) {
    return loadUnaligned(reinterpret_cast<const char*>(prefixOnes) + 16 - n);
}

// The sixteen bytes from `p`, the bytes past `end` read as zeros; false when
// there is no byte at `p`. Every byte from `begin` to `end` may be read.
// Near the end of a line its last sixteen bytes are taken and shifted down,
// so that the last field of a line is read the same quick way as the others.
inline bool loadSixteen(const char* begin, const char* p, const char* end, __m128i& bytes) {
    const std::ptrdiff_t left = end - p;
    if (left >= 16) {
        bytes = loadUnaligned(p);
        return true;
    }
    if (left <= 0) return false;
    if (end - begin < 16) {
        alignas(16) char copy[16] = {};
        for (std::ptrdiff_t i = 0; i < left; ++i) copy[i] = p[i];
        bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
        return true;
    }
    // A right shift of the whole register by `drop` bytes, which SSE2 has
    // only for counts known when compiling: each half is shifted by bits,
    // and what crosses from the high half to the low one is put back.
    // Shift counts of 64 and more give zeros.
    const __m128i last = loadUnaligned(end - 16);
    const int drop = static_cast<int>(16 - left);  // 1 to 15
    const __m128i high = _mm_srli_si128(last, 8);
    const __m128i shifted = _mm_srl_epi64(last, _mm_cvtsi32_si128(8 * drop));
    const __m128i crossing = drop < 8 ? _mm_sll_epi64(high, _mm_cvtsi32_si128(64 - 8 * drop))
                                      : _mm_srl_epi64(high, _mm_cvtsi32_si128(8 * drop - 64));
    bytes = _mm_or_si128(shifted, crossing);
    return true;
}

// A bit for each byte that is a decimal digit, the first byte in bit 0.
inline unsigned digitMask(__m128i bytes) {
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    return static_cast<unsigned>(_mm_movemask_epi8(digit));
}

inline unsigned equalMask(__m128i bytes, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// The index of the lowest set bit; 16 when none of the sixteen is set.
inline unsigned firstSet(unsigned mask) { return lowestBit(mask | 0x10000u); }

// A bit for each byte below '!': white space and the other control
// characters.
inline unsigned controlMask(__m128i bytes) {
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes);
    return static_cast<unsigned>(_mm_movemask_epi8(below));
}

// The value of the first eight digit values (0 to 9), the first the most
// significant.
inline std::uint32_t valueOfFirstEight(__m128i values) {
    const __m128i pairs =
        _mm_madd_epi16(_mm_unpacklo_epi8(values, _mm_setzero_si128()), _mm_set1_epi32(0x0001000A));
    const __m128i packedPairs = _mm_packs_epi32(pairs, pairs);
    const __m128i fours = _mm_madd_epi16(packedPairs, _mm_set1_epi32(0x00010064));
    const __m128i packedFours = _mm_packs_epi32(fours, fours);
    const __m128i eight = _mm_madd_epi16(packedFours, _mm_set1_epi32(0x00012710));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(eight));
}

}  // namespace sse2Detail
