// The NEON byte scans, sixteen bytes at a time, each against the same plain
// byte-by-byte reading as the portable ones (byteScans.h): every byte value
// in every position, every length and start from 0 to 40 bytes, in buffers
// that end where their allocation ends. Built for every AArch64 target,
// also in a build that uses the portable scans.

#include <gtest/gtest.h>

#include <cstdint>

#include "byteScans.h"
#include "byteScansFieldMasks.h"
#include "exactBytes.h"
#include "scan/neon/kernels.h"
#include "vertexFieldsSweeps.h"
#include "vertexLines.h"

namespace {

using namespace byteScans;

// Checks the NEON kernels from their parts up to whole scans. The neonDetail loads, masks and
// digit valuations are compared with expectations worked out here one byte at a time, while the
// neonScan functions are handed to shared sweeps that do the comparing. The tests share no state,
// so they can run in any order. The helper below views a vector as two 64-bit lanes for comparison
// with plain words; the intrinsic takes its lane number only as a constant, hence a branch for
// each lane, and any number but 0 gives the upper one.
std::uint64_t half(uint8x16_t bytes, unsigned which) {
    return which == 0 ? vgetq_lane_u64(vreinterpretq_u64_u8(bytes), 0)
                      : vgetq_lane_u64(vreinterpretq_u64_u8(bytes), 1);
}

TEST(neonScan, LoadSixteenTakesTheBytesFromItsStart) {
    forEveryPlantedByte(
        "v 12.5 -7 1//2 \t\r",
        [](const char* begin, const char* p, const char* end) -> testing::AssertionResult {
            // Starts as sixteen ones, so a load that reports success without filling the vector
            // doesn't pass by chance on zeros.
            uint8x16_t bytes = vdupq_n_u8(1);
            const bool loaded = neonDetail::loadSixteen(begin, p, end, bytes);
            // The result may be false only for an empty range; a single remaining byte must
            // already load.
            if (loaded != (p != end))
                return testing::AssertionFailure() << "loadSixteen says " << loaded;
            // With eight bytes or fewer left the upper half must be zero. The length is tested
            // first, so p + 8 is formed only when it lies inside the buffer: with 12 bytes left,
            // the upper half is compared with the word at the last four.
            if (loaded && (half(bytes, 0) != plainWord(p, end) ||
                           half(bytes, 1) != (end - p > 8 ? plainWord(p + 8, end) : 0))) {
                return testing::AssertionFailure()
                       << "loadSixteen: " << std::hex << half(bytes, 0) << ' ' << half(bytes, 1);
            }
            return testing::AssertionSuccess();
        });
}

// The masks of four bits a byte and of one bit a byte, from every kind of
// byte, each against the byte it stands for.
TEST(neonScan, MasksMarkExactlyTheirBytes) {
    forEveryPlantedByte(
        "0123456789 \t./e",
        [](const char*, const char* p, const char* end) -> testing::AssertionResult {
            // The unaligned load takes sixteen bytes whatever the range holds, so shorter tails
            // are passed over rather than read beyond their end.
            if (end - p < 16) return testing::AssertionSuccess();
            using namespace neonDetail;
            const uint8x16_t bytes = loadUnaligned(p);
            const std::uint64_t notDigitNibbles = nibbleMask(notDigits(bytes));
            const std::uint64_t controlNibbles = nibbleMask(controls(bytes));
            const std::uint64_t points = nibbleMask(equal(bytes, '.'));
            const uint8x16_t none = vdupq_n_u8(0);
            // Each argument owns sixteen bits of the result, the first one the lowest. The empty
            // second argument makes bits 16 to 31 a gap that must stay zero, which shows up masks
            // that land in the wrong quarter.
            const std::uint64_t four =
                bitsOfFour(notDigits(bytes), none, controls(bytes), equal(bytes, '.'));
            // Here the points take the low sixteen bits and the bytes that aren't digits the high
            // sixteen.
            const std::uint32_t two = bitsOfTwo(equal(bytes, '.'), notDigits(bytes));
            for (unsigned i = 0; i < 16; ++i) {
                const auto c = static_cast<unsigned char>(p[i]);
                // Three answers packed into one number: bit 0 for not a digit, bit 1 for below
                // '!', bit 2 for a point. A '7' gives 0, a space 3 and a '.' 5.
                const std::uint64_t expected = std::uint64_t{!plainIsDigit(c)} |
                                               std::uint64_t{c < '!'} << 1 |
                                               std::uint64_t{c == '.'} << 2;
                // Dividing a group of four bits by 0xF gives 1 only if all four are set, so a
                // half-filled group doesn't count as a mark.
                const std::uint64_t nibbles = (notDigitNibbles >> (4 * i) & 0xF) / 0xF |
                                              (controlNibbles >> (4 * i) & 0xF) / 0xF << 1 |
                                              (points >> (4 * i) & 0xF) / 0xF << 2;
                const std::uint64_t ones =
                    (four >> i & 1) | (four >> (32 + i) & 1) << 1 | (four >> (48 + i) & 1) << 2;
                // bitsOfTwo was given no controls, so its answer is compared with bits 0 and 2
                // alone, the mask 5.
                const std::uint64_t pair = (two >> (16 + i) & 1) | (two >> i & 1) << 2;
                if (nibbles != expected || ones != expected || (four >> (16 + i) & 1) != 0 ||
                    pair != (expected & 5)) {
                    return testing::AssertionFailure()
                           << "nibbleMask, bitsOfFour or bitsOfTwo of notDigits, controls or "
                              "equal: byte "
                           << i;
                }
            }
            return testing::AssertionSuccess();
        });
}

// Each digit in each place over a background of each digit, valued as
// sixteen digits, as the first eight, and as the first few moved up.
TEST(neonScan, DigitValuesAreValuedInEveryPlace) {
    const uint8x16x4_t constants = neonDetail::loadNumberConstants();
    for (unsigned background = 0; background < 10; ++background) {
        for (unsigned at = 0; at < 16; ++at) {
            for (unsigned digit = 0; digit < 10; ++digit) {
                alignas(16) std::uint8_t values[16];
                std::uint64_t expected[2] = {0, 0};
                for (unsigned i = 0; i < 16; ++i) {
                    values[i] = static_cast<std::uint8_t>(i == at ? digit : background);
                    // The first byte is the most significant digit of its half. A 7 in byte 3 over
                    // zeros gives 70000 for the first half and 0 for the second; in byte 9 it
                    // gives 0 and 7000000.
                    expected[i / 8] = expected[i / 8] * 10 + values[i];
                }
                const uint8x16_t vector = vld1q_u8(values);
                const neonDetail::eightAndEight sixteen =
                    neonDetail::valueOfSixteen(vector, constants);
                ASSERT_EQ(sixteen.high, expected[0]) << "valueOfSixteen";
                ASSERT_EQ(sixteen.low, expected[1]) << "valueOfSixteen";
                ASSERT_EQ(neonDetail::valueOfEight(vget_low_u8(vector), constants), expected[0])
                    << "valueOfEight";
                std::uint32_t leading = 0;
                // The expected value is checked before the next digit joins it, so length 0 must
                // give 0 and length 8 the whole first half. The full vector is passed each time,
                // so digits from place length on must not count.
                for (unsigned length = 0; length <= 8; ++length) {
                    ASSERT_EQ(neonDetail::valueOfLeading(vector, length), leading)
                        << "valueOfLeading of " << length;
                    if (length < 8) leading = leading * 10 + values[length];
                }
            }
        }
    }
}

TEST(neonScan, ReadShortDecimalTakesOnlyTheUsualShape) {
    // The empty angle brackets pick the template's default arguments, which makes it one function
    // that can be passed on.
    expectShortDecimalLikeByteLoop("neonScan::readShortDecimal", neonScan::readShortDecimal<>);
}

TEST(neonScan, ReadShortIndexTakesOnlyTheUsualField) {
    expectShortIndexLikeByteLoop("neonScan::readShortIndex", neonScan::readShortIndex);
}

TEST(neonScan, ReadIndexUnboundedFindsTheDigitsAndTheFieldEnd) {
    expectUnboundedIndexLikeByteLoop("neonScan::readIndexUnbounded", neonScan::readIndexUnbounded);
}

TEST(neonScan, MaskFieldsMarksEveryDigitAndEveryByteBelowExclamation) {
    expectFieldMasksLikeReference("neonScan::maskFields", neonScan::maskFields);
}

TEST(neonScan, FindWhiteSpaceStopsAtTheFirstWhiteSpaceByte) {
    expectWhiteSpaceSearchLikeByteLoop("neonScan::findWhiteSpace", neonScan::findWhiteSpace);
}

TEST(neonScan, SpaceBitsMarksEverySpace) {
    // The two functions cover different stretches, so each is passed with its own byte count.
    expectSpaceBitsLikeByteLoop("neonScan::spaceBits", neonScan::spaceBits, spaceBitsBytes);
    expectSpaceBitsLikeByteLoop("neonScan::nearSpaceBits", neonScan::nearSpaceBits,
                                nearSpaceBitsBytes);
}

TEST(neonScan, FindLineFeedStopsAtTheFirstLineFeed) {
    expectLineFeedSearchLikeByteLoop("neonScan::findLineFeed", neonScan::findLineFeed);
    expectFarLineFeedSearchLikeByteLoop("neonScan::findLineFeed", neonScan::findLineFeed);
}

TEST(neonScan, MarkLineStartsTakesEveryLineThatMayBeARecord) {
    expectLineStartMarksLikeReference("neonScan::markLineStarts", neonScan::markLineStarts);
}

TEST(neonScan, ReadVertexFieldsTakesTheUsualLine) {
    expectUsualVertexLinesTaken(neonScan::readVertexFields);
}

TEST(neonScan, ReadVertexFieldsAgreesOnGeneratedLines) {
    expectGeneratedVertexLinesAgree(neonScan::readVertexFields);
}

}  // namespace
