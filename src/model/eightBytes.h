// eightBytes: a line's bytes taken eight at a time, for the scans that run
// over every byte of the file.
//
// A word holds the eight bytes with the first in the low byte, on any
// machine. A scan marks bytes by setting their high bit in a mask; the first
// marked byte is then found without a branch. Nothing here reads outside
// the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "maskWord.h"

namespace eightBytes {

constexpr std::uint64_t everyByte = 0x0101010101010101u;
constexpr std::uint64_t highBits = everyByte * 0x80;

// The eight bytes at `p`.
inline std::uint64_t load(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) swapped = swapped << 8 | (word >> (8 * i) & 0xFF);
        word = swapped;
    }
    return word;
}

// The `count` (1 to 7) bytes before `end`, the rest zero: the last bytes of
// a line, taken as the last eight bytes of it shifted down. The line must
// hold at least eight bytes.
inline std::uint64_t loadTail(const char* end, std::ptrdiff_t count) {
    return load(end - 8) >> (8 * (8 - count));
}

// The index of the first byte whose high bit is set in `marks` (not zero).
inline unsigned firstMarked(std::uint64_t marks) { return lowestBit(marks) / 8; }

// Marks every byte below 0x21 (space and the control characters). Only the
// first mark is exact: a borrow may mark bytes after it.
inline std::uint64_t markBelowExclamation(std::uint64_t word) {
    return (word - everyByte * 0x21) & ~word & highBits;
}

// The high bits of the bytes of `marks` (nothing else set) as eight bits,
// the first byte's in bit 0: each byte's mark is moved to its bit of the top
// byte, and the products of the shifted marks never overlap, so no carry
// mixes them.
inline unsigned markBits(std::uint64_t marks) {
    return static_cast<unsigned>(((marks >> 7) * 0x0102040810204080u) >> 56);
}

// A bit for each byte of `word` that is `byte`, the first byte in bit 0:
// exact for every byte, with no borrow from one byte into the next.
inline unsigned byteBits(std::uint64_t word, unsigned char byte) {
    const std::uint64_t differences = word ^ (everyByte * byte);  // zero where equal
    const std::uint64_t lowBits = everyByte * 0x7F;
    const std::uint64_t nonZero = (((differences & lowBits) + lowBits) | differences) & highBits;
    return markBits(nonZero ^ highBits);
}

}  // namespace eightBytes
