// exactBytes: bytes at the end of an allocation of exactly their number,
// for the tests of the readers that state how far they read. A std::string
// keeps spare capacity past its bytes, which a read past the stated reach
// would touch unseen; past this allocation, the sanitizers stop it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// The first `size` bytes of `bytes`, which holds at least that many.
inline std::unique_ptr<char[]> exactBytes(std::string_view bytes, std::size_t size) {
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), bytes.data(), size);
    return copy;
}
