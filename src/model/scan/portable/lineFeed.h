// lineFeed: finding the line feed that ends a line, or any other one byte,
// with the C library's memchr, which is vectorised on nearly every
// processor.
//
// Lines are cut in place: nothing here copies or looks past `end`.
#pragma once

#include <cstddef>
#include <cstring>

namespace portableScan {

// The first `byte` from `p` on, or null when there is none before `end`.
inline const char* findByte(const char* p, const char* end, char byte) {
    return static_cast<const char*>(std::memchr(p, byte, static_cast<std::size_t>(end - p)));
}

inline const char* findLineFeed(const char* p, const char* end) { return findByte(p, end, '\n'); }

}  // namespace portableScan
