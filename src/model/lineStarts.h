// lineStarts: where lines start among a run of bytes, and which of them may
// start a record, so that runs of lines that are none ("vn", "vt", "#")
// are passed over a block at a time, whatever their lengths, without the
// end of each being found before the next is looked at.
//
// Judges a line by its first two bytes only, and in doubt takes it for a
// record: the caller reads those the whole way. Reads exactly the bytes it
// says it does: the caller makes sure they are there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eightBytes.h"

// markLineStarts looks at this many bytes from `p`, and reads one more.
constexpr std::ptrdiff_t lineStartMarksBytes = 32;

struct lineStartMarks {
    std::uint32_t feeds;  // bit i: byte i is a line feed
    // Bit i: a line starting at byte i may be a record. It may not when its
    // first byte is a line feed (the line is empty), or when its first byte
    // is no white space and either it is no "v" or "f" or the byte after it
    // is no white space either: its first field is then no "v" or "f".
    // Every other byte below '!' counts as white space here, which only
    // sends more lines the whole way.
    std::uint32_t mayBeRecord;
};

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
