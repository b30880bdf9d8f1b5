// outputBuffer: the report text of a run, gathered in one block of memory
// that grows, whole lines at a time.
//
// A line is written straight into the block: room for it is made first, then
// its bytes are put in place and the size moved past them. Running out of
// memory (std::bad_alloc from makeRoom) therefore leaves no half line.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

struct outputBuffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// Makes room for at least `length` bytes after the text, keeping the text.
// Throws std::bad_alloc, with the buffer as it was, when there is none.
void growBuffer(outputBuffer& out, std::size_t length);

// Where the next `length` bytes go; the caller then moves `size` past what
// it has put there.
inline char* makeRoom(outputBuffer& out, std::size_t length) {
    if (out.capacity - out.size < length) growBuffer(out, length);
    return out.data.get() + out.size;
}

inline std::string_view textOf(const outputBuffer& out) {
    return std::string_view(out.data.get(), out.size);
}
