// vertexFields: the usual vertex line, "v " and three coordinates one
// space apart, read from one classification of its first 48 bytes, in NEON
// registers: where the fields end and where their points are, then each
// field's digits in one register with the point taken out, all three
// fields checked at once and valued one after another.
//
// Refuses (a null stop) every other line, which the caller then reads
// another way: a field that does not end at a space (the third: at any byte
// below '!' or above 127) within the 48 bytes, a number of more than seven
// integer digits or more than fifteen bytes, one without a digit, a byte in
// it that is no digit, no first point and no leading minus.
#pragma once

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace neonDetail {

// n bytes of ones, then zeros, for any n from 0 to 48: a field's number
// may run to the 48th byte of its line before it is found too long.
alignas(64) constexpr std::uint8_t manyOnes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline uint8x16_t leadingOnes(std::uint32_t n) { return vld1q_u8(manyOnes + 48 - n); }

// Control bytes by one signed compare: bytes above 127 are below '!' too.
inline uint8x16_t controlsOrHigh(uint8x16_t bytes) {
    return vcltq_s8(vreinterpretq_s8_u8(bytes), vdupq_n_s8('!'));
}

// One coordinate's field, as SSE2's fieldRun (scan/sse2/vertexFields.h).
struct fieldRun {
    uint8x16_t run;
    unsigned integerDigits;  // at most 8: more are not counted
    unsigned bytes;          // the number's, sign left out
    bool negative;
};

inline fieldRun readField(const char* const line, std::uint64_t stops, unsigned start,
                          unsigned end) {
    fieldRun field;
    field.negative = line[start] == '-';
    const unsigned digitsAt = start + field.negative;
    field.integerDigits = static_cast<unsigned>(
        std::countr_zero(static_cast<std::uint32_t>(stops >> digitsAt) | 0x100u));
    field.bytes = end - digitsAt;
    const uint8x16_t number = vandq_u8(vsubq_u8(loadUnaligned(line + digitsAt), vdupq_n_u8('0')),
                                       leadingOnes(field.bytes));
    const uint8x16_t integerPart = leadingOnes(field.integerDigits);
    field.run = vorrq_u8(vandq_u8(number, integerPart),
                         vbicq_u8(vextq_u8(number, vdupq_n_u8(0), 1), integerPart));
    return field;
}

}  // namespace neonDetail

namespace neonScan {

// As sse2Scan::readVertexFields: the usual vertex line at `line`, which
// starts with "v ", its three numbers as readShortDecimal gives them (high
// the first eight of the sixteen digits and low the last eight), or a null
// stop.
// REQUIRES: vertexFieldsReach bytes from `line` are readable.
inline vertexFields readVertexFields(const char* const line) {
    using namespace neonDetail;
    static_assert(vertexFieldsClassified == 48 && vertexFieldsReach >= 47 + shortFieldBytes);
    vertexFields result{};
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
    if (afterY == 0) return result;
    const unsigned xEnd = lowestBit(controls);
    const unsigned yEnd = lowestBit(afterX);
    const unsigned zEnd = lowestBit(afterY);
    // The first two end where the next starts, at a space; the third at
    // any control byte, which is no exponent letter.
    if (line[xEnd] != ' ' || line[yEnd] != ' ') return result;
    const fieldRun x = readField(line, stops, 2, xEnd);
    const fieldRun y = readField(line, stops, xEnd + 1, yEnd);
    const fieldRun z = readField(line, stops, yEnd + 1, zEnd);
    // Every limit at once, as SSE2's, and every byte of the three numbers
    // a digit.
    const unsigned limits =
        (x.integerDigits | y.integerDigits | z.integerDigits) << 1 | x.bytes | y.bytes | z.bytes;
    const int digit = static_cast<int>(x.integerDigits + x.bytes - 2) |
                      static_cast<int>(y.integerDigits + y.bytes - 2) |
                      static_cast<int>(z.integerDigits + z.bytes - 2);
    const std::uint8_t most = vmaxvq_u8(vmaxq_u8(vmaxq_u8(x.run, y.run), z.run));
    if (limits >= unsigned{shortFieldBytes} || digit < 0 || most > 9) return result;
    const uint8x16x4_t constants = loadNumberConstants();
    const eightAndEight xValue = valueOfSixteen(x.run, constants);
    const eightAndEight yValue = valueOfSixteen(y.run, constants);
    const eightAndEight zValue = valueOfSixteen(z.run, constants);
    result.x = {xValue.high, xValue.low, 16 - x.integerDigits, x.negative};
    result.y = {yValue.high, yValue.low, 16 - y.integerDigits, y.negative};
    result.z = {zValue.high, zValue.low, 16 - z.integerDigits, z.negative};
    result.stop = line + zEnd;
    return result;
}

}  // namespace neonScan
