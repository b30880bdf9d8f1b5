// The SSE2 byte scans, sixteen bytes at a time, each against the same plain
// byte-by-byte reading as the portable ones (byteScans.h): every byte value
// in every position, every length and start from 0 to 40 bytes, in buffers
// that end where their allocation ends. Built where the compiler has SSE2,
// also in a build that uses the portable scans.

#include <gtest/gtest.h>

#include <cstdint>

#include "byteScans.h"
#include "byteScansFieldMasks.h"
#include "exactBytes.h"
#include "scan/sse2/kernels.h"
#include "vertexFieldsSweeps.h"
#include "vertexLines.h"

namespace {

using namespace byteScans;

// Checks the SSE2 kernels in two layers. The sse2Detail loads, masks and digit valuations are
// compared with scalar expectations built in the tests themselves; the sse2Scan functions then go
// through the shared sweeps, which take the function to be checked as an argument. No state passes
// between tests. The helper below and its twin store a vector into two 64-bit words, the first
// holding bytes 0 to 7, so that loaded bytes can be compared with plain words.
std::uint64_t lowHalf(__m128i bytes) {
    alignas(16) std::uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), bytes);
    return halves[0];
}

std::uint64_t highHalf(__m128i bytes) {
    // The aligned store faults on an address that isn't a multiple of 16, so the array needs its
    // alignas.
    alignas(16) std::uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), bytes);
    return halves[1];
}

TEST(sse2Scan, LoadSixteenTakesTheBytesFromItsStart) {
    forEveryPlantedByte(
        "v 12.5 -7 1//2 \t\r",
        [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
            // Filled with ones beforehand, so that a load which leaves the vector untouched can't
            // be taken for one that cleared it.
            __m128i bytes = _mm_set1_epi8(1);
            const bool loaded = sse2Detail::loadSixteen(begin, p, end, bytes);
            if (loaded != (p != end))
                return testing::AssertionFailure() << "loadSixteen says " << loaded;
            // The expected bytes start at p, not at begin, so anything in front of p that slips
            // into the vector is a mismatch. The upper half has bytes to hold only when more than
            // eight are left, and must be zero otherwise.
            if (loaded && (lowHalf(bytes) != plainWord(p, end) ||
                           highHalf(bytes) != (end - p > 8 ? plainWord(p + 8, end) : 0))) {
                return testing::AssertionFailure()
                       << "loadSixteen: " << std::hex << lowHalf(bytes) << ' ' << highHalf(bytes);
            }
            return testing::AssertionSuccess();
        });
}

TEST(sse2Scan, MasksMarkExactlyTheirBytes) {
    forEveryPlantedByte(
        "0123456789 \t./e",
        [](const char*, const char* p, const char* end) -> testing::AssertionResult {
            // A full sixteen bytes must remain for the unaligned load, which would otherwise run
            // past the end of the buffer.
            if (end - p < 16) return testing::AssertionSuccess();
            const __m128i bytes = sse2Detail::loadUnaligned(p);
            const unsigned digits = sse2Detail::digitMask(bytes);
            const unsigned controls = sse2Detail::controlMask(bytes);
            const unsigned points = sse2Detail::equalMask(bytes, '.');
            for (unsigned i = 0; i < 16; ++i) {
                // Unsigned, so that bytes from 0x80 up compare as large values and aren't counted
                // as below '!'.
                const auto c = static_cast<unsigned char>(p[i]);
                // Each mask has one bit a byte, with byte i in bit i. A space sets only its
                // control bit, a '.' only its point bit and a '5' only its digit bit.
                if (((digits >> i) & 1) != plainIsDigit(c) || ((controls >> i) & 1) != (c < '!') ||
                    ((points >> i) & 1) != (c == '.')) {
                    return testing::AssertionFailure()
                           << "digitMask, controlMask or equalMask: byte " << i;
                }
            }
            return testing::AssertionSuccess();
        });
}

TEST(sse2Scan, DigitValuesAreValuedInEveryPlace) {
    for (unsigned background = 0; background < 10; ++background) {
        for (unsigned at = 0; at < 16; ++at) {
            for (unsigned digit = 0; digit < 10; ++digit) {
                alignas(16) unsigned char values[16];
                std::uint64_t expected[2] = {0, 0};
                for (unsigned i = 0; i < 16; ++i) {
                    values[i] = static_cast<unsigned char>(i == at ? digit : background);
                    expected[i / 8] = expected[i / 8] * 10 + values[i];
                }
                const __m128i vector = _mm_load_si128(reinterpret_cast<const __m128i*>(values));
                // A place from 8 to 15 says that the first eight bytes hold no point. The two
                // halves must then be valued as plain eight-digit numbers, with the same result
                // for each of these places.
                for (unsigned none = 8; none < 16; ++none) {
                    const sse2Detail::eightAndEight sixteen =
                        sse2Detail::valueAroundPoint(vector, none);
                    ASSERT_EQ(sixteen.high, expected[0]) << "valueAroundPoint, no point";
                    ASSERT_EQ(sixteen.low, expected[1]) << "valueAroundPoint, no point";
                }
                ASSERT_EQ(sse2Detail::valueOfFirstEight(vector), expected[0])
                    << "valueOfFirstEight";
            }
        }
    }
}

