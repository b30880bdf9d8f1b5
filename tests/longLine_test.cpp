// A line longer than the bytes held at once, read a piece at a time,
// against the same line read whole: wherever the pieces are cut, the
// reports, the vertex numbers and the coordinates kept are the same, and
// no bytes are held between pieces but a keyword's one.

#include "longLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "face.h"
#include "lineLoop.h"
#include "reports.h"
#include "vertex.h"

namespace {

using namespace std::string_literals;

// What a line leaves behind: report text, vertex counts, the latest coordinates and the face
// number. Two runs compare equal only if all five members agree, so a piecewise reading that
// prints the right report but miscounts a vertex still fails.
struct modelAfterLine {
    std::string reports;
    vertexNumber total;
    std::vector<vertexNumber> malformed;
    std::uint32_t lastStored[3];  // the bits of the latest coordinates kept
    std::uint64_t nextFace;

    // Coordinates are compared as bits, so 0 and -0 count as different and a rounding difference
    // in the last place shows.
    bool operator==(const modelAfterLine& other) const {
        return reports == other.reports && total == other.total && malformed == other.malformed &&
               std::memcmp(lastStored, other.lastStored, sizeof lastStored) == 0 &&
               nextFace == other.nextFace;
    }
};

// Two correctly defined vertices, then vertex 3, which is not.
void startThreeVertices(face& polygon, outputBuffer& report) {
    // The vertices and the face number are globals that outlive a run; without this, each run
    // would start from the counts of the one before.
    startModel();
    checkLine("v 0 0 0", polygon, report);
    checkLine("v 1 1 1", polygon, report);
    checkLine("v x", polygon, report);
}

modelAfterLine modelNow(const outputBuffer& report) {
    modelAfterLine model{
        std::string(textOf(report)), vertices.total, vertices.malformed, {}, faceNumber};
    // `next - 1` is the latest vertex kept. It exists because startThreeVertices stores two good
    // vertices before the line under test.
    std::memcpy(model.lastStored, vertices.next - 1, sizeof model.lastStored);
    return model;
}

modelAfterLine afterWholeLine(std::string_view line) {
    face polygon;
    outputBuffer report;
    startThreeVertices(polygon, report);
    checkLine(line, polygon, report);
    return modelNow(report);
}

// The line cut before each of `cuts` (ascending), the last piece ending it.
modelAfterLine afterPieces(std::string_view line, const std::vector<std::size_t>& cuts) {
    // Same start as afterWholeLine, so any difference in the result comes from the cutting alone.
    face polygon;
    outputBuffer report;
    startThreeVertices(polygon, report);
    // One object serves all the pieces, since it carries the unfinished field from one call to the
    // next.
    longLine pending;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        // Cuts must ascend and stay within the line, as `cut - from` is unsigned. Equal cuts are
        // allowed and give an empty piece.
        continueLongLine(pending, line.substr(from, cut - from), false, polygon, report);
        from = cut;
    }
    // Empty when the last cut is at the line's end, so the end of the line may also arrive with no
    // bytes.
    continueLongLine(pending, line.substr(from), true, polygon, report);
    EXPECT_FALSE(isLongLine(pending));
    return modelNow(report);
}

// References count against the three starting vertices: 4 is past the last, 3 is the malformed
// one, and -3 reaches back to vertex 1.
const std::string_view recordLines[] = {
    "v 1 2 3",
    "v 915.546651 -348.020754 893.121986\r",
    "   v\t1 \v 2 \f 3   junk",
    "v 1.5.3 2",
    "v 1.5.3.4",
    "v 1 2",
    "v 1 2 ",
    "v 1 2 3.",
    "v 1 2 3e",
    "v 1 2 3e-",
    "v 1 2 3e+7x",
    "v 1e 2 3",
    "v 1,0 2,0 3,0",
    "v 1e39 0 0",
    "v 1e-50 -.5 +5.",
    "v 0.0000000000000000000000000000000000000000000014 1 1",
    "v 123456789012345678901234567890 1 1",
    "v -",
    "v .",
    "v",
    "v ",
    "v\0 1 2 3"s,
    "\0v 1 2 3"s,
    "vn 1 2 3",
    "v1 2 3",
    "V 1 2 3",
    "f",
    "f ",
    "f 1 2",
    "f 1//1 2//1 2//1\r",
    "f 1/2/3 2/x/y -1//9",
    "f 1 -1 +2 -2",
    "f 1 4",
    "f 2 3",
    "f 0",
    "f -0",
    "f -3",
    "f 1 2 x 1",
    "f 1 2 - 1",
    "f 1 2 -",
    "f 1 2 +",
    "f 1 2 +1",
    "f 000000000000000000000002 1",
    "f 1 12345678901234567890123 1",
    "f 1 0004294967296//1",
    "f 2\0 1"s,
    "f 1\0"s,
    "\t f 1",
    "ff 1",
    "fv 1",
    "# f 1",
    "   ",
    "",
};

