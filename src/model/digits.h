// digits: the value of a run of decimal digits, read eight bytes at a time.
//
// Coordinates and vertex indices are runs of a handful of digits; testing
// them byte by byte costs a branch per byte and a misprediction where the run
// ends. Here each step looks at eight bytes at once and finds the end of the
// run without a branch. Bytes outside the line are never read. The value is only
// meaningful up to nineteen digits: beyond that it wraps, and the caller must
// look at the count instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "eightBytes.h"

namespace digitDetail {

using eightBytes::everyByte;

constexpr std::uint64_t powersOfTen[] = {1u,      10u,      100u,      1000u,     10000u,
                                         100000u, 1000000u, 10000000u, 100000000u};

// Marks the bytes that are no digits, given the bytes xor '0' (digits
// become 0..9). Exact for every byte: no carry crosses a byte, as the low
// seven bits plus 0x76 reach the high bit exactly when they exceed 9.
inline std::uint64_t notDigits(std::uint64_t values) {
    using eightBytes::highBits;
    return (((values & ~highBits) + everyByte * 0x76) | values) & highBits;
}

// As notDigits, one step shorter, for scans that use only the marks up to
// the first byte above 127: those are exact, and only bytes after such a
// byte may be marked falsely, by the carry out of it. A point, a space or a
// letter carries nothing, so a number's digits, its point and the byte
// after it are always marked right.
inline std::uint64_t notDigitsUpToHighByte(std::uint64_t values) {
    return ((values + everyByte * 0x76) | values) & eightBytes::highBits;
}

// How many of the bytes, from the first, are digits.
inline unsigned leadingDigits(std::uint64_t values) {
    const std::uint64_t notDigit = notDigits(values);
    if (notDigit == 0) return 8;
    return eightBytes::firstMarked(notDigit);
}

// The two multipliers that put the four pairs of digits in their places.
struct eightWeights {
    std::uint64_t odd;   // the first and third pairs
    std::uint64_t even;  // the second and fourth
};

constexpr eightWeights usualEightWeights = {100 + (std::uint64_t{1000000} << 32),
                                            1 + (std::uint64_t{10000} << 32)};

// The value of eight digit values, the first in the low byte.
inline std::uint64_t valueOfEight(std::uint64_t values,
                                  const eightWeights weights = usualEightWeights) {
    values = values * 10 + (values >> 8);  // pairs of digits
    const std::uint64_t pairs = 0x000000FF000000FFu;
    const std::uint64_t sum =
        (values & pairs) * weights.odd + ((values >> 16) & pairs) * weights.even;
    return (sum >> 32) & 0xFFFFFFFFu;  // the higher bits are carries' litter
}

}  // namespace digitDetail

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// A run of digits without its leading zeros; empty for zero.
inline std::string_view significantDigits(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Moves `p` past the digits that start there, adds them to `value`
// (value * 10^count + digits) and returns how many there were. Every byte
// from `begin` to `end` may be read: near the end of the line the last
// eight bytes are taken, so that the number ending a line takes no slower
// way.
inline std::size_t readDigits(const char* const begin, const char*& p, const char* const end,
                              std::uint64_t& value) {
    using namespace digitDetail;
    const char* const start = p;
    for (;;) {
        std::uint64_t values;
        if (end - p >= 8) {
            values = eightBytes::load(p) ^ (everyByte * '0');
        } else if (end - begin >= 8 && p != end) {
            // The bytes past the end shift in as zeros, which are not digits.
            values = eightBytes::loadTail(end, end - p) ^ (everyByte * '0');
        } else {
            for (; p != end && isDigit(*p); ++p) {
                value = value * 10 + static_cast<unsigned>(*p - '0');
            }
            return static_cast<std::size_t>(p - start);
        }
        const unsigned count = leadingDigits(values);
        if (count == 0) return static_cast<std::size_t>(p - start);
        // Shifted up, the digits read as an eight-digit number with leading
        // zeros in place of the bytes after the run.
        value = value * powersOfTen[count] + valueOfEight(values << (8 * (8 - count)));
        p += count;
        if (count < 8) return static_cast<std::size_t>(p - start);
    }
}
