// lineFeed: finding the line feed that ends a line, or any other one
// byte, 32 bytes at a time inline.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "sixteenBytes.h"

namespace neonScan {

// As portableScan::findByte: the first `byte` from `p` on, or null when
// there is none before `end`. Lines are short: 32 bytes at a time inline
// finds the end of most in one step, without a call.
inline const char* findByte(const char* p, const char* const end, char byte) {
    using namespace neonDetail;
    while (end - p >= 32) {
        const std::uint64_t near = nibbleMask(equal(loadUnaligned(p), byte));
        const std::uint64_t far = nibbleMask(equal(loadUnaligned(p + 16), byte));
        if ((near | far) != 0) return p + (near != 0 ? firstSet(near) : 16 + firstSet(far));
        p += 32;
    }
    if (end - p >= 16) {
        const std::uint64_t found = nibbleMask(equal(loadUnaligned(p), byte));
        if (found != 0) return p + firstSet(found);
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

}  // namespace neonScan
