// spaces: where the spaces are among the first bytes of a line, all found
// at once, so that the fields between them can be read side by side rather
// than each only once the one before it has ended.
//
// Reads exactly spaceBitsBytes bytes: the caller makes sure they are there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eightBytes.h"

constexpr std::ptrdiff_t spaceBitsBytes = 48;

// A bit for each space among the spaceBitsBytes bytes from `p`, the first
// byte in bit 0.
inline std::uint64_t spaceBits(const char* const p) {
    std::uint64_t bits = 0;
    for (int word = 0; word < spaceBitsBytes / 8; ++word) {
        bits |= std::uint64_t{eightBytes::byteBits(eightBytes::load(p + 8 * word), ' ')}
                << (8 * word);
    }
    return bits;
}
