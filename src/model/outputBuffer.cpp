/*
 * Doubles the block from at least 4096 bytes, replacing the old one only after the copy.
 */
#include "outputBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

void growBuffer(outputBuffer& out, std::size_t length) {
    // Size and length together stay within half of SIZE_MAX, so the doubling cannot overflow.
    if (length > SIZE_MAX / 2 - out.size) throw std::bad_alloc();
    std::size_t capacity = out.capacity < 4096 ? 4096 : out.capacity;
    while (capacity - out.size < length) capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    if (out.size != 0) std::memcpy(data.get(), out.data.get(), out.size);
    out.data = std::move(data);
    out.capacity = capacity;
}
