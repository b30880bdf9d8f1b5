#include "lineReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "exactBytes.h"
#include "floatBits.h"

namespace {

struct floatCase {
    const char* text;
    bool succeeds;
    float value;       // when it succeeds
    const char* rest;  // what the read leaves, when it succeeds
};

// The shapes a number may take, and where each read stops.
const floatCase floatCases[] = {
    {"1e5", true, 1e5f, ""},
    {"-.5", true, -0.5f, ""},
    {".5", true, 0.5f, ""},
    {"+.5", true, 0.5f, ""},
    {"1.", true, 1.0f, ""},
    {"1.e2", true, 100.0f, ""},
    {"2E-3", true, 2e-3f, ""},
    {"1E+05", true, 1e5f, ""},
    {"007", true, 7.0f, ""},
    {"  \t-0", true, -0.0f, ""},
    {"1.5.3", true, 1.5f, ".3"},
    {"1,5", true, 1.0f, ",5"},
    {"0x1p3", true, 0.0f, "x1p3"},
    {"1-2", true, 1.0f, "-2"},
    {"1e5e5", true, 1e5f, "e5"},
    {"1e5.5", true, 1e5f, ".5"},
    {"12//3", true, 12.0f, "//3"},
    {"3\r", true, 3.0f, "\r"},
    // Bytes above 127 end a number like any other byte, wherever they are.
    {"12.5\xba"
     "9",
     true, 12.5f,
     "\xba"
     "9"},
    {"1\xff.5", true, 1.0f, "\xff.5"},
    {"-3.25\x80\xff\xba 7", true, -3.25f, "\x80\xff\xba 7"},
    {"\xba"
     "1.5",
     false, 0, ""},
    {"1e", false, 0, ""},
    {"1e+", false, 0, ""},
    {"1ex", false, 0, ""},
    {"e5", false, 0, ""},
    {".e5", false, 0, ""},
    {".", false, 0, ""},
    {"-", false, 0, ""},
    {"+", false, 0, ""},
    {"+-1", false, 0, ""},
    {"-.", false, 0, ""},
    {"inf", false, 0, ""},
    {"-inf", false, 0, ""},
    {"nan", false, 0, ""},
    {"", false, 0, ""},
    {" \t\v\f\r", false, 0, ""},
};

template <std::size_t count>
void expectFloatReads(const floatCase (&cases)[count]) {
    for (const floatCase& c : cases) {
        SCOPED_TRACE(c.text);
        lineReader reader = makeLineReader(c.text);
        float value = -123.0f;
        ASSERT_EQ(readFloat(reader, value), c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(bitsOf(value), bitsOf(c.value));
            EXPECT_EQ(std::string(c.text).substr(reader.position), c.rest);
        }
    }
}

TEST(lineReader, FloatShapes) { expectFloatReads(floatCases); }

// Rounding at the edges: overflow fails, underflow succeeds, and the result
// is the nearest float even where a detour through double rounds twice.
const floatCase roundingCases[] = {
    {"3.4028235e38", true, FLT_MAX, ""},
    {"-3.4028235e38", true, -FLT_MAX, ""},
    {"340282356779733661637539395458142568447", true, FLT_MAX, ""},
    {"340282356779733661637539395458142568448", false, 0, ""},
    {"3.4028236e38", false, 0, ""},
    {"1e39", false, 0, ""},
    {"-1e39", false, 0, ""},
    {"1e1000000000000000000000", false, 0, ""},
    {"1e-45", true, 1.40129846e-45f, ""},
    {"7.1e-46", true, 1.40129846e-45f, ""},
    {"7e-46", true, 0.0f, ""},
    {"1e-50", true, 0.0f, ""},
    {"-1e-50", true, -0.0f, ""},
    {"1e-1000000000000000000000", true, 0.0f, ""},
    {"0e1000000000000000000000", true, 0.0f, ""},
    {"1.17549435e-38", true, FLT_MIN, ""},
    {"1.00000017881393432617187499", true, 1.00000011920928955078125f, ""},
    {"1.00000017881393432617187501", true, 1.0000002384185791015625f, ""},
    {"16777216", true, 16777216.0f, ""},
    {"16777217", true, 16777216.0f, ""},
    {"16777219", true, 16777220.0f, ""},
    {"0.1", true, 0.1f, ""},
    {"0.123456", true, 0.123456f, ""},
    {"-123.456789", true, -123.456789f, ""},
    {"1e10", true, 1e10f, ""},
    {"1e11", true, 1e11f, ""},
    {"1e-11", true, 1e-11f, ""},
    {"0.000000000000000000000000000000000000000000001", true, 1.40129846e-45f, ""},
    {"100000000000000000000000000000000000000", true, 1e38f, ""},
    {"12345678901234567890123456789", true, 12345678901234567890123456789.0f, ""},
};

TEST(lineReader, FloatRoundsToNearest) { expectFloatReads(roundingCases); }

TEST(lineReader, FloatOfAMillionDigits) {
    const std::string ones(1000000, '1');
    lineReader reader = makeLineReader(ones);
    float value;
    EXPECT_FALSE(readFloat(reader, value));  // about 1e999999: overflow

    const std::string tiny = "0." + std::string(1000000, '0') + "1 7";
    reader = makeLineReader(tiny);
    ASSERT_TRUE(readFloat(reader, value));
    EXPECT_EQ(bitsOf(value), bitsOf(0.0f));
    ASSERT_TRUE(readFloat(reader, value));
    EXPECT_EQ(value, 7.0f);

    const std::string exact = "1" + std::string(30, '0') + "." + std::string(1000000, '0');
    reader = makeLineReader(exact);
    ASSERT_TRUE(readFloat(reader, value));
    EXPECT_EQ(value, 1e30f);

    const std::string exponent = "1e-" + std::string(1000000, '9');
    reader = makeLineReader(exponent);
    ASSERT_TRUE(readFloat(reader, value));
    EXPECT_EQ(value, 0.0f);
}

// The fast reading with no test of the line's end, of the number after one
// space, gives what the general reading gives from that space: the same
// value and the same end, whatever follows the number within its reach, or
// refuses. It refuses none of the usual shapes.
TEST(lineReader, UnboundedFloatReadsAsTheGeneralOne) {
    struct numberCase {
        const char* text;
        bool usual;  // taken by the fast reading, whatever follows
    };
    const numberCase numbers[] = {
        {"1.5", true},
        {"-1.5", true},
        {"-0.000001", true},
        {"7", true},
        {"1234567", true},
        {"12345678", false},
        {"1234567.1234567", true},
        {"1234567.12345678", false},
        {"0.12345678901234", false},  // sixteen bytes with the point
        {"0.1234567890123", true},
        {"0.123456789012345", false},
        {"1.", true},
        {".5", true},
        {"1.5e3", false},
        {"1E3", false},
        {"--1", false},
        {"+1", false},
        {" 1", false},
        {"12.5.3", true},
        {"1,5", true},
        {"3\r", true},
        {"99999999.9", false},
        {"9.999999999999999", false},
        {"16777217", false},
        {"-", false},
        {"", false},
        {"\t1.5", false},
    };
    const std::string_view followers[] = {
        "", " ", "\n", "7", "e", "E", ".", "-", std::string_view("\0", 1), "\xff"};
    for (const numberCase& number : numbers) {
        for (const std::string_view follower : followers) {
            std::string line = " ";
            line.append(number.text).append(follower);
            line.resize(1 + floatUnboundedReach + 8, '8');
            SCOPED_TRACE(testing::PrintToString(line));
            // The space, then exactly the reach of the number after it.
            const guardedBytes exact = exactBytes(line, 1 + floatUnboundedReach);
            const char* const begin = exact.get();
            float general = -123.0f;
            float fast = -123.0f;
            lineReader reader = makeLineReader(line);
            const bool read = readFloat(reader, general);
            const char* const fastStop = readFloatUnbounded(begin + 1, fast);
            // Where a space or a line feed ends it, that is; any other
            // follower, or the padding, may lengthen the number.
            if (number.usual && (follower == " " || follower == "\n")) {
                EXPECT_NE(fastStop, nullptr);
            }
            if (fastStop == nullptr) continue;
            ASSERT_TRUE(read);
            EXPECT_EQ(fastStop, begin + reader.position);
            EXPECT_EQ(bitsOf(fast), bitsOf(general));
        }
    }
}

TEST(lineReader, FailureSticks) {
    lineReader reader = makeLineReader("1 x 2 3");
    float value;
    std::string_view field;
    EXPECT_TRUE(readFloat(reader, value));
    EXPECT_FALSE(readFloat(reader, value));
    EXPECT_FALSE(readFloat(reader, value));  // "2" would read on a fresh reader
    EXPECT_FALSE(readToken(reader, field));
}

TEST(lineReader, ReadReachingTheEndSucceedsAndTheNextFails) {
    lineReader reader = makeLineReader("1 2");
    float value;
    EXPECT_TRUE(readFloat(reader, value));
    EXPECT_TRUE(readFloat(reader, value));
    EXPECT_EQ(value, 2.0f);
    EXPECT_FALSE(readFloat(reader, value));
}

TEST(lineReader, TokenIsTheRunUpToWhiteSpace) {
    const char text[] = " \t\v\fv\x01\xff\0x y\r";
    lineReader reader = makeLineReader(std::string_view(text, sizeof text - 1));
    std::string_view field;
    ASSERT_TRUE(readToken(reader, field));
    EXPECT_EQ(field, std::string_view("v\x01\xff\0x", 5));
    ASSERT_TRUE(readToken(reader, field));
    EXPECT_EQ(field, "y");
    EXPECT_FALSE(readToken(reader, field));
}

TEST(lineReader, WhiteSpaceOnlyLineHasNoToken) {
    for (const char* text : {"", " ", "\t\v\f\r \n"}) {
        lineReader reader = makeLineReader(text);
        std::string_view field;
        EXPECT_FALSE(readToken(reader, field)) << text;
    }
}

}  // namespace
