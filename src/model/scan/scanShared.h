// scanShared: what the three sets of byte scans have in common, the
// portable ones (scan/portable/), SSE2's (scan/sse2/) and NEON's
// (scan/neon/): the results they give, how far each reads, and the helpers
// all use. A build puts one of the folders on the include path, and its
// scan.h names it `scan`; the tests and fuzz targets include the portable
// kernels.h and that of the vector family the target has, and hold each
// function to its namesake and to a plain byte loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "../maskWord.h"
#include "../plainDecimal.h"
#include "../whiteSpace.h"

// The usual fields are read from one sixteen-byte load: a coordinate's
// number (after its sign) and a reference's field fit in it, or take the
// general reading.
constexpr std::ptrdiff_t shortFieldBytes = 16;

// The most digits that the usual reference's index and the usual
// coordinate's integer part may have: seven, which one load's value keeps
// below 10^7, so that no index overflows and every integer part leaves room
// for a point and fraction digits in the sixteen bytes.
constexpr unsigned shortDigitsMost = 7;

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

// The number is significand * 10^-fractionDigits, read as sixteen digits:
// "12.5" is 1250000000000000 * 10^-14. Scaled so, every number of this shape
// is valued by the same steps, whatever its length. The significand comes
// in two parts, high * 10^8 + low, each within what a signed 32-bit number
// holds: the portable and NEON readings give the two halves of eight
// digits, while SSE2's may leave a digit of `high` in `low`.
struct shortDecimal {
    std::uint32_t high;       // below 10^8
    std::uint32_t low;        // below 10^9
    unsigned fractionDigits;  // 9 to 16
    const char* stop;         // just past the number; null for another shape
};

// The usual vertex reference of a polygon, "123//123" and the like: up to
// seven digits of the index, and the end of its field.
struct shortIndex {
    std::uint32_t value;  // the index, below 10^7
    const char*
        fieldEnd;  // the white space after the field, or the line's end; null for another field
};

// Where the field at `p` ends, given the first byte below '!' in its
// sixteen bytes (`end` when none, or when that is past the line): the white
// space there or the line's end; null for a field longer than sixteen bytes
// or one with another control character inside.
inline const char* shortFieldEnd(const char* const p, const char* const firstControl,
                                 const char* const end) {
    if (firstControl >= end) return end - p > shortFieldBytes ? nullptr : end;
    return isWhiteSpace(static_cast<unsigned char>(*firstControl)) ? firstControl : nullptr;
}

// How many bytes from a field's start readIndexUnbounded reads.
constexpr std::ptrdiff_t indexUnboundedReach = 32;

struct unboundedIndex {
    std::uint32_t value;   // the index, where `digits` is 1 to 7
    unsigned digits;       // how many of the first eight bytes are digits, from the first
    unsigned fieldLength;  // bytes before the first one below '!', indexUnboundedReach when none
};

// maskFields marks this many bytes from `p`, a bit a byte in a mask word: the
// fields of a polygon line are found and measured from its two masks, not
// each loaded in turn.
constexpr std::ptrdiff_t fieldMasksBytes = maskWordBits;

struct fieldMasks {
    maskWord digits;    // bit i: byte i is a decimal digit
    maskWord controls;  // bit i: byte i is below '!', white space or another control
};

// spaceBits and nearSpaceBits mark the spaces among this many bytes.
constexpr std::ptrdiff_t spaceBitsBytes = 48;
constexpr std::ptrdiff_t nearSpaceBitsBytes = 32;

// How many bytes from a line's start readVertexFields may read: the
// first 48 bytes, where the usual vertex line ends, are classified, and
// each coordinate's sixteen bytes are loaded from its first byte (SSE2) or
// its first digit (NEON), which for the third is at most byte 46 when it
// ends within the 48.
constexpr std::ptrdiff_t vertexFieldsClassified = 48;
constexpr std::ptrdiff_t vertexFieldsReach = 64;

// The three coordinates of the usual vertex line, each the float nearest
// to its number.
struct vertexValues {
    float x;
    float y;
    float z;
};

// For the vector families' rounding of those three numbers, each a run of
// sixteen digits (nearestFloats.h):
// 10^-(16 - n), the scale of a run of sixteen digits of which n are the
// integer part: plainDecimal's powers, by integer digits.
alignas(16) constexpr std::array<double, shortDigitsMost + 1> runScales = [] {
    std::array<double, shortDigitsMost + 1> scales{};
    for (std::size_t n = 0; n < scales.size(); ++n) {
        scales[n] = plainDecimalDetail::negativePowersOfTen[16 - n];
    }
    return scales;
}();

// The sign bits of two doubles, by which of them is negative: bit 0 of the
// index for the first, bit 1 for the second.
alignas(16) constexpr std::uint64_t signsOfTwo[4][2] = {
    {0, 0},
    {std::uint64_t{1} << 63, 0},
    {0, std::uint64_t{1} << 63},
    {std::uint64_t{1} << 63, std::uint64_t{1} << 63}};
