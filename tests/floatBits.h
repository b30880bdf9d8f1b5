// floatBits: a float's bits, so that tests compare readings exactly: -0 is
// not 0, and every rounding counts.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
