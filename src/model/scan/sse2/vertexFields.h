// vertexFields: the usual vertex line, "v " and three coordinates one
// space apart, read whole in SSE2 registers: where the fields end, from the
// spaces of its first 32 bytes and the third field's own sixteen, then each
// field's digits in one register with its point taken out, all three fields
// checked at once, valued side by side and rounded to floats
// (nearestFloats.h). The same on 32-bit and 64-bit x86: the fields' ends
// take 32-bit masks alone.
//
// Refuses (null) every other line, which the caller then reads another way:
// a first or second field that does not end at one of the first two spaces
// after "v " within the 32 bytes, a third that does not end at a byte below
// '!' or above 127 within its sixteen, a number of more than seven integer
// digits or more than fifteen bytes (a minus counted as one of each), one
// without a digit, a byte in it that is no digit, no first point and no
// leading minus; and a line whose numbers plainDecimal's test leaves to the
// exact reading.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "nearestFloats.h"
#include "sixteenBytes.h"
#include "spaces.h"

namespace sse2Detail {

// n bytes of ones, then zeros, for any n from 0 to 48: a field's number
// may run to the 32nd byte of its line before it is found too long.
alignas(64) constexpr unsigned char manyOnes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The first n bytes set, given -n: the count comes as a difference, so the
// table is indexed without a subtraction of its own.
inline __m128i leadingOnes(std::ptrdiff_t minusN) {
    return loadUnaligned(reinterpret_cast<const char*>(manyOnes) + 48 + minusN);
}

// One coordinate's field, from `start` up to `end`, the first control
// byte after it: its digit values as one run of sixteen, the integer
// digits in place and the fraction's moved down over the point, zeros after
// them; bytes of the number that are no digit stay above 9. Its integer
// digits run to its first point, or to its end where the field has none: a
// point past the end is another field's, and a later one is a byte of the
// fraction that is no digit.
//
// The field is loaded from its first byte, sign or not, and a minus is
// then read as a leading zero: the one-digit-longer integer part scales the
// same value, and no load waits for the test of the sign, which is the
// longest wait of the line.
struct fieldRun {
    __m128i run;
    std::size_t integerDigits;  // a minus counted
};

// What the three fields' checks need, gathered field by field, so that no
// field's counts stay live to the end: the OR of each field's integer
// digits doubled and its bytes (a minus counted in both), which is below
// 16 where every field has up to seven and fifteen; the OR of each field's
// integer digits and bytes less two, and less two more for a minus,
// negative where a field has no digit; and a bit for each negative field,
// x's first.
struct fieldChecks {
    std::size_t limits = 0;
    std::ptrdiff_t digit = 0;
    unsigned negatives = 0;
};

// The minus cleared, by whether the field has one.
alignas(16) constexpr unsigned char signCleared[2][16] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
     0xFF},
    {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
     0xFF}};

// Positions are address-wide, so that none is widened before it indexes.
inline fieldRun readField(const char* const line, std::size_t start, std::size_t end,
                          unsigned field, fieldChecks& checks) {
    fieldRun result;
    const std::size_t bytes = end - start;
    const __m128i bytesThere = loadUnaligned(line + start);
    const auto points = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(bytesThere, _mm_set1_epi8('.'))));
    // A field of sixteen bytes or more is refused below, whatever this
    // count: a shift within the word is enough.
    result.integerDigits = lowestBit(points | std::uint32_t{1} << (bytes & 31));
    checks.limits |= result.integerDigits << 1 | bytes;
    const std::size_t negative = checks.negatives >> field & 1;
    checks.digit |= static_cast<std::ptrdiff_t>(result.integerDigits + bytes - 2 - 2 * negative);
    const __m128i number = _mm_and_si128(_mm_sub_epi8(bytesThere, _mm_set1_epi8('0')),
                                         leadingOnes(static_cast<std::ptrdiff_t>(start - end)));
    const __m128i integerPart = leadingOnes(-static_cast<std::ptrdiff_t>(result.integerDigits));
    result.run =
        _mm_and_si128(_mm_or_si128(_mm_and_si128(number, integerPart),
                                   _mm_andnot_si128(integerPart, _mm_srli_si128(number, 1))),
                      _mm_load_si128(reinterpret_cast<const __m128i*>(signCleared[negative])));
    return result;
}

