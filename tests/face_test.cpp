// The check of polygon records against the vertex records above them, one
// document at a time, through the same per-line dispatch the program uses.

#include "face.h"
#include "lineLoop.h"
#include "vertex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checkDocument.h"
#include "exactBytes.h"
#include "reports.h"

namespace {

const char threeVertices[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
const char fiveVertices[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 2 2\n";

struct documentCase {
    const char* name;
    std::string document;
    std::string report;
};

TEST(checkFace, ReportsEachPolygon) {
    const std::string three = threeVertices;
    const std::string five = fiveVertices;
    const documentCase cases[] = {
        {"overview road", three + "f 1//1 2//1 3//1\nf 1//1 4//1 2//1\n",
         valid(1, 3) + invalid(2, "4")},
        {"before any vertex", "f 1//1 2//1 3//1\n", invalid(1, "1")},
        {"last vertex passes, one more fails", three + "f 3//1\nf 4//1\n",
         valid(1, 1) + invalid(2, "4")},
        {"index zero", three + "f 0//1\n", invalid(1, "0")},
        {"vertex below does not count", "f 1//1\nv 0 0 0\nf 1//1\n", invalid(1, "1") + valid(2, 1)},
        {"plain references", three + "f 1 2 3\n", valid(1, 3)},
        {"plain references, no vertex", "f 1 2 3\n", invalid(1, "1")},
        {"texture and normal", three + "f 1/1/1 2/2/2 3/3/3\n", valid(1, 3)},
        {"texture only", three + "f 1/1 2/1 3/1\n", valid(1, 3)},
        {"every reference is tested", five + "f 1 2 3 4 5 6 7 8\n", invalid(1, "6")},
        {"f alone", "f\n", valid(1, 0)},
        {"f and white space", "f \t \r\n", valid(1, 0)},
        {"incomplete last group", "v 0 0 0\nv 1 1 1\nf 1//1 2//\n", valid(1, 2)},
        {"field not a reference ends the polygon", three + "f 1 x 9\n", valid(1, 1)},
        {"sign alone ends the polygon", three + "f 1 - 9\nf +x 9\n", valid(1, 1) + valid(2, 0)},
        {"rest of the field unread", three + "f 1abc 2-9 3//x\n", valid(1, 3)},
        {"leading zeros", three + "f 003 0001\nf 0004\n", valid(1, 2) + invalid(2, "4")},
        {"plus sign", three + "f +1 +3\nf +4\n", valid(1, 2) + invalid(2, "4")},
        {"past 32 bits", three + "f 4294967296//1\n", invalid(1, "4294967296")},
        // One past 2^32, which a 32-bit count would take for index 1.
        {"past 32 bits by one", three + "f 4294967297 4294967299\nf -4294967297\nf -4294967299\n",
         invalid(1, "4294967297") + invalid(2, "-4294967297") + invalid(3, "-4294967299")},
        {"past 64 bits", three + "f 18446744073709551616\nf 00099999999999999999999999999\n",
         invalid(1, "18446744073709551616") + invalid(2, "99999999999999999999999999")},
        {"relative, no vertex", "f -1//1\n", invalid(1, "-1")},
        {"relative, one vertex", "v 0 0 0\nf -1//1\n", valid(1, 1)},
        {"relative reaches the first vertex", three + "f -3 -2 -1\nf -4\n",
         valid(1, 3) + invalid(2, "-4")},
        {"relative with leading zeros", three + "f -0004\n", invalid(1, "-4")},
        {"minus zero is index zero", three + "f -0\nf -000\n", invalid(1, "0") + invalid(2, "0")},
        {"relative, huge", three + "f -99999999999999999999999\n",
         invalid(1, "-99999999999999999999999")},
        {"relative counts at the polygon's line", "v 0 0 0\nf -1\nv 0 0 0\nf -2 -1\n",
         valid(1, 1) + valid(2, 2)},
        {"numbers advance whatever the outcome", "f 1\nf\nf 1\n",
         invalid(1, "1") + valid(2, 0) + invalid(3, "1")},
    };
    for (const documentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkDocument(c.document), c.report);
    }
}

TEST(checkFace, MalformedVertexKeepsItsNumber) {
    const documentCase cases[] = {
        {"two coordinates", "v 1 2\nv 0 0 0\nf 1//1\nf 2//1\n", invalid(1, "1") + valid(2, 1)},
        {"fourth coordinate is fine", "v 1 2 3 4\nf 1\n", valid(1, 1)},
        {"colour values are fine", "v 1 2 3 0.5 0.5 0.5\nf 1\n", valid(1, 1)},
        {"incomplete exponent", "v 1e 2 3\nv 0 0 0\nf 2 1\n", invalid(1, "1")},
        {"decimal comma", "v 1,0 2,0 3,0\nf 1\n", invalid(1, "1")},
        {"overflow", "v 1e39 0 0\nf 1\n", invalid(1, "1")},
        {"underflow is fine", "v 1e-50 0 0\nf 1\n", valid(1, 1)},
        {"no words for numbers", "v nan 0 0\nv inf 0 0\nv 0 0 0\nf 3 2\n", invalid(1, "2")},
        {"two numbers in one field", "v 1.5.3 0\nf 1\n", valid(1, 1)},
        {"relative to a malformed one", "v 0 0 0\nv x\nv 0 0 0\nf -1 -3 -2\n", invalid(1, "-2")},
        {"later malformed records", "v 0 0 0\nv 0 0\nv 0 0 0\nv 0\nv 0 0 0\nf 1 3 5 2\nf 4\n",
         invalid(1, "2") + invalid(2, "4")},
    };
    for (const documentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkDocument(c.document), c.report);
    }
}

TEST(checkLine, KeywordMustBeTheWholeFirstField) {
    const documentCase cases[] = {
        {"leading white space", "   v 1 2 3\n\tf 1\n", valid(1, 1)},
        {"other records ignored",
         "vn 1 2 3\nvt 1 2\nvp 1\n# v 1 2 3\no v\ng f\ns 1\nusemtl f\nmtllib v\nl 1 2\n", ""},
        {"case matters", "V 1 2 3\nF 1\nf 1\n", invalid(1, "1")},
        {"keyword running into a number", "v.5 1 2\nv1 2 3\nf1\nf 1\n", invalid(1, "1")},
        {"carriage returns", "v 1 2 3\r\nf 1\r\nf\r\n", valid(1, 1) + valid(2, 0)},
        {"vertical tab and form feed", "v\v1\f2\t3\nf\v1\f\n", valid(1, 1)},
        {"NUL in the keyword", std::string("v\0 1 2 3\nf\0 1\nf 1\n", 18), invalid(1, "1")},
        {"NUL after a number", std::string("v 1 2 3\0\nf 1\0\n", 14), valid(1, 1)},
        {"bytes above 127 after an index",
         "v 1 2 3\nf 1\xba"
         "9 1\xff\xff 1\x80/1\n",
         valid(1, 3)},
        {"bytes above 127", "\xef\xbb\xbfv 1 2 3\nv \xff 1 2\nf 1\n", invalid(1, "1")},
    };
    for (const documentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkDocument(c.document), c.report);
    }
}

