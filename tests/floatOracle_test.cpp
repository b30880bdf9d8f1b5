// The float rule checked against the standard stream extraction in the
// classic locale, which follows the same rules of formatted input, on many
// generated texts: both must agree on success, on the value's bits and on
// where the read stops.

#include "lineReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "floatBits.h"

namespace {

struct streamRead {
    bool succeeds;
    std::uint32_t bits;
    std::size_t stop;
};

streamRead readWithStream(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0;
    in >> value;
    if (in.fail()) return {false, 0, 0};
    const std::size_t stop = in.eof() ? text.size() : static_cast<std::size_t>(in.tellg());
    return {true, bitsOf(value), stop};
}

// The text read inside a line, after `before` and followed by `after`,
// which starts with white space and then no number: the stop is counted
// from the text's start.
streamRead readInLine(const std::string& before, const std::string& text,
                      const std::string& after) {
    const std::string line = before + text + after;
    lineReader reader = makeLineReader(line);
    reader.position = before.size();
    float value = 0;
    if (!readFloat(reader, value)) return {false, 0, 0};
    return {true, bitsOf(value), reader.position - before.size()};
}

bool operator==(const streamRead& a, const streamRead& b) {
    return a.succeeds == b.succeeds && a.bits == b.bits && a.stop == b.stop;
}

// The text as a line of its own, and where it fails the same way at the
// end of a long line and in the middle of one: the three ways a line's
// bytes are taken near its end.
streamRead readWithReader(const std::string& text) {
    const streamRead alone = readInLine("", text, "");
    const std::string field = "v 123.456 789.012";
    EXPECT_TRUE(readInLine(field, text, "") == alone) << '"' << text << "\" at a line's end";
    EXPECT_TRUE(readInLine(field, text, " x 345.678 901.234") == alone)
        << '"' << text << "\" inside a line";
    return alone;
}

// Texts near the shape of a number, with the pieces that matter most often:
// signs, leading zeros, long digit runs, points, exponents, stray letters.
std::string makeNumberText(std::mt19937_64& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    auto digits = [&](int most) {
        std::string run;
        const int count = pick(most + 1);
        for (int i = 0; i < count; ++i) run += static_cast<char>('0' + pick(10));
        return run;
    };
    static const char* const junk[] = {"",  "",  "",  " ",  "x",  ".", "e",
                                       "-", "/", ",", "\r", "e+", "E-"};
    std::string text;
    if (pick(4) == 0) text += " \t"[pick(2)];
    if (pick(3) == 0) text += "+-"[pick(2)];
    if (pick(4) == 0) text += std::string(static_cast<std::size_t>(pick(5)), '0');
    const int form = pick(10);
    if (form < 6) {
        text += digits(form < 3 ? 8 : 45);
        if (pick(2) == 0) {
            text += '.';
            text += digits(form < 3 ? 8 : 60);
        }
    } else if (form < 8) {
        text += '.';
        text += digits(12);
    } else {
        text += digits(3);
    }
    if (pick(2) == 0) {
        text += "eE"[pick(2)];
        if (pick(2) == 0) text += "+-"[pick(2)];
        text += pick(8) == 0 ? digits(30) : std::to_string(pick(60));
    }
    text += junk[pick(sizeof junk / sizeof junk[0])];
    if (pick(3) == 0) text += digits(3);
    return text;
}

TEST(lineReader, FloatAgreesWithStreamExtraction) {
    std::mt19937_64 random(20261220);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = makeNumberText(random);
        const streamRead expected = readWithStream(text);
        const streamRead actual = readWithReader(text);
        ASSERT_EQ(actual.succeeds, expected.succeeds) << '"' << text << '"';
        if (expected.succeeds) {
            ASSERT_EQ(actual.bits, expected.bits) << '"' << text << '"';
            ASSERT_EQ(actual.stop, expected.stop) << '"' << text << '"';
        }
    }
}

TEST(lineReader, FloatAgreesWithStreamOnFloatBoundaries) {
    // Every float's neighbourhood, written with enough digits to land on
    // either side of the midpoints between floats.
    std::mt19937_64 random(7);
    for (int i = 0; i < 50000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random()) & 0x7fffffffu;
        if ((bits >> 23) == 0xff) continue;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text.precision(static_cast<int>(random() % 12) + 6);
        text << value;
        const streamRead expected = readWithStream(text.str());
        const streamRead actual = readWithReader(text.str());
        ASSERT_EQ(actual.succeeds, expected.succeeds) << text.str();
        ASSERT_EQ(actual.bits, expected.bits) << text.str();
    }
}

TEST(lineReader, FloatAgreesWithStreamNearMidpointsInPlainDecimals) {
    // Plain decimals (no exponent, up to nineteen digits) a little above and
    // below the midpoints between floats: the numbers whose rounding through
    // a double needs care.
    std::mt19937_64 random(1220);
    for (int i = 0; i < 200000; ++i) {
        // Floats from about 1e-6 to 1e12, the range such decimals reach.
        const std::uint32_t exponentField = 0x6d + static_cast<std::uint32_t>(random() % 0x3c);
        const std::uint32_t bits =
            exponentField << 23 | (static_cast<std::uint32_t>(random()) & 0x7fffffu);
        float low;
        std::memcpy(&low, &bits, sizeof low);
        const float high = std::nextafter(low, 2 * low + 1);
        const long double midpoint = (static_cast<long double>(low) + high) / 2;
        const int digits = 14 + static_cast<int>(random() % 6);  // significant
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << std::fixed;
        int integerDigits = 1;
        for (long double m = midpoint; m >= 10; m /= 10) ++integerDigits;
        text.precision(std::max(0, digits - integerDigits));
        text << midpoint;
        const std::string plain = text.str();
        if (plain.size() > 20) continue;  // more than nineteen digits
        const streamRead expected = readWithStream(plain);
        const streamRead actual = readWithReader(plain);
        ASSERT_EQ(actual.succeeds, expected.succeeds) << plain;
        ASSERT_EQ(actual.bits, expected.bits) << plain;
    }
}

}  // namespace
