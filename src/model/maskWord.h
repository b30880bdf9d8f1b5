// maskWord: the word the scans keep their masks of a line's bytes in, a bit
// a byte, and the bit counts taken of masks, here and nowhere else.
//
// A 32-bit x86 program has no instruction that counts the bits of a 64-bit
// word: GCC makes std::countr_zero of one a call into its support library
// (__ctzdi2), and a 64-bit shift, product or division in a hot loop works
// on pairs of registers, of which it has few. So a mask the per-line code
// keeps is a maskWord, as wide as a register of the target, and a count of
// a 64-bit word elsewhere (eightBytes.h) takes it in halves there. Refuses
// nothing; a check of every 32-bit build's objects fails the build's tests
// when one of them calls such a helper (tests/wideHelpers.sh).
#pragma once

#include <bit>
#include <cstdint>

// As wide as an address: 32 bits in a 32-bit program, 64 in a 64-bit one.
using maskWord = std::uintptr_t;

// How many bytes one mask word marks.
constexpr int maskWordBits = 8 * sizeof(maskWord);

// Whether the target's registers hold a 64-bit word in one piece.
constexpr bool wideRegisters = sizeof(void*) >= 8;

// The place of the lowest bit set in `bits`, which is not zero.
inline unsigned lowestBit(std::uint32_t bits) {
    return static_cast<unsigned>(std::countr_zero(bits));
}

// The same for a 64-bit word: one half at a time where registers are
// narrower.
inline unsigned lowestBit(std::uint64_t bits) {
    if (wideRegisters) return static_cast<unsigned>(std::countr_zero(bits));
    const auto low = static_cast<std::uint32_t>(bits);
    return low != 0 ? lowestBit(low) : 32 + lowestBit(static_cast<std::uint32_t>(bits >> 32));
}

// The place of the highest bit set in `bits`, which is not zero.
inline unsigned highestBit(std::uint32_t bits) {
    return 31 - static_cast<unsigned>(std::countl_zero(bits));
}