TEST(checkFace, ReportNumberCarriesIntoNewDigits) {
    // The number's text is carried over from report to report; a count set
    // from outside must still be printed as it stands.
    const std::uint64_t starts[] = {1, 8, 98, 999998, 9999999999999999998u, 18446744073709551613u};
    for (const std::uint64_t start : starts) {
        SCOPED_TRACE(start);
        startModel();
        face polygon;
        outputBuffer report;
        checkLine("v 1 2 3", polygon, report);
        faceNumber = start;
        checkLine("f 1 1 1 1 1 1 1 1 1 1 1", polygon, report);
        checkLine("f 2", polygon, report);
        checkLine("f 1", polygon, report);
        faceNumber = start;
        checkLine("f", polygon, report);
        EXPECT_EQ(textOf(report), valid(start, 11) + invalid(start + 1, "2") + valid(start + 2, 1) +
                                      valid(start, 0));
    }
}

struct faceLine {
    const char* text;
};

// After "v 0 0 0" three times, a malformed record 4 and a fifth vertex.
const faceLine faceLines[] = {
    {"f 1//1 2//2 3//3\n"},
    {"f 1 2 3\r\n"},
    {"f 5/1/1 3/x 1abc\n"},
    {"f -1 -3 -5 +3\n"},
    {"f -1 -2\n"},  // the malformed record, counted back
    {"f 0000005 1\n"},
    {"f 1/22222222222222222222222222222\n"},  // the field end in its 31st byte
    {"f 1/222222222222222222222222222222\n"},
    {"f 4\n"},  // the malformed record
    {"f 6\n"},  // past the last record
    {"f 0\n"},
    {"f -0\n"},
    {"f -6\n"},
    {"f 12345678\n"},
    {"f 1 2 \n"},
    {"f 1  2\n"},
    {"f  1\n"},
    {"f 1\t2\n"},
    {"f 1\r2\n"},
    {"f 1\r\r\n"},
    {"f 1\r"},
    {"f 1 x 3\n"},
    {"f 1 --2\n"},
    {"f 1\x01 2\n"},
    {"f \n"},
    {"f 1 2 3"},
};