// For a line of 5 bytes this tries 6 single cuts, then 21 pairs, then a cut at every position.
TEST(longLine, PiecesCutAnywhereGiveWhatTheWholeLineGives) {
    for (const std::string_view line : recordLines) {
        SCOPED_TRACE(std::string(line));
        const modelAfterLine whole = afterWholeLine(line);
        for (std::size_t i = 0; i <= line.size(); ++i) {
            ASSERT_TRUE(afterPieces(line, {i}) == whole) << "cut at " << i;
            // Starting at `i` rather than `i + 1` puts an empty piece in the middle of the line
            // too.
            for (std::size_t j = i; j <= line.size(); ++j) {
                ASSERT_TRUE(afterPieces(line, {i, j}) == whole) << "cut at " << i << ", " << j;
            }
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 0; i <= line.size(); ++i) everyByte.push_back(i);
        ASSERT_TRUE(afterPieces(line, everyByte) == whole) << "a byte a piece";
    }
}

struct longLineCase {
    const char* name;
    std::string line;
    std::string reports;  // after the three vertices
    int vertex = 0;       // the line's vertex record: 1 kept, -1 malformed, 0 none
    float z = 0;          // the third coordinate of one kept
};

// The pieces one after another. (operator+ on these sizes makes GCC 12
// warn of an overlap that cannot happen.)
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) text.append(piece);
    return text;
}

TEST(longLine, HoldsNoBytesButAKeywordsOneBetweenPieces) {
    const std::string spaces(1 << 20, ' ');
    const std::string tabs(1 << 20, '\t');
    const std::string xs(1 << 20, 'x');
    const std::string fs(1 << 20, 'f');
    const std::string vs(1 << 20, 'v');
    const std::string slashes(1 << 20, '/');
    const std::string ones(1 << 20, '1');
    const std::string nines(1 << 20, '9');
    const std::string zeros(1 << 20, '0');
    const longLineCase cases[] = {
        {"leading white space", joined({spaces, "\t f 1"}), valid(1, 1)},
        {"white space between fields", joined({"v", tabs, "1 ", spaces, "2 3"}), "", 1, 3.0f},
        {"a vertex's rest", joined({"v 1 2 3", xs}), "", 1, 3.0f},
        {"a comment", joined({"#", fs}), ""},
        {"a first field that is no keyword", joined({vs, " 1 2 3"}), ""},
        {"references' tails", joined({"f 1", slashes, " 2", xs, " 1"}), valid(1, 3)},
        {"a list that ended", joined({"f 1 2 x", ones}), valid(1, 2)},
        {"an index that fails", joined({"f 1 -4/", nines}), invalid(1, "-4")},
        {"an index of zeros", joined({"f 1 ", zeros, "2//1"}), valid(1, 2)},
        {"a coordinate of zeros", joined({"v 0 2 -", zeros, "1.5"}), "", 1, -1.5f},
        {"a long coordinate", joined({"v 1 2 .", ones}), "", 1, 0.11111111f},
        {"a coordinate beyond the floats", joined({"v 1 2 ", nines}), "", -1},
        {"a long exponent", joined({"v 1 2 3e-", nines}), "", 1, 0.0f},
    };
    for (const longLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        face polygon;
        outputBuffer report;
        startThreeVertices(polygon, report);
        const std::size_t before = textOf(report).size();
        longLine pending;
        std::size_t held = 0;
        const std::size_t piece = 4096;
        for (std::size_t at = 0; at < c.line.size(); at += piece) {
            continueLongLine(pending, std::string_view(c.line).substr(at, piece), false, polygon,
                             report);
            held = std::max(held, pending.held.size());
        }
        continueLongLine(pending, {}, true, polygon, report);
        EXPECT_LE(held, 1u);
        EXPECT_TRUE(textOf(report).substr(before) == c.reports);
        EXPECT_EQ(vertices.total, 3u + (c.vertex != 0));
        EXPECT_EQ(vertices.malformed.size(), 1u + (c.vertex < 0));
        if (c.vertex > 0) {
            EXPECT_EQ(vertices.next[-1].z, c.z);
        }
    }
}

}  // namespace
