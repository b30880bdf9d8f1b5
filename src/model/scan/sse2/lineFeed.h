// lineFeed: finding the line feed that ends a line, or any other one
// byte, 32 bytes at a time inline.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../../maskWord.h"
#include "sixteenBytes.h"

namespace sse2Scan {

// As portableScan::findByte: the first `byte` from `p` on, or null when
// there is none before `end`. Lines are short: 32 bytes at a time inline
// finds the end of most in one step, without a call.
inline const char* findByte(const char* p, const char* const end, char byte) {
    using namespace sse2Detail;
    while (end - p >= 32) {
        const unsigned found =
            equalMask(loadUnaligned(p), byte) | equalMask(loadUnaligned(p + 16), byte) << 16;
        if (found != 0) return p + lowestBit(found);
        p += 32;
    }
    if (end - p >= 16) {
        const unsigned found = equalMask(loadUnaligned(p), byte);
        if (found != 0) return p + lowestBit(found);
        p += 16;
    }
    for (; p != end; ++p) {
        if (*p == byte) return p;
    }
    return nullptr;
}

inline const char* findLineFeed(const char* p, const char* const end) {
    return findByte(p, end, '\n');
}

}  // namespace sse2Scan