// The fields that the masks of 64 bytes meet at every place: each probe
// after "f 1 " and fields of "3" that put its start at every byte from 4
// to 140, so that it starts, ends or has its sign or its CR LF on each side
// of the first masks' end and of the next ones' (made at the start of the
// field that crosses the end of the ones before).
std::vector<std::string> linesAcrossMasks() {
    const std::string probes[] = {
        "5 2\n",
        "-1 -3\n",
        "+3 1\n",
        "-2 1\n",        // the malformed record
        "0000005 1\n",   // seven digits
        "00000005 1\n",  // eight
        "1234567 1\n",
        "2\r\n",
        "1\n",
        "1/\x01x 2\n",  // a control byte inside a field
        "1\t2\n",
        "3//3 3/1/2\r\n",
        "1/" + std::string(58, '2') + " 2\n",  // fields of 60 to 66 bytes
        "1/" + std::string(60, '2') + " 2\n",
        "1/" + std::string(61, '2') + "\n",
        "1/" + std::string(62, '2') + " 2\n",
        "1/" + std::string(64, '2') + " 2\n",
    };
    std::vector<std::string> lines;
    for (const std::string& probe : probes) {
        for (std::size_t start = 4; start <= 140; ++start) {
            std::string line = "f 1 ";
            if ((start - line.size()) % 2 == 1) line += "33 ";
            while (line.size() < start) line += "3 ";
            lines.push_back(line + probe);
        }
    }
    return lines;
}

// The fast check of a polygon line gives the report that the general
// check, line by line, gives, and finds the same line feed, wherever the
// bytes given to it end: the usual records are taken by it where their
// bytes are there, every other line is handed on. Up to 80 bytes past the
// line every end of the bytes meets each place where the fast check makes
// its masks; 160 let it take every usual line whole.
TEST(checkFace, UnboundedCheckReportsAsTheGeneralOne) {
    const char vertexLines[] = "v 0 0 0\nv 0 0 0\nv 0 0 0\nv x\nv 0 0 0\n";
    std::vector<std::string> lines;
    for (const faceLine& c : faceLines) lines.emplace_back(c.text);
    for (std::string& line : linesAcrossMasks()) lines.push_back(std::move(line));
    std::vector<std::size_t> rooms;
    for (std::size_t room = 0; room <= 80; ++room) rooms.push_back(room);
    rooms.push_back(160);
    const std::string_view followers[] = {"", "\n", "f 1 2 3\n", "7", std::string_view("\0", 1)};
    checkDocument(vertexLines);
    // A polygon reused from line to line, as the line loop reuses it,
    // holds the references of the line it was last given, whatever the
    // lines before: given each line with the most room only, after the
    // line before it.
    face reused;
    for (const std::string& text : lines) {
        for (const std::string_view follower : followers) {
            std::string lastLine;  // the general check's report of it, kept
            std::string lastExpected;
            face generalPolygon;
            for (const std::size_t room : rooms) {
                std::string bytes(text);
                bytes.append(follower);
                bytes.resize(text.size() + room, '8');
                SCOPED_TRACE(testing::PrintToString(bytes));
                const std::size_t feedAt = bytes.find('\n');
                if (feedAt != std::string::npos && bytes.compare(0, feedAt, lastLine) != 0) {
                    lastLine = bytes.substr(0, feedAt);
                    lastExpected = checkDocument(vertexLines + lastLine);
                    // The references it resolved, up to the first that fails.
                    outputBuffer scratch;
                    checkLine(lastLine, generalPolygon, scratch);
                }
                // The vertices stay as the general check left them: only
                // the polygon numbering starts again, which spares a new
                // vertex list for each of the many cases.
                faceNumber = 1;
                faceReports = reportText{};
                face polygon;
                outputBuffer report;
                // Every byte up to `available` and not one more.
                const guardedBytes exact = exactBytes(bytes, bytes.size());
                const char* const begin = exact.get();
                const char* const feed =
                    checkFaceUnbounded(begin, begin + bytes.size(), polygon, report);
                if (feedAt == std::string::npos) {
                    EXPECT_EQ(feed, nullptr);
                    EXPECT_EQ(textOf(report), "");
                    continue;
                }
                EXPECT_EQ(feed, begin + feedAt);
                EXPECT_EQ(textOf(report), lastExpected);
                EXPECT_EQ(polygon.indices, generalPolygon.indices);
                if (room == rooms.back()) {
                    outputBuffer again;
                    checkFaceUnbounded(begin, begin + bytes.size(), reused, again);
                    EXPECT_EQ(reused.indices, generalPolygon.indices);
                }
            }
        }
    }
}

TEST(checkFace, MillionReferences) {
    std::string document = threeVertices;
    document += "f";
    for (int i = 0; i < 1000000; ++i) {
        document += ' ';
        document += std::to_string(i % 3 + 1);
        document += "//1";
    }
    document += "\nf";
    for (int i = 0; i < 1000000; ++i) document += " -1";
    document += " 4\n";
    EXPECT_EQ(checkDocument(document), valid(1, 1000000) + invalid(2, "4"));
}

}  // namespace
