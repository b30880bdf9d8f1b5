#include "lineReader.h"

#include "digits.h"
#include "eightBytes.h"
#include "exactFloat.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t keptDigits = 19;  // 10^19 - 1 still fits 64 bits

const char* skipWhiteSpace(const char* p, const char* end) {
    while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Every power of ten up to 1e22 is exact in a double (5^22 < 2^53).
constexpr double exactDoublePowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int largestExactDoublePower = 22;
constexpr std::uint64_t largestExactDoubleSignificand = std::uint64_t{1} << 53;

// A double rounded once from the decimal rounds on to the right float unless
// it fell exactly halfway between two floats: the decimal may have been just
// above or below. Valid for doubles in the normal float range, where the
// float keeps the top 24 of the 53 significand bits.
bool isHalfwayBetweenFloats(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr std::uint64_t droppedBits = (std::uint64_t{1} << 29) - 1;
    return (bits & droppedBits) == std::uint64_t{1} << 28;
}

// The sign put in without a branch: it is as random as the data.
double withSign(double d, bool negative) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits |= std::uint64_t{negative} << 63;
    std::memcpy(&d, &bits, sizeof bits);
    return d;
}

}  // namespace

const char* findWhiteSpace(const char* const begin, const char* p,
                           const char* const end) {
    for (;;) {
        std::uint64_t word;
        if (end - p >= 8) {
            word = eightBytes::load(p);
        } else if (end - begin >= 8 && p != end) {
            word = eightBytes::loadTail(end, end - p);  // zeros past the end
        } else {
            while (p != end && !isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
            return p;
        }
        const std::uint64_t marks = eightBytes::markBelowExclamation(word);
        if (marks == 0) {
            p += 8;
            continue;
        }
        // A mark is white space or another control character, which is an
        // ordinary byte of a field.
        const char* const candidate = p + eightBytes::firstMarked(marks);
        if (candidate >= end) return end;
        if (isWhiteSpace(static_cast<unsigned char>(*candidate))) return candidate;
        p = candidate + 1;
    }
}

lineReader makeLineReader(std::string_view line) {
    lineReader reader;
    reader.text = line;
    return reader;
}

bool readToken(lineReader& reader, std::string_view& field) {
    if (reader.failed) return false;
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    const char* const start = skipWhiteSpace(begin + reader.position, end);
    const char* p = start;
    while (p != end && !isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    if (p == start) {
        reader.failed = true;
        return false;
    }
    field = std::string_view(start, static_cast<std::size_t>(p - start));
    reader.position = static_cast<std::size_t>(p - begin);
    return true;
}

bool readFloat(lineReader& reader, float& value) {
    if (reader.failed) return false;
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    const char* const start = skipWhiteSpace(begin + reader.position, end);
    const char* p = start;

    // The common number, "-123.456789", read in one pass: nineteen digits or
    // fewer and a small power of ten need only one rounding, in a double.
    // Signs come in any order: no branch on them.
    const bool negative = p != end && *p == '-';
    p += p != end && (*p == '+' || *p == '-');
    std::uint64_t significand = 0;  // wraps past 19 digits, then unused
    std::size_t digitCount = readDigits(begin, p, end, significand);
    std::int64_t exponent = 0;
    if (p != end && *p == '.') {
        ++p;
        const std::size_t fractionDigits = readDigits(begin, p, end, significand);
        digitCount += fractionDigits;
        exponent = -static_cast<std::int64_t>(fractionDigits);
    }
    const bool exponentFollows = p != end && (*p == 'e' || *p == 'E');
    if (digitCount != 0 && digitCount <= keptDigits && !exponentFollows) {
        if (significand == 0) {
            value = negative ? -0.0f : 0.0f;
            reader.position = static_cast<std::size_t>(p - begin);
            return true;
        }
        if (significand <= largestExactDoubleSignificand &&
            exponent >= -largestExactDoublePower) {
            double result = static_cast<double>(significand);
            result /= exactDoublePowersOfTen[-exponent];
            if (!isHalfwayBetweenFloats(result)) {
                value = static_cast<float>(withSign(result, negative));
                reader.position = static_cast<std::size_t>(p - begin);
                return true;
            }
        }
    }

    const char* const numberEnd = readFloatExactly(start, end, value);
    if (numberEnd == nullptr) {
        reader.failed = true;
        return false;
    }
    reader.position = static_cast<std::size_t>(numberEnd - begin);
    return true;
}