// A run of sixteen digits as four groups of four, in 32-bit lanes, the
// first group first. Pairs of digits without widening them: each 16-bit
// lane, first digit a and second b, times 0x0A01 is (10a + b) << 8 plus
// a, as 10 * 0x10000 * b drops out, and 10a + b is its high byte.
//
// The multiplier is read from memory, not written as a constant: GCC 12
// made a product by a constant it knows four shifts and adds, where the
// multiplication is one instruction. Never written, and so fragile: a build
// optimised across translation units at link time, which this project's
// are not, could see that and take it for the constant again.
alignas(16) inline std::uint16_t pairWeights[8] = {0x0A01, 0x0A01, 0x0A01, 0x0A01,
                                                   0x0A01, 0x0A01, 0x0A01, 0x0A01};

inline __m128i foursOfRun(__m128i run) {
    const __m128i pairs = _mm_srli_epi16(
        _mm_mullo_epi16(run, _mm_load_si128(reinterpret_cast<const __m128i*>(pairWeights))), 8);
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
}

// Two runs' groups of four as the values of their eight-digit halves:
// the first run's high and low half, then the second's, in 32-bit lanes.
inline __m128i eightsOfTwo(__m128i firstFours, __m128i secondFours) {
    return _mm_madd_epi16(_mm_packs_epi32(firstFours, secondFours), _mm_set1_epi32(0x00012710));
}

}  // namespace sse2Detail

namespace sse2Scan {

// As portableScan::readVertexFields: the usual vertex line at `line`,
// which starts with "v ", its three numbers each rounded to the nearest
// float into `values`, and where the third ends; or null.
// REQUIRES: vertexFieldsReach bytes from `line` are readable.
template <typename coordinates>
inline const char* readVertexFields(const char* const line, coordinates& values) {
    using namespace sse2Detail;
    static_assert(nearSpaceBitsBytes == 32 && vertexFieldsReach >= 33 + shortFieldBytes);
    // The first two spaces past "v ", whose own space ends no field: where
    // the first and second fields end. A byte of another kind before either
    // is a byte of its field, which the digits' test refuses.
    const std::uint32_t spaces = sse2Scan::nearSpaceBits(line) & ~3u;
    const std::uint32_t afterX = spaces & (spaces - 1);
    if (afterX == 0) return nullptr;
    const std::size_t xEnd = lowestBit(spaces);
    const std::size_t yEnd = lowestBit(afterX);
    // The third ends at any control byte, which is no exponent letter: by
    // one signed compare, bytes above 127 are below '!' too, and end a
    // number as any byte that is no digit does.
    const unsigned zControls = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(
                                   loadUnaligned(line + yEnd + 1), _mm_set1_epi8(' ')))) &
                               0xFFFFu;
    if (zControls == 0) return nullptr;
    const std::size_t zEnd = yEnd + 1 + lowestBit(zControls);
    fieldChecks checks;
    checks.negatives = unsigned{line[2] == '-'} | unsigned{line[xEnd + 1] == '-'} << 1 |
                       unsigned{line[yEnd + 1] == '-'} << 2;
    const fieldRun x = readField(line, 2, xEnd, 0, checks);
    const fieldRun y = readField(line, xEnd + 1, yEnd, 1, checks);
    const fieldRun z = readField(line, yEnd + 1, zEnd, 2, checks);
    // Every limit at once, and every byte of the three numbers a digit.
    const __m128i most = _mm_max_epu8(_mm_max_epu8(x.run, y.run), z.run);
    const int digits =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(most, _mm_set1_epi8(9)), most));
    if (checks.limits >= std::size_t{shortFieldBytes} || checks.digit < 0 || digits != 0xFFFF) {
        return nullptr;
    }
    const __m128i zFours = foursOfRun(z.run);
    const __m128i xy = eightsOfTwo(foursOfRun(x.run), foursOfRun(y.run));
    const __m128i zz = eightsOfTwo(zFours, zFours);
    if (!nearestFloats(xy, zz, x.integerDigits, y.integerDigits, z.integerDigits, checks.negatives,
                       values)) {
        return nullptr;
    }
    return line + zEnd;
}

}  // namespace sse2Scan
