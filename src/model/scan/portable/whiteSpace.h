// whiteSpace: the search for the first white-space byte of a field, eight
// bytes at a time.
#pragma once

#include <cstdint>

#include "../../eightBytes.h"
#include "../../whiteSpace.h"

namespace portableScan {

// The first white-space byte from `p` on, or `end`. Every byte from `begin`
// to `end` may be read. Eight bytes at a time: the rest of a reference field
// ("//123456") is skipped without a branch per byte.
// Inline: it runs for every reference of every polygon.
inline const char* findWhiteSpace(const char* const begin, const char* p, const char* const end) {
    for (;;) {
        std::uint64_t word;
        if (end - p >= 8) {
            word = eightBytes::load(p);
        } else if (end - begin >= 8 && p != end) {
            word = eightBytes::loadTail(end, end - p);  // zeros past the end
        } else {
            while (p != end && !isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
            return p;
        }
        const std::uint64_t marks = eightBytes::markBelowExclamation(word);
        if (marks == 0) {
            p += 8;
            continue;
        }
        // A mark is white space or another control character, which is an
        // ordinary byte of a field.
        const char* const candidate = p + eightBytes::firstMarked(marks);
        if (candidate >= end) return end;
        if (isWhiteSpace(static_cast<unsigned char>(*candidate))) return candidate;
        p = candidate + 1;
    }
}

}  // namespace portableScan
