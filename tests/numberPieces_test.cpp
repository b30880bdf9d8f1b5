// The numbers of a line that arrives in pieces, read as their bytes come,
// against the same text read whole (readFloat, floatTextEnd, the index
// rules of a polygon reference): the same end, the same float to the bit,
// the same index and report digits, wherever the text is cut, however many
// digits it has.

#include "numberPieces.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "floatBits.h"
#include "lineReader.h"

namespace {

struct floatOutcome {
    std::size_t end;  // where the number's text ends
    bool number;
    std::uint32_t bits;

    bool operator==(const floatOutcome&) const = default;
};

floatOutcome readWhole(const std::string& text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    float value = 0;
    const bool number = readFloat(begin, end, value) != nullptr;
    return {static_cast<std::size_t>(floatTextEnd(begin, end) - begin), number,
            number ? bitsOf(value) : 0u};
}

// The text cut before each of `cuts` (ascending); the line ends with it.
floatOutcome readInPieces(const std::string& text, const std::vector<std::size_t>& cuts) {
    floatPieces number;
    std::size_t from = 0;
    std::size_t stop = text.size();
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t to = i < cuts.size() ? cuts[i] : text.size();
        const char* const piece = text.data() + from;
        const char* const pieceEnd = text.data() + to;
        const char* const taken = takeFloatText(number, piece, pieceEnd);
        if (taken != pieceEnd) {
            stop = static_cast<std::size_t>(taken - text.data());
            break;
        }
        from = to;
    }
    float value = 0;
    const bool isNumber = finishFloat(number, value);
    return {stop, isNumber, isNumber ? bitsOf(value) : 0u};
}

void expectPiecesReadAsWhole(const std::string& text) {
    SCOPED_TRACE(text.size() < 200 ? text
                                   : text.substr(0, 100) + "..." + std::to_string(text.size()));
    const floatOutcome whole = readWhole(text);
    ASSERT_EQ(readInPieces(text, {}), whole);
    if (text.size() <= 64) {
        for (std::size_t i = 0; i <= text.size(); ++i) {
            ASSERT_EQ(readInPieces(text, {i}), whole) << "cut at " << i;
        }
    }
    std::vector<std::size_t> every;
    for (std::size_t i = 1; i < text.size(); i += 1 + text.size() / 40) every.push_back(i);
    ASSERT_EQ(readInPieces(text, every), whole) << "cut in many pieces";
}

std::string digitRun(std::mt19937_64& random, std::size_t count) {
    std::string run;
    for (std::size_t i = 0; i < count; ++i) run += static_cast<char>('0' + random() % 10);
    return run;
}

TEST(numberPieces, FloatInPiecesReadsAsTheWholeText) {
    const std::string zeros(10000, '0');
    const std::string cases[] = {
        "",
        "+",
        "-",
        ".",
        "-.",
        "5",
        "-5.",
        ".5",
        "1.5.3",
        "1e",
        "1e+",
        "1e-x",
        "1e5",
        "1E-3",
        "2e+38",
        "3.4028235e38",
        "3.4028236e38",
        "1e39",
        "1e-46",
        "1e-45",
        "-0",
        "0e999999999999999",
        "1e-999999999999",
        "1e0000000000000000000000000005",
        "7x",
        "0x1p3",
        "inf",
        "1,5",
        "00000000000000000000000001.25",
        "1" + zeros,
        "0." + zeros + "1",
        "1" + zeros + "e-10000",
        zeros + "3." + zeros + "7",
        "9" + zeros + "e-10038",
        "123456789012345678901234567890123456789",
        "0.00000000000000000000000000000000000001",
    };
    for (const std::string& text : cases) expectPiecesReadAsWhole(text);
    std::mt19937_64 random(11);
    static const char shapes[] = "0123456789.eE+- x";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const std::size_t length = random() % 30;
        for (std::size_t j = 0; j < length; ++j) text += shapes[random() % (sizeof shapes - 1)];
        expectPiecesReadAsWhole(text);
    }
    for (int i = 0; i < 300; ++i) {
        // Long significands, which the pieces keep only in part.
        std::string text = digitRun(random, random() % 400);
        // Appended a piece at a time: operator+ on these makes GCC 12 warn
        // of an overlap that cannot happen.
        if (random() % 2) {
            text += '.';
            text += digitRun(random, random() % 400);
        }
        if (random() % 2) {
            text += 'e';
            text += std::to_string(static_cast<int>(random() % 800) - 400);
        }
        expectPiecesReadAsWhole(text);
    }
}

