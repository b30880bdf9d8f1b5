// lineStarts: where lines start among 32 bytes, and which of them may start
// a record, a byte at a time: the reference that the vector families'
// markLineStarts are held to, by their tests and a fuzz target. No portable
// build passes over lines by these marks (skipsLinesByMarks), so this one
// is written to be plainly right, not fast; it keeps that reading compiled
// there.
//
// Judges a line by its first two bytes only, and in doubt takes it for a
// record: the caller reads those the whole way. Reads exactly the bytes it
// says it does: the caller makes sure they are there.
#pragma once

#include <cstdint>

#include "../scanShared.h"

namespace portableScan {

// The marks of the lineStartMarksBytes bytes from `p`, which reads the
// byte after them too.
// REQUIRES: lineStartMarksBytes + 1 bytes from `p` are readable.
inline lineStartMarks markLineStarts(const char* const p) {
    lineStartMarks marks{0, 0};
    for (int i = 0; i < lineStartMarksBytes; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        const auto next = static_cast<unsigned char>(p[i + 1]);
        const bool keyword = byte == 'v' || byte == 'f';
        const bool mayBe = (byte != '\n' && byte <= ' ') || (keyword && next <= ' ');
        marks.feeds |= std::uint32_t{byte == '\n'} << i;
        marks.mayBeRecord |= std::uint32_t{mayBe} << i;
    }
    return marks;
}

}  // namespace portableScan
