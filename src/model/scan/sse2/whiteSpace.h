// whiteSpace: the search for the first white-space byte of a field,
// sixteen bytes at a time.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../../whiteSpace.h"
#include "sixteenBytes.h"

namespace sse2Scan {

// As portableScan::findWhiteSpace: the first white-space byte from `p` on,
// or `end`.
inline const char* findWhiteSpace(const char* const begin, const char* p, const char* const end) {
    using namespace sse2Detail;
    for (;;) {
        __m128i bytes;
        if (!loadSixteen(begin, p, end, bytes)) return end;
        const unsigned marks = controlMask(bytes);  // zeros past the end are marked
        if (marks == 0) {
            p += 16;
            continue;
        }
        // A mark is white space or another control character, which is an
        // ordinary byte of a field.
        const char* const candidate = p + firstSet(marks);
        if (candidate >= end) return end;
        if (isWhiteSpace(static_cast<unsigned char>(*candidate))) return candidate;
        p = candidate + 1;
    }
}

}  // namespace sse2Scan