// A float's halfway points have up to 113 significant digits: written out
// in full, then with a digit that is not zero far after them, or just
// below, the number rounds one way or the other only by digits that the
// pieces do not keep.
TEST(numberPieces, FloatsPastTheKeptDigitsRoundByTheDigitsDropped) {
    std::mt19937_64 random(3);
    std::vector<float> floats = {FLT_TRUE_MIN, FLT_MIN, 1.0f, FLT_MAX, 0.1f, 3e-40f, 1e-44f};
    for (int i = 0; i < 200; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random()) & 0x7F7FFFFFu;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        floats.push_back(value);
    }
    for (const float low : floats) {
        // Exact in a double, whose every digit printf writes.
        // Above the largest float, where a float's next would be: the
        // halfway point there ends the range.
        const double high = low == FLT_MAX ? std::ldexp(1.0, 128)
                                           : static_cast<double>(std::nextafter(low, INFINITY));
        const double halfway = (static_cast<double>(low) + high) / 2;
        char text[200];
        std::snprintf(text, sizeof text, "%.130e", halfway);
        std::string mantissa(text);
        const std::string exponent = mantissa.substr(mantissa.find('e'));
        mantissa.resize(mantissa.find('e'));
        const std::string zeros(300, '0');
        expectPiecesReadAsWhole(mantissa + exponent);
        expectPiecesReadAsWhole(mantissa + zeros + "1" + exponent);
        expectPiecesReadAsWhole(mantissa + zeros + zeros + exponent);
        // Just below: the last digit one less, nines after it.
        std::string below = mantissa;
        std::size_t at = below.size() - 1;
        while (below[at] == '0') below[at--] = '9';
        if (below[at] != '.') --below[at];
        expectPiecesReadAsWhole(below + std::string(300, '9') + exponent);
    }
}

struct indexOutcome {
    bool sawDigit;
    bool negative;
    std::string digits;
    std::size_t end;

    bool operator==(const indexOutcome&) const = default;
};

// The index rule read whole: a sign, the digits, their significant ones.
indexOutcome indexWhole(const std::string& text) {
    std::size_t at = text.empty() ? 0 : text[0] == '+' || text[0] == '-';
    const std::size_t first = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    const std::string digits = text.substr(first, at - first);
    const std::size_t significant = digits.find_first_not_of('0');
    return {at != first, !text.empty() && text[0] == '-',
            significant == std::string::npos ? "" : digits.substr(significant), at};
}

indexOutcome indexInPieces(const std::string& text, std::size_t pieceSize) {
    indexPieces index;
    std::size_t stop = text.size();
    for (std::size_t from = 0; from < text.size(); from += pieceSize) {
        const char* const piece = text.data() + from;
        const char* const pieceEnd = text.data() + std::min(text.size(), from + pieceSize);
        const char* const taken = takeIndexText(index, piece, pieceEnd);
        if (taken != pieceEnd) {
            stop = static_cast<std::size_t>(taken - text.data());
            break;
        }
    }
    const std::string digits(indexDigits(index));
    if (index.significant <= 19) {
        EXPECT_EQ(digits.empty() ? 0 : std::stoull(digits), index.value) << text;
    }
    return {index.sawDigit, index.negative, digits, stop};
}

TEST(numberPieces, IndexInPiecesGivesItsValueAndTheDigitsItsReportNames) {
    const std::string zeros(5000, '0');
    const std::string cases[] = {
        "",
        "-",
        "+",
        "x",
        "-x",
        "0",
        "-0",
        "7",
        "+7//1",
        "-12/3/4",
        zeros + "42 1",
        "-" + zeros,
        "18446744073709551615",
        "18446744073709551616",
        "1234567890123456789",
        "12345678901234567890",
        zeros + "98765432109876543210987654321 x",
        "1" + zeros,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.size() < 100 ? text : text.substr(0, 40));
        const indexOutcome whole = indexWhole(text);
        for (std::size_t size :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
            EXPECT_EQ(indexInPieces(text, size), whole) << "pieces of " << size;
        }
    }
}

}  // namespace
