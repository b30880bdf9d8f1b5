// shortDecimal: the usual coordinate, read from the sixteen bytes where it
// starts without a branch on its digits, in one SSE2 register: the
// digits valued with the point where it stands.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "../scanShared.h"
#include "sixteenBytes.h"

namespace sse2Detail {

// The value of sixteen digits as two parts, high * 10^8 + low.
struct eightAndEight {
    std::uint32_t high;
    std::uint32_t low;
};

// The weights that value the bytes of a number with its point in place,
// without moving the digits after it together with those before: the
// point's byte weighs nothing, and each digit after it ten times what its
// place alone gives, once, at the first of the steps below whose group lies
// wholly after the point; the last eight bytes, which always do, by
// `lowScale`. For a point in byte `at` (0 to 7); 8 to 15 for none. Every
// step's sums stay within the 16-bit lanes they are packed into (at most
// 10890).
struct alignas(64) pointWeights {
    std::int16_t pairs[8];   // the first eight bytes, in pairs
    std::int16_t fours[8];   // pairs of pairs, all sixteen bytes
    std::int16_t eights[8];  // pairs of fours, all sixteen bytes
    std::uint32_t lowScale;  // for the value of the last eight bytes
};

constexpr pointWeights weightsForPoint(unsigned at) {
    pointWeights w{};
    const auto after = [at](unsigned first) { return at < 8 && first > at; };
    for (unsigned j = 0; j < 8; ++j) {
        const int place = j % 2 == 0 ? 10 : 1;
        const bool pairAfter = after(j - j % 2);
        w.pairs[j] = static_cast<std::int16_t>(j == at                  ? 0
                                               : after(j) && !pairAfter ? 10 * place
                                                                        : place);
    }
    for (unsigned m = 0; m < 8; ++m) {
        const int place = m % 2 == 0 ? 100 : 1;
        const bool pairAfter = m < 4 && after(2 * m);
        const bool fourAfter = m < 4 && after(4 * (m / 2));
        w.fours[m] = static_cast<std::int16_t>(pairAfter && !fourAfter ? 10 * place : place);
    }
    for (unsigned q = 0; q < 8; ++q) {
        const int place = q % 2 == 0 ? 10000 : 1;
        const bool fourAfter = q < 2 && after(4 * q);
        w.eights[q] = static_cast<std::int16_t>(fourAfter ? 10 * place : place);
    }
    w.lowScale = at < 8 ? 10 : 1;
    return w;
}

constexpr pointWeights weightsByPoint[16] = {
    weightsForPoint(0),  weightsForPoint(1),  weightsForPoint(2),  weightsForPoint(3),
    weightsForPoint(4),  weightsForPoint(5),  weightsForPoint(6),  weightsForPoint(7),
    weightsForPoint(8),  weightsForPoint(9),  weightsForPoint(10), weightsForPoint(11),
    weightsForPoint(12), weightsForPoint(13), weightsForPoint(14), weightsForPoint(15)};

inline __m128i loadWeights(const std::int16_t* w) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(w));
}

// The value of sixteen bytes of digit values (0 to 9), the first the most
// significant, with one point's byte (any value) in byte `at`, or no point
// for `at` 8 to 15: the digits read as one run of sixteen, those after the
// point moved up to it and a zero after the last. Without a point `high`
// and `low` are the values of the two halves; with one, the digit in the
// ninth byte stays in `low`, and the significand high * 10^8 + low is the
// same.
inline eightAndEight valueAroundPoint(__m128i values, unsigned at) {
    const pointWeights& w = weightsByPoint[at];
    const __m128i zero = _mm_setzero_si128();
    // Pairs of bytes, in 32-bit lanes, then packed to 16 bits.
    const __m128i pairsLow = _mm_madd_epi16(_mm_unpacklo_epi8(values, zero), loadWeights(w.pairs));
    const __m128i pairsHigh =
        _mm_madd_epi16(_mm_unpackhi_epi8(values, zero), _mm_set1_epi32(0x0001000A));
    // Pairs of pairs, then pairs of those: eight bytes a lane.
    const __m128i fours =
        _mm_madd_epi16(_mm_packs_epi32(pairsLow, pairsHigh), loadWeights(w.fours));
    const __m128i packedFours = _mm_packs_epi32(fours, fours);
    const __m128i eights = _mm_madd_epi16(packedFours, loadWeights(w.eights));
    return {static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights)),
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4))) * w.lowScale};
}

}  // namespace sse2Detail

namespace sse2Scan {

// As portableScan::readShortDecimal: the usual coordinate after its sign,
// "123.456789", up to seven digits before the point and fifteen bytes in
// all, valued as sixteen digits scaled by its integer length.
// `endsAtSpace` as there.
template <bool endsAtSpace = false>
inline shortDecimal readShortDecimal(const char* const begin, const char* const p,
                                     const char* const end) {
    using namespace sse2Detail;
    shortDecimal result{0, 0, 0, nullptr};
    __m128i bytes;
    if (!loadSixteen(begin, p, end, bytes)) return result;
    const unsigned marks = ~digitMask(bytes) & 0xFFFFu;  // zeros past the end are marked
    const unsigned integerDigits = firstSet(marks);
    if (integerDigits > shortDigitsMost) return result;
    const unsigned point = (equalMask(bytes, '.') >> integerDigits) & 1u;
    // The number ends at the first mark, or at the first after the point's.
    const unsigned numberEnd = firstSet(point != 0 ? marks & (marks - 1) : marks);
    if (numberEnd >= unsigned{shortFieldBytes} || numberEnd == point) return result;
    if (!endsAtSpace) {
        const unsigned exponents = equalMask(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'e');
        if ((exponents >> numberEnd) & 1u) return result;
    }
    // Only the number's own bytes, valued with the point where it stands.
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i run = _mm_and_si128(values, firstBytes(numberEnd));
    const eightAndEight value = valueAroundPoint(run, integerDigits + 8 * (1 - point));
    result.high = value.high;
    result.low = value.low;
    result.fractionDigits = 16 - integerDigits;
    result.stop = p + numberEnd;
    return result;
}

}  // namespace sse2Scan
