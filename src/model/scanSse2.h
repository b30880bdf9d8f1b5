// scanSse2: the byte scans of the field reader with SSE2, sixteen bytes at
// a time: every x86 processor of the last twenty years has it, and in a
// 32-bit program the sixteen-byte registers do what the eight-byte words
// of scanPortable.h must do in pairs of 32-bit halves.
//
// Each function gives exactly what its namesake in scanPortable.h gives, on
// every byte of every line (the unit tests and a fuzz target compare them).
// Like those, they read no byte before `begin` or from `end` on.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "lineStarts.h"
#include "shortDecimal.h"
#include "shortIndex.h"
#include "spaces.h"
#include "whiteSpace.h"

namespace sse2Detail {

inline __m128i loadUnaligned(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// n bytes of ones, then zeros: the mask of the first n bytes, n 0 to 16.
alignas(16) constexpr unsigned char prefixOnes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i firstBytes(unsigned n) {
    return loadUnaligned(reinterpret_cast<const char*>(prefixOnes) + 16 - n);
}

// The sixteen bytes from `p`, the bytes past `end` read as zeros; false when
// there is no byte at `p`. Every byte from `begin` to `end` may be read.
// Near the end of a line its last sixteen bytes are taken and shifted down,
// so that the last field of a line is read the same quick way as the others.
inline bool loadSixteen(const char* begin, const char* p, const char* end, __m128i& bytes) {
    const std::ptrdiff_t left = end - p;
    if (left >= 16) {
        bytes = loadUnaligned(p);
        return true;
    }
    if (left <= 0) return false;
    if (end - begin < 16) {
        alignas(16) char copy[16] = {};
        for (std::ptrdiff_t i = 0; i < left; ++i) copy[i] = p[i];
        bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
        return true;
    }
    // A right shift of the whole register by `drop` bytes, which SSE2 has
    // only for counts known when compiling: each half is shifted by bits,
    // and what crosses from the high half to the low one is put back.
    // Shift counts of 64 and more give zeros.
    const __m128i last = loadUnaligned(end - 16);
    const int drop = static_cast<int>(16 - left);  // 1 to 15
    const __m128i high = _mm_srli_si128(last, 8);
    const __m128i shifted = _mm_srl_epi64(last, _mm_cvtsi32_si128(8 * drop));
    const __m128i crossing = drop < 8 ? _mm_sll_epi64(high, _mm_cvtsi32_si128(64 - 8 * drop))
                                      : _mm_srl_epi64(high, _mm_cvtsi32_si128(8 * drop - 64));
    bytes = _mm_or_si128(shifted, crossing);
    return true;
}

// A bit for each byte that is a decimal digit, the first byte in bit 0.
inline unsigned digitMask(__m128i bytes) {
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    return static_cast<unsigned>(_mm_movemask_epi8(digit));
}

inline unsigned equalMask(__m128i bytes, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// The index of the lowest set bit; 16 when none of the sixteen is set.
inline unsigned firstSet(unsigned mask) {
    return static_cast<unsigned>(std::countr_zero(mask | 0x10000u));
}

// The value of sixteen digits as two parts, high * 10^8 + low.
struct eightAndEight {
    std::uint32_t high;
    std::uint32_t low;
};

// A bit for each byte below '!': white space and the other control
// characters.
inline unsigned controlMask(__m128i bytes) {
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes);
    return static_cast<unsigned>(_mm_movemask_epi8(below));
}

// The value of the first eight digit values (0 to 9), the first the most
// significant.
inline std::uint32_t valueOfEight(__m128i values) {
    const __m128i pairs =
        _mm_madd_epi16(_mm_unpacklo_epi8(values, _mm_setzero_si128()), _mm_set1_epi32(0x0001000A));
    const __m128i packedPairs = _mm_packs_epi32(pairs, pairs);
    const __m128i fours = _mm_madd_epi16(packedPairs, _mm_set1_epi32(0x00010064));
    const __m128i packedFours = _mm_packs_epi32(fours, fours);
    const __m128i eight = _mm_madd_epi16(packedFours, _mm_set1_epi32(0x00012710));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(eight));
}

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
    if (integerDigits > 7) return result;
    const unsigned point = (equalMask(bytes, '.') >> integerDigits) & 1u;
    // The number ends at the first mark, or at the first after the point's.
    const unsigned numberEnd = firstSet(point != 0 ? marks & (marks - 1) : marks);
    if (numberEnd >= 16 || numberEnd == point) return result;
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

// As portableScan::readShortIndex: up to seven digits of a vertex index,
// and the end of its field within sixteen bytes.
inline shortIndex readShortIndex(const char* const begin, const char* const p,
                                 const char* const end) {
    using namespace sse2Detail;
    shortIndex result{0, nullptr};
    __m128i bytes;
    if (!loadSixteen(begin, p, end, bytes)) return result;
    const unsigned length = firstSet(~digitMask(bytes) & 0xFFFFu);
    if (length == 0 || length > 7) return result;
    // Zeros past the end are marked; no mark means a field of sixteen bytes
    // or more, which the test below refuses unless the line ends there.
    const unsigned controls = controlMask(bytes);
    const char* const fieldEnd =
        shortFieldEnd(p, controls != 0 ? p + std::countr_zero(controls) : end, end);
    if (fieldEnd == nullptr) return result;
    // The digits moved up to the end of the first eight bytes: zeros before
    // them, as leading zeros of an eight-digit number.
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    result.value =
        valueOfEight(_mm_sll_epi64(values, _mm_cvtsi32_si128(8 * (8 - static_cast<int>(length)))));
    result.fieldEnd = fieldEnd;
    return result;
}

// As portableScan::readRoomyIndex: the field at `p` from the 32 bytes there.
inline roomyIndex readRoomyIndex(const char* const p) {
    using namespace sse2Detail;
    static_assert(roomyIndexReach == 32);
    const __m128i first = loadUnaligned(p);
    const __m128i values = _mm_sub_epi8(first, _mm_set1_epi8('0'));
    roomyIndex result;
    result.digits = static_cast<unsigned>(std::countr_zero(~digitMask(first) | 0x100u));
    result.fieldLength = static_cast<unsigned>(
        std::countr_zero(controlMask(first) | controlMask(loadUnaligned(p + 16)) << 16));
    result.value = valueOfEight(
        _mm_sll_epi64(values, _mm_cvtsi32_si128(8 * static_cast<int>((8 - result.digits) & 7))));
    return result;
}

// As portableScan::findWhiteSpace: the first white-space byte from `p` on,
// or `end`.
inline const char* findWhiteSpace(const char* const begin, const char* p, const char* const end) {
    using namespace sse2Detail;
    for (;;) {
        __m128i bytes;
        if (!loadSixteen(begin, p, end, bytes)) return end;
        const unsigned marks = controlMask(bytes);  // zeros past the end are marked
        if (marks == 0) {
            p += 16;
            continue;
        }
        // A mark is white space or another control character, which is an
        // ordinary byte of a field.
        const char* const candidate = p + firstSet(marks);
        if (candidate >= end) return end;
        if (isWhiteSpace(static_cast<unsigned char>(*candidate))) return candidate;
        p = candidate + 1;
    }
}

// As portableScan::findByte: the first `byte` from `p` on, or null when
// there is none before `end`. Lines are short: 32 bytes at a time inline
// finds the end of most in one step, without a call.
inline const char* findByte(const char* p, const char* const end, char byte) {
    using namespace sse2Detail;
    while (end - p >= 32) {
        const unsigned found =
            equalMask(loadUnaligned(p), byte) | equalMask(loadUnaligned(p + 16), byte) << 16;
        if (found != 0) return p + std::countr_zero(found);
        p += 32;
    }
    if (end - p >= 16) {
        const unsigned found = equalMask(loadUnaligned(p), byte);
        if (found != 0) return p + std::countr_zero(found);
        p += 16;
    }
    for (; p != end; ++p) {
        if (*p == byte) return p;
    }
    return nullptr;
}

inline const char* findLineFeed(const char* p, const char* const end) {
    return findByte(p, end, '\n');
}

// As portableScan::spaceBits: the spaces among the 48 bytes from `p`.
inline std::uint64_t spaceBits(const char* const p) {
    using namespace sse2Detail;
    static_assert(spaceBitsBytes == 48);
    return std::uint64_t{equalMask(loadUnaligned(p), ' ')} |
           std::uint64_t{equalMask(loadUnaligned(p + 16), ' ')} << 16 |
           std::uint64_t{equalMask(loadUnaligned(p + 32), ' ')} << 32;
}

// As portableScan::nearSpaceBits: the spaces among the 32 bytes from `p`.
inline std::uint32_t nearSpaceBits(const char* const p) {
    using namespace sse2Detail;
    static_assert(nearSpaceBitsBytes == 32);
    return equalMask(loadUnaligned(p), ' ') | equalMask(loadUnaligned(p + 16), ' ') << 16;
}

// Runs of lines that are no record are passed over by markLineStarts, not
// found one line feed at a time: 7% off the whole check of a v//vn model,
// 11% off a v/vt/vn one, as no line waits for the end of the one before.
constexpr bool skipsLinesByMarks = true;

// As portableScan::markLineStarts: the line starts among the 32 bytes from
// `p`, sixteen at a time, the byte after each read at once by a second load
// one byte on.
inline lineStartMarks markLineStarts(const char* const p) {
    using namespace sse2Detail;
    static_assert(lineStartMarksBytes == 32);
    const __m128i space = _mm_set1_epi8(' ');
    const auto atMostSpace = [space](__m128i bytes) {
        return _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);
    };
    lineStartMarks marks{0, 0};
    for (int half = 0; half < 2; ++half) {
        const __m128i bytes = loadUnaligned(p + 16 * half);
        const __m128i next = loadUnaligned(p + 16 * half + 1);
        const __m128i feeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        const __m128i keyword =
            _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x10)), _mm_set1_epi8('v'));
        const __m128i mayBe = _mm_or_si128(_mm_andnot_si128(feeds, atMostSpace(bytes)),
                                           _mm_and_si128(keyword, atMostSpace(next)));
        marks.feeds |= static_cast<std::uint32_t>(_mm_movemask_epi8(feeds)) << (16 * half);
        marks.mayBeRecord |= static_cast<std::uint32_t>(_mm_movemask_epi8(mayBe)) << (16 * half);
    }
    return marks;
}

// Asks for the cache line at `p` ahead of its use. A mapped file streams
// in from memory, and the processor's own prefetching stops at every 4 KiB
// page; a hint that never faults, wherever it points.
inline void prefetch(const char* p) { _mm_prefetch(p, _MM_HINT_T0); }

}  // namespace sse2Scan
