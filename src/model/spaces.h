// spaces: where the spaces are among the first bytes of a line, all found
// at once, so that the fields between them can be read side by side rather
// than each only once the one before it has ended.
//
// Reads exactly the bytes it marks: the caller makes sure they are there.
#pragma once

#include <bit>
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

constexpr std::ptrdiff_t nearSpaceBitsBytes = 32;

// The same for the first nearSpaceBitsBytes bytes, in a 32-bit word.
inline std::uint32_t nearSpaceBits(const char* const p) {
    std::uint32_t bits = 0;
    for (int word = 0; word < nearSpaceBitsBytes / 8; ++word) {
        bits |= std::uint32_t{eightBytes::byteBits(eightBytes::load(p + 8 * word), ' ')}
                << (8 * word);
    }
    return bits;
}

// The place of the lowest bit set in `bits`, which is not zero. A 32-bit
// program has no instruction for 64 bits and would call a library function
// for it: there it takes one half at a time.
inline unsigned lowestBit(std::uint64_t bits) {
    if (sizeof(void*) >= 8) return static_cast<unsigned>(std::countr_zero(bits));
    const auto low = static_cast<std::uint32_t>(bits);
    return low != 0 ? static_cast<unsigned>(std::countr_zero(low))
                    : 32 + static_cast<unsigned>(
                               std::countr_zero(static_cast<std::uint32_t>(bits >> 32)));
}
