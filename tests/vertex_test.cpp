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
#include "floatBits.h"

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
};

// Whatever the fast reading takes, it takes as the general reading, three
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
            const std::unique_ptr<char[]> exact = exactBytes(line, vertexUnboundedReach);
            const char* const begin = exact.get();
            vertex general{-1.0f, -1.0f, -1.0f};
            vertex fast{-2.0f, -2.0f, -2.0f};
            lineReader reader = makeLineReader(line);
            reader.position = 1;
            readFloat(reader, general.x);
            readFloat(reader, general.y);
            const bool read = readFloat(reader, general.z);
            const char* const fastEnd = readVertexUnbounded(begin, fast);
            if (c.usual) {
                EXPECT_NE(fastEnd, nullptr);
            }
            if (fastEnd == nullptr) continue;
            ASSERT_TRUE(read);
            EXPECT_EQ(fastEnd, begin + reader.position);
            EXPECT_EQ(bitsOf(fast.x), bitsOf(general.x));
            EXPECT_EQ(bitsOf(fast.y), bitsOf(general.y));
            EXPECT_EQ(bitsOf(fast.z), bitsOf(general.z));
        }
    }
}

}  // namespace
