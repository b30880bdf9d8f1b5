// vertexFields: the usual vertex line, "v " and three coordinates one
// space apart, read from one classification of its first 48 bytes, in SSE2
// registers: where the fields end and where their points are, then each
// field's digits in one register with the point taken out, all three
// fields checked at once and valued side by side.
//
// Refuses (a null stop) every other line, which the caller then reads
// another way: a field that does not end at a space (the third: at any byte
// below '!' or above 127) within the 48 bytes, a number of more than seven
// integer digits or more than fifteen bytes, one without a digit, a byte in
// it that is no digit, no first point and no leading minus.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace sse2Detail {

// The bits of the bytes set in three compare results, 48 in all.
inline std::uint64_t marksOfThree(__m128i first, __m128i second, __m128i third) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(first))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(second))} << 16 |
           std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(third))} << 32;
}

// n bytes of ones, then zeros, for any n from 0 to 48: a field's number
// may run to the 48th byte of its line before it is found too long.
alignas(64) constexpr unsigned char manyOnes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i leadingOnes(std::uint32_t n) {
    return loadUnaligned(reinterpret_cast<const char*>(manyOnes) + 48 -
                         static_cast<std::ptrdiff_t>(n));
}

// One coordinate's field, from `start` up to `end`, the first control
// byte after it: its digit values as one run of sixteen, the integer
// digits in place and the fraction's moved down over the point, zeros after
// them; bytes of the number that are no digit stay above 9. Up to its end a
// field holds no control byte, so its first stop (`stops` marks the
// control bytes and the points) is its point or its end, and a later point
// is a byte of the fraction that is no digit.
struct fieldRun {
    __m128i run;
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
    const __m128i number = _mm_and_si128(
        _mm_sub_epi8(loadUnaligned(line + digitsAt), _mm_set1_epi8('0')), leadingOnes(field.bytes));
    const __m128i integerPart = leadingOnes(field.integerDigits);
    field.run = _mm_or_si128(_mm_and_si128(number, integerPart),
                             _mm_andnot_si128(integerPart, _mm_srli_si128(number, 1)));
    return field;
}

// A run of sixteen digits as four groups of four, in 32-bit lanes, the
// first group first. Pairs of digits without widening them: each 16-bit
// lane, first digit a and second b, times 0x0A01 is (10a + b) << 8 plus
// a, as 10 * 0x10000 * b drops out, and 10a + b is its high byte.
inline __m128i foursOfRun(__m128i run) {
    const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(run, _mm_set1_epi16(0x0A01)), 8);
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
}

// Two runs' groups of four as the values of their eight-digit halves:
// the first run's high and low half, then the second's, in 32-bit lanes.
inline __m128i eightsOfTwo(__m128i firstFours, __m128i secondFours) {
    return _mm_madd_epi16(_mm_packs_epi32(firstFours, secondFours), _mm_set1_epi32(0x00012710));
}

template <int at>
inline std::uint32_t lane(__m128i lanes) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(lanes, at)));
}

}  // namespace sse2Detail

namespace sse2Scan {

// As portableScan::readVertexFields: the usual vertex line at `line`,
// which starts with "v ", its three numbers as readShortDecimal gives them
// (the same significand and fraction digits, high the first eight of the
// sixteen digits and low the last eight), or a null stop.
// REQUIRES: vertexFieldsReach bytes from `line` are readable.
inline vertexFields readVertexFields(const char* const line) {
    using namespace sse2Detail;
    static_assert(vertexFieldsClassified == 48 && vertexFieldsReach >= 47 + shortFieldBytes);
    vertexFields result{};
    const __m128i first = loadUnaligned(line);
    const __m128i second = loadUnaligned(line + 16);
    const __m128i third = loadUnaligned(line + 32);
    // Control bytes by one signed compare: bytes above 127 are below '!'
    // too, and end a number as any byte that is no digit does.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i point = _mm_set1_epi8('.');
    const __m128i firstOrdinary = _mm_cmpgt_epi8(first, space);
    const __m128i secondOrdinary = _mm_cmpgt_epi8(second, space);
    const __m128i thirdOrdinary = _mm_cmpgt_epi8(third, space);
    // Past "v ", whose space ends no field, and within the 48 bytes.
    const std::uint64_t controls =
        ~marksOfThree(firstOrdinary, secondOrdinary, thirdOrdinary) & 0xFFFFFFFFFFFCu;
    // The control bytes and the points.
    const std::uint64_t stops =
        ~marksOfThree(_mm_andnot_si128(_mm_cmpeq_epi8(first, point), firstOrdinary),
                      _mm_andnot_si128(_mm_cmpeq_epi8(second, point), secondOrdinary),
                      _mm_andnot_si128(_mm_cmpeq_epi8(third, point), thirdOrdinary));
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
    // Every limit at once: up to seven integer digits and fifteen bytes of
    // number (a value below 16 for each, as for the OR of them all); a
    // digit, where the integer digits and the bytes add up to two or more;
    // and every byte of the three numbers a digit.
    const unsigned limits =
        (x.integerDigits | y.integerDigits | z.integerDigits) << 1 | x.bytes | y.bytes | z.bytes;
    const int digit = static_cast<int>(x.integerDigits + x.bytes - 2) |
                      static_cast<int>(y.integerDigits + y.bytes - 2) |
                      static_cast<int>(z.integerDigits + z.bytes - 2);
    const __m128i most = _mm_max_epu8(_mm_max_epu8(x.run, y.run), z.run);
    const int digits =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(most, _mm_set1_epi8(9)), most));
    if (limits >= unsigned{shortFieldBytes} || digit < 0 || digits != 0xFFFF) return result;
    const __m128i zFours = foursOfRun(z.run);
    const __m128i xy = eightsOfTwo(foursOfRun(x.run), foursOfRun(y.run));
    const __m128i zz = eightsOfTwo(zFours, zFours);
    result.x = {lane<0>(xy), lane<1>(xy), 16 - x.integerDigits, x.negative};
    result.y = {lane<2>(xy), lane<3>(xy), 16 - y.integerDigits, y.negative};
    result.z = {lane<0>(zz), lane<1>(zz), 16 - z.integerDigits, z.negative};
    result.stop = line + zEnd;
    return result;
}

}  // namespace sse2Scan
