// vertexFields: the usual vertex line, "v " and three coordinates one
// space apart, read from one classification of its first 48 bytes, in NEON
// registers: where the fields end and where their points are, then each
// field's digits in one register with its point taken out, all three
// fields checked at once, valued side by side and rounded to floats
// (nearestFloats.h).
//
// Refuses (null) every other line, which the caller then reads another way:
// a field that does not end at a space (the third: at any byte below '!' or
// above 127) within the 48 bytes, a number of more than seven integer digits
// or more than fifteen bytes, one without a digit, a byte in it that is no
// digit, no first point and no leading minus; and a line whose numbers
// plainDecimal's test leaves to the exact reading.
#pragma once

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "nearestFloats.h"
#include "sixteenBytes.h"

namespace neonDetail {

// n bytes of ones, then zeros, for any n from 0 to 48: a field's number
// may run to the 48th byte of its line before it is found too long.
alignas(64) constexpr std::uint8_t manyOnes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline uint8x16_t leadingOnes(std::size_t n) { return vld1q_u8(manyOnes + 48 - n); }

// Control bytes by one signed compare: bytes above 127 are below '!' too.
inline uint8x16_t controlsOrHigh(uint8x16_t bytes) {
    return vcltq_s8(vreinterpretq_s8_u8(bytes), vdupq_n_s8('!'));
}

// One coordinate's field, from `start` up to `end`, as SSE2's fieldRun
// (scan/sse2/vertexFields.h) but loaded from its first digit, the sign
// left out: its digit values as one run of sixteen with the point taken
// out, its integer digits counted up to the first stop (`stops` marks the
// control bytes and the points).
struct fieldRun {
    uint8x16_t run;
    std::size_t integerDigits;  // at most 8: more are not counted
};

// The three fields' checks gathered field by field, as SSE2's fieldChecks,
// the sign left out of the counts: the OR of the integer digits doubled
// and the bytes, below 16 within the limits; the OR of the integer digits
// and bytes less two, negative where a field has no digit; and a bit for
// each negative field, x's first.
struct fieldChecks {
    std::size_t limits = 0;
    std::ptrdiff_t digit = 0;
    unsigned negatives = 0;
};

// Positions are address-wide, so that none is widened before it indexes.
inline fieldRun readField(const char* const line, std::uint64_t stops, std::size_t start,
                          std::size_t end, unsigned field, fieldChecks& checks) {
    fieldRun result;
    const bool negative = line[start] == '-';
    const std::size_t digitsAt = start + negative;
    result.integerDigits = lowestBit((stops >> digitsAt) | std::uint64_t{0x100});
    const std::size_t bytes = end - digitsAt;
    checks.limits |= result.integerDigits << 1 | bytes;
    checks.digit |= static_cast<std::ptrdiff_t>(result.integerDigits + bytes - 2);
    checks.negatives |= unsigned{negative} << field;
    const uint8x16_t number =
        vandq_u8(vsubq_u8(loadUnaligned(line + digitsAt), vdupq_n_u8('0')), leadingOnes(bytes));
    const uint8x16_t integerPart = leadingOnes(result.integerDigits);
    result.run = vbslq_u8(integerPart, number, vextq_u8(number, vdupq_n_u8(0), 1));
    return result;
}

// Two runs valued side by side: the values of the high and the low eight
// digits of each, [xh, xl, yh, yl]. The pairs of each are taken apart, then
// the groups of four of both in one register (each below 10^4, in 16 bits),
// then the eights by widening products.
inline uint32x4_t halvesOfTwo(uint8x16_t x, uint8x16_t y, const uint8x16x4_t& constants) {
    const uint16x8_t hundreds = vreinterpretq_u16_u8(constants.val[2]);
    const uint16x8_t fours =
        vpaddq_u16(vmulq_u16(vpaddlq_u8(vmulq_u8(x, constants.val[1])), hundreds),
                   vmulq_u16(vpaddlq_u8(vmulq_u8(y, constants.val[1])), hundreds));
    const uint16x8_t tenThousands = vreinterpretq_u16_u32(vdupq_n_u32(0x00012710));
    return vpaddq_u32(vmull_u16(vget_low_u16(fours), vget_low_u16(tenThousands)),
                      vmull_high_u16(fours, tenThousands));
}

}  // namespace neonDetail

namespace neonScan {

// As sse2Scan::readVertexFields: the usual vertex line at `line`, which
// starts with "v ", its three numbers each rounded to the nearest float
// into `values`, and where the third ends; or null.
// REQUIRES: vertexFieldsReach bytes from `line` are readable.
template <typename coordinates>
inline const char* readVertexFields(const char* const line, coordinates& values) {
    using namespace neonDetail;
    static_assert(vertexFieldsClassified == 48 && vertexFieldsReach >= 47 + shortFieldBytes);
    const uint8x16_t first = loadUnaligned(line);
    const uint8x16_t second = loadUnaligned(line + 16);
    const uint8x16_t third = loadUnaligned(line + 32);
    const uint8x16_t none = vdupq_n_u8(0);
    const uint8x16_t firstControls = controlsOrHigh(first);
    const uint8x16_t secondControls = controlsOrHigh(second);
    const uint8x16_t thirdControls = controlsOrHigh(third);
    // Past "v ", whose space ends no field.
    const std::uint64_t controls =
        bitsOfFour(firstControls, secondControls, thirdControls, none) & ~std::uint64_t{3};
    // The control bytes and the points.
    const std::uint64_t stops = bitsOfFour(vorrq_u8(firstControls, equal(first, '.')),
                                           vorrq_u8(secondControls, equal(second, '.')),
                                           vorrq_u8(thirdControls, equal(third, '.')), none);
    const std::uint64_t afterX = controls & (controls - 1);
    const std::uint64_t afterY = afterX & (afterX - 1);
    if (afterY == 0) return nullptr;
    const std::size_t xEnd = lowestBit(controls);
    const std::size_t yEnd = lowestBit(afterX);
    const std::size_t zEnd = lowestBit(afterY);
    // The first two end where the next starts, at a space; the third at
    // any control byte, which is no exponent letter.
    if (line[xEnd] != ' ' || line[yEnd] != ' ') return nullptr;
    fieldChecks checks;
    const fieldRun x = readField(line, stops, 2, xEnd, 0, checks);
    const fieldRun y = readField(line, stops, xEnd + 1, yEnd, 1, checks);
    const fieldRun z = readField(line, stops, yEnd + 1, zEnd, 2, checks);
    // Every limit at once, as SSE2's, and every byte of the three numbers
    // a digit.
    const std::uint8_t most = vmaxvq_u8(vmaxq_u8(vmaxq_u8(x.run, y.run), z.run));
    if (checks.limits >= std::size_t{shortFieldBytes} || checks.digit < 0 || most > 9) {
        return nullptr;
    }
    const uint8x16x4_t constants = loadNumberConstants();
    if (!nearestFloats(halvesOfTwo(x.run, y.run, constants), halvesOfSixteen(z.run, constants),
                       x.integerDigits, y.integerDigits, z.integerDigits, checks.negatives,
                       values)) {
        return nullptr;
    }
    return line + zEnd;
}

}  // namespace neonScan
