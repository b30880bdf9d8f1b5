// lineStarts: where lines start among 32 bytes, and which of them may
// start a record, sixteen bytes at a time.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace sse2Scan {

// As portableScan::markLineStarts: the line starts among the 32 bytes from
// `p`, sixteen at a time, the byte after each read at once by a second load
// one byte on.
// REQUIRES: lineStartMarksBytes + 1 bytes from `p` are readable.
inline lineStartMarks markLineStarts(const char* const p) {
    using namespace sse2Detail;
    static_assert(lineStartMarksBytes == 32);
    const __m128i space = _mm_set1_epi8(' ');
    const auto atMostSpace = [space](__m128i bytes) {
        return _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);
    };
    lineStartMarks marks{0, 0};
    for (int half = 0; half < 2; ++half) {
        const __m128i bytes = loadUnaligned(p + 16 * half);
        const __m128i next = loadUnaligned(p + 16 * half + 1);
        const __m128i feeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        const __m128i keyword =
            _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x10)), _mm_set1_epi8('v'));
        const __m128i mayBe = _mm_or_si128(_mm_andnot_si128(feeds, atMostSpace(bytes)),
                                           _mm_and_si128(keyword, atMostSpace(next)));
        marks.feeds |= static_cast<std::uint32_t>(_mm_movemask_epi8(feeds)) << (16 * half);
        marks.mayBeRecord |= static_cast<std::uint32_t>(_mm_movemask_epi8(mayBe)) << (16 * half);
    }
    return marks;
}

}  // namespace sse2Scan
