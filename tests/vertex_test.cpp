// The quick reading of a whole vertex line, its three coordinates read side
// by side, against the reading of one coordinate after the other.

#include "vertex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

// Whatever a quick reading takes, it takes as the one-by-one reading does:
// the same three values and the same end. The usual records are taken.
TEST(vertex, RoomyReadingTakesWhatTheBoundedReadingTakes) {
    const std::string_view followers[] = {"",  " ", "\n",        "7",
                                          "-", "e", "v 1 2 3\n", std::string_view("\0", 1)};
    for (const vertexLine& c : vertexLines) {
        for (const std::string_view follower : followers) {
            std::string line(c.text);
            line.append(follower);
            if (line.size() < roomyVertexReach) line.resize(roomyVertexReach, '8');
            SCOPED_TRACE(testing::PrintToString(line));
            const char* const begin = line.data();
            vertex bounded{-1.0f, -1.0f, -1.0f};
            vertex roomy{-2.0f, -2.0f, -2.0f};
            const char* const boundedEnd =
                readShortVertex(begin, begin + 1, begin + line.size(), bounded);
            const char* const roomyEnd = readRoomyVertex(begin, roomy);
            if (c.usual) {
                EXPECT_NE(roomyEnd, nullptr);
            }
            if (roomyEnd == nullptr) continue;
            EXPECT_EQ(roomyEnd, boundedEnd);
            EXPECT_EQ(bitsOf(roomy.x), bitsOf(bounded.x));
            EXPECT_EQ(bitsOf(roomy.y), bitsOf(bounded.y));
            EXPECT_EQ(bitsOf(roomy.z), bitsOf(bounded.z));
        }
    }
}

}  // namespace