// With a point's byte in any of the first eight places, the digits around
// it are valued as one run of fifteen, one place up: the significand the
// point taken out gives.
TEST(sse2Scan, DigitsAroundAPointAreValuedAsOneRun) {
    for (unsigned point = 0; point < 8; ++point) {
        for (unsigned background = 0; background < 10; ++background) {
            for (unsigned at = 0; at < 16; ++at) {
                for (unsigned digit = 0; digit < 10; ++digit) {
                    alignas(16) unsigned char values[16];
                    std::uint64_t expected = 0;
                    for (unsigned i = 0; i < 16; ++i) {
                        values[i] = static_cast<unsigned char>(i == at ? digit : background);
                        if (i == point) {
                            // The value is -2, stored as 254, so it is no digit value and must be
                            // kept out of the sum. When at equals point it also replaces the
                            // planted digit, and that round has only background digits around the
                            // point.
                            values[i] = '.' - '0';  // what the point's byte becomes
                        } else {
                            // Skipping the point closes the gap: the digits before and after it
                            // form one number of fifteen digits.
                            expected = expected * 10 + values[i];
                        }
                    }
                    // Fifteen digits in sixteen places leave the last place as a zero. With the
                    // point in byte 1 and a 5 in byte 0 over zeros, the run is 5 followed by
                    // fourteen zeros, and the expected value 5000000000000000.
                    expected *= 10;
                    const __m128i vector = _mm_load_si128(reinterpret_cast<const __m128i*>(values));
                    const sse2Detail::eightAndEight value =
                        sse2Detail::valueAroundPoint(vector, point);
                    // The halves are joined before comparing, with the high one widened first
                    // because the product can come close to 10 to the 16th. In the example above,
                    // a high half of 50000000 and a low half of 0 give the expected value.
                    ASSERT_EQ(std::uint64_t{value.high} * 100000000u + value.low, expected)
                        << "point in byte " << point << ", digit " << digit << " in byte " << at
                        << " of " << background << 's';
                    // The joined value alone doesn't settle how it is split, so each half has its
                    // own bound. The high half must fit eight digits, while the low half may reach
                    // nine.
                    ASSERT_LT(value.high, 100000000u);
                    ASSERT_LT(value.low, 1000000000u);
                }
            }
        }
    }
}

TEST(sse2Scan, ReadShortDecimalTakesOnlyTheUsualShape) {
    // The default template arguments are chosen by the empty brackets, giving the sweep a single
    // function to call.
    expectShortDecimalLikeByteLoop("sse2Scan::readShortDecimal", sse2Scan::readShortDecimal<>);
}

TEST(sse2Scan, ReadShortIndexTakesOnlyTheUsualField) {
    expectShortIndexLikeByteLoop("sse2Scan::readShortIndex", sse2Scan::readShortIndex);
}

TEST(sse2Scan, ReadIndexUnboundedFindsTheDigitsAndTheFieldEnd) {
    expectUnboundedIndexLikeByteLoop("sse2Scan::readIndexUnbounded", sse2Scan::readIndexUnbounded);
}

TEST(sse2Scan, MaskFieldsMarksEveryDigitAndEveryByteBelowExclamation) {
    expectFieldMasksLikeReference("sse2Scan::maskFields", sse2Scan::maskFields);
}

TEST(sse2Scan, FindWhiteSpaceStopsAtTheFirstWhiteSpaceByte) {
    expectWhiteSpaceSearchLikeByteLoop("sse2Scan::findWhiteSpace", sse2Scan::findWhiteSpace);
}

TEST(sse2Scan, SpaceBitsMarksEverySpace) {
    // Each function is checked over its own width, so the byte count has to be changed together
    // with the function it belongs to.
    expectSpaceBitsLikeByteLoop("sse2Scan::spaceBits", sse2Scan::spaceBits, spaceBitsBytes);
    expectSpaceBitsLikeByteLoop("sse2Scan::nearSpaceBits", sse2Scan::nearSpaceBits,
                                nearSpaceBitsBytes);
}

TEST(sse2Scan, FindLineFeedStopsAtTheFirstLineFeed) {
    expectLineFeedSearchLikeByteLoop("sse2Scan::findLineFeed", sse2Scan::findLineFeed);
    expectFarLineFeedSearchLikeByteLoop("sse2Scan::findLineFeed", sse2Scan::findLineFeed);
}

TEST(sse2Scan, MarkLineStartsTakesEveryLineThatMayBeARecord) {
    expectLineStartMarksLikeReference("sse2Scan::markLineStarts", sse2Scan::markLineStarts);
}

TEST(sse2Scan, ReadVertexFieldsTakesTheUsualLine) {
    expectUsualVertexLinesTaken(sse2Scan::readVertexFields);
}

TEST(sse2Scan, ReadVertexFieldsAgreesOnGeneratedLines) {
    expectGeneratedVertexLinesAgree(sse2Scan::readVertexFields);
}

}  // namespace
