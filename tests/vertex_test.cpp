// The fast reading of a whole vertex line, its three coordinates read side
// by side, against the general reading of one coordinate after the other.

#include "vertex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "exactBytes.h"
#include "face.h"
#include "floatBits.h"
#include "vertexLines.h"

namespace {

struct vertexLine {
    const char* text;
    bool usual;  // the quick reading must take it
};

const vertexLine vertexLines[] = {
    {"v 915.546651 -348.020754 893.121986\n", true},
    {"v -7.871567 250.280281 175.424396\r\n", true},
    {"v 1 2 3\n", true},
    {"v 0 0 0", false},  // the bytes after it may carry on its last number
    {"v 1234567.1234567 -1234567.1234567 1234567.1234567\n", true},
    {"v 1234567.1234567 123456.123456 1\n", true},   // the third space in byte 31
    {"v 1234567.1234567 -123456.123456 1\n", true},  // and in byte 32, past the first word
    // The third space in byte 47, the last searched: the third number's
    // sign and sixteen bytes end at the reach's last byte.
    {"v 1234567.12345678901234 1234567.12345678901234 -1\n", false},
    {"v -0.000000000001 1. .5\n", true},
    {"v 1 2 3 4\n", true},
    {"v 1 2 3.5e3\n", false},
    {"v 1.5e3 2 3\n", false},
    {"v 1 2.5E3 3\n", false},
    {"v 1e 2 3\n", false},
    {"v 1  2 3\n", false},
    {"v 1 2  3\n", false},
    {"v 1\t2 3\n", false},
    {"v 1.5-2.5 3\n", false},
    {"v 1 2\n", false},
    {"v 1 2 \n", false},
    {"v 1 x 3\n", false},
    {"v 12345678 2 3\n", false},
    {"v 1 2 12345678\n", false},
    {"v 1.23456789012345678 2 3\n", false},
    {"v --1 2 3\n", false},
    {"v +1 2 3\n", false},
    {"v 1 2 3", false},
    {"v                                                          1 2 3\n", false},
    // Fields ending at the ends of the registers: x at byte 15 and 16, y
    // at 31 and 32, z at 47 and, past the 48 bytes classified at once, 48.
    {"v 123456.123456 1 2\n", true},
    {"v -123456.123456 -123456.123456 -123456.123456\n", true},
    {"v -123456.123456 1234567.1234567 -123456.123456\n", true},
    {"v -123456.123456 1234567.1234567 1234567.1234567\n", true},
    {"v 1 2 3.000000000000\n", true},
    // Points at the ends, seven integer digits, fifteen bytes of number.
    {"v 1. -2. 3.\n", true},
    {"v .5 -.5 .0\n", true},
    {"v 1234567 -1234567 1234567.\n", true},
    {"v .12345678901234 -.12345678901234 1.2345678901234\n", true},
    {"v .123456789012345 1 2\n", false},
    {"v . 1 2\n", false},
    {"v -. 1 2\n", false},
    {"v 1 2 .\n", false},
    {"v - 1 2\n", false},
    {"v 1 2 -\n", false},
    {"v 1 2 3..\n", true},
    {"v 1.2.3 2 3\n", false},
    {"v 1 2 3.4.5\n", true},
    {"v -0 -0.0 -.0\n", true},
    {"v 0 0.000000 -0.000000\n", true},
    // Exponents, words and signs of other shapes.
    {"v 1e5 2 3\n", false},
    {"v 1 2 3E5\n", false},
    {"v 1 2 3.5e\n", false},
    {"v 3.4028235e38 -3.4028235e38 0\n", false},
    {"v 1e39 0 0\n", false},
    {"v 1e-45 7e-46 -1e-50\n", false},
    {"v 340282356779733661637539395458142568447 0 0\n", false},
    {"v 0.000000000000000000000000000000000000000000001 0 0\n", false},
    {"v inf 0 0\n", false},
    {"v 1 nan 0\n", false},
    {"v 1 -2-3 4\n", false},
    {"v 1 2 3-4\n", true},
    {"v 1 2 3x\n", true},
    {"v 1 2 3,5\n", true},
    // Control bytes other than a space between and after the numbers.
    {"v 1\v2 3\n", false},
    {"v 1 2\f3\n", false},
    {"v 1\r2 3\n", false},
    {"v 1 2\n3\n", false},
    {"v 1 2 3\r\n", true},
    {"v 1 2 3\t\n", true},
    {"v 1 2 3\v", true},
    {"v 1\x80 2 3\n", false},
    {"v 1 2 3\x80\n", true},
    {"v 1 2 3\xff\n", true},
    {"v 1 2 3   \n", true},
    {"v 1   2 3\n", false},
    {"v   1 2 3\n", false},
    // Halfway between two floats: the nearest even one, which the double
    // detour may not see; and numbers near them.
    {"v 8388608.5 8388609.5 9999999.5\n", false},
    {"v 4194304.25 4194304.75 -1048576.0625\n", false},
    {"v 1048576.06249 -4194304.2500001 9999999.4\n", true},
    {"v 16777215 -16777215.5 1048576.06249\n", false},
    {"v 0.1 0.2 0.3\n", true},
};

using vertexReading = const char* (*)(const char*, vertex&);

// The two fast readings: the coordinates side by side, and the family's
// reading of the whole line at once, which hands what it refuses to the
// first.
const vertexReading fastReadings[] = {readVertexUnbounded, readVertexFieldsUnbounded};

// Whatever a fast reading takes, it takes as the general reading, three
// coordinates one by one, does: the same three values and the same end. The
// usual records are taken.
TEST(vertex, UnboundedReadingTakesWhatTheGeneralReadingTakes) {
    const std::string_view followers[] = {"",  " ", "\n",        "7",
                                          "-", "e", "v 1 2 3\n", std::string_view("\0", 1)};
    for (const vertexLine& c : vertexLines) {
        for (const std::string_view follower : followers) {
            std::string line(c.text);
            line.append(follower);
            if (line.size() < vertexUnboundedReach) line.resize(vertexUnboundedReach, '8');
            SCOPED_TRACE(testing::PrintToString(line));
            const guardedBytes exact = exactBytes(line, vertexUnboundedReach);
            const char* const begin = exact.get();
            vertex general{-1.0f, -1.0f, -1.0f};
            vertex fast{-2.0f, -2.0f, -2.0f};
            lineReader reader = makeLineReader(line);
            reader.position = 1;
            readFloat(reader, general.x);
            readFloat(reader, general.y);
            const bool read = readFloat(reader, general.z);
            for (const vertexReading reading : fastReadings) {
                const char* const fastEnd = reading(begin, fast);
                if (c.usual) {
                    EXPECT_NE(fastEnd, nullptr);
                }
                if (fastEnd == nullptr) continue;
                ASSERT_TRUE(read);
                EXPECT_EQ(fastEnd, begin + reader.position);
                EXPECT_EQ(bitsOf(fast.x), bitsOf(general.x));
                EXPECT_EQ(bitsOf(fast.y), bitsOf(general.y));
                EXPECT_EQ(bitsOf(fast.z), bitsOf(general.z));
                // Nor past the line's feed, which the general reading of
                // the line alone shows.
                EXPECT_EQ(vertexLines::disagreement(line, begin, fastEnd, fast), "");
            }
        }
    }
}

// Both fast readings against the general reading of the line alone, up to
// its line feed, on lines made to break them: every length of number
// around the limits, halfway points, odd bytes and separators.
TEST(vertex, WholeLineReadingAgreesOnGeneratedLines) {
    vertexLines::random random{20261221};
    for (int round = 0; round < 200000; ++round) {
        const std::string line = vertexLines::generatedLine(random, vertexUnboundedReach);
        const guardedBytes exact = exactBytes(line, vertexUnboundedReach);
        for (const vertexReading reading : fastReadings) {
            vertex fast{};
            const char* const stop = reading(exact.get(), fast);
            const std::string differs = vertexLines::disagreement(
                line.substr(0, vertexUnboundedReach), exact.get(), stop, fast);
            ASSERT_EQ(differs, "") << testing::PrintToString(line);
        }
    }
}

// The lines of a model read as the line loop reads them: the records on
// both sides of a chunk's end, where the last record of a full chunk is
// kept before the list grows, and the first of the next is read to a record
// of its own until it is known to be kept.
TEST(vertex, RecordsAcrossAChunkEndAreKeptInOrder) {
    startModel();
    std::string model;
    const std::size_t records = vertexChunkSize + 3;
    for (std::size_t i = 0; i < records; ++i) {
        model += "v " + std::to_string(i) + ".5 -" + std::to_string(i % 1000) + ".25 7\n";
    }
    model += "v 1 x 3\n";  // a malformed one, numbered after them
    model.append(vertexUnboundedReach, ' ');
    const char* line = model.data();
    const char* const end = model.data() + model.size();
    for (std::size_t i = 0; i <= records; ++i) {
        const char* const feed = readVertexRecord(line, end);
        ASSERT_NE(feed, nullptr) << i;
        line = feed + 1;
    }
    EXPECT_EQ(vertexCount(vertices), records + 1);
    ASSERT_EQ(vertices.malformed.size(), 1u);
    EXPECT_EQ(vertices.malformed[0], records + 1);
    ASSERT_EQ(vertices.chunks.size(), 2u);
    for (std::size_t i = 0; i < records; ++i) {
        const vertex& kept = vertices.chunks[i / vertexChunkSize][i % vertexChunkSize];
        ASSERT_EQ(bitsOf(kept.x), bitsOf(static_cast<float>(static_cast<double>(i) + 0.5))) << i;
        ASSERT_EQ(bitsOf(kept.y), bitsOf(-static_cast<float>(static_cast<double>(i % 1000) + 0.25)))
            << i;
        ASSERT_EQ(bitsOf(kept.z), bitsOf(7.0f)) << i;
    }
    startModel();
}

}  // namespace
