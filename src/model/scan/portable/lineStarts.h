// lineStarts: where lines start among 32 bytes, and which of them may
// start a record, in 64-bit words.
//
// Judges a line by its first two bytes only, and in doubt takes it for a
// record: the caller reads those the whole way. Reads exactly the bytes it
// says it does: the caller makes sure they are there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../eightBytes.h"
#include "../scanShared.h"

namespace portableScan {

namespace lineStartsDetail {

using eightBytes::everyByte;
using eightBytes::highBits;

// The high bit of each byte of `word` that is at most ' ', exact in every
// byte: no borrow or carry crosses from one byte into the next.
inline std::uint64_t markAtMostSpace(std::uint64_t word) {
    const std::uint64_t lowBits = everyByte * 0x7F;
    return ~(((word & lowBits) + everyByte * (0x80 - '!')) | word) & highBits;
}

}  // namespace lineStartsDetail

// The marks of the lineStartMarksBytes bytes from `p`, which reads the
// byte after them too.
inline lineStartMarks markLineStarts(const char* const p) {
    using namespace lineStartsDetail;
    lineStartMarks marks{0, 0};
    for (int word = 0; word < lineStartMarksBytes / 8; ++word) {
        const std::uint64_t bytes = eightBytes::load(p + 8 * word);
        const std::uint64_t next = eightBytes::load(p + 8 * word + 1);
        const unsigned feeds = eightBytes::byteBits(bytes, '\n');
        // "f" is "v" but for one bit, which no other byte shares with it.
        const unsigned keyword = eightBytes::byteBits(bytes | everyByte * 0x10, 'v');
        const unsigned mayBe = (eightBytes::markBits(markAtMostSpace(bytes)) & ~feeds) |
                               (keyword & eightBytes::markBits(markAtMostSpace(next)));
        marks.feeds |= std::uint32_t{feeds} << (8 * word);
        marks.mayBeRecord |= std::uint32_t{mayBe} << (8 * word);
    }
    return marks;
}

}  // namespace portableScan
