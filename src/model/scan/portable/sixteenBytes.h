// sixteenBytes: sixteen bytes of a line in two 64-bit words, for the
// scans that read a field from where it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../../eightBytes.h"

namespace portableScan {

// Sixteen bytes of a line as two words: the first eight in `low`.
struct sixteenBytes {
    std::uint64_t low;
    std::uint64_t high;
};

// The sixteen bytes from `p`, the bytes past `end` read as zeros; false
// when there is no byte at `p`. `begin` is the start of the line; every byte
// from it to `end` may be read. Near the end of a line its last sixteen
// bytes are taken and shifted, so that the last field of a line is read the
// same quick way as the others.
inline bool loadSixteen(const char* begin, const char* p, const char* end, sixteenBytes& bytes) {
    const std::ptrdiff_t left = end - p;
    if (left >= 16) {
        bytes.low = eightBytes::load(p);
        bytes.high = eightBytes::load(p + 8);
        return true;
    }
    if (left <= 0) return false;
    if (end - begin < 16) {
        char copy[16] = {};
        std::memcpy(copy, p, static_cast<std::size_t>(left));
        bytes.low = eightBytes::load(copy);
        bytes.high = eightBytes::load(copy + 8);
        return true;
    }
    // The line's last sixteen bytes, moved down by the bytes before `p`.
    const unsigned drop = static_cast<unsigned>(16 - left);  // 1 to 15
    const std::uint64_t low = eightBytes::load(end - 16);
    const std::uint64_t high = eightBytes::load(end - 8);
    if (drop < 8) {
        bytes.low = (low >> (8 * drop)) | ((high << 1) << (63 - 8 * drop));
        bytes.high = high >> (8 * drop);
    } else {
        bytes.low = high >> (8 * (drop - 8));
        bytes.high = 0;
    }
    return true;
}

}  // namespace portableScan
