// lineFeed: finding the line feed that ends a line.
//
// Lines are cut in place: nothing here copies or looks past `end`.
#pragma once

#include <cstddef>
#include <cstring>

// The first line feed from `p` on, or null when there is none before `end`.
inline const char* findLineFeed(const char* p, const char* end) {
    return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}
