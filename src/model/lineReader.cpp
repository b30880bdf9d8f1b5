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

// 10^-k rounded to the nearest double, for the digits after the point.
constexpr double negativePowersOfTen[] = {
    1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,
    1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19};

// significand * 10^-k computed in doubles is off the exact decimal by at
// most three roundings of 2^-53 each, three units in the last place. The
// float nearest to it is the float nearest to the decimal unless a point
// halfway between two floats lies within those three units: then the two
// may round apart. The halfway points are where the 29 bits the float drops
// read 2^28; a margin of eight units leaves room to spare. Valid in the
// normal float range, which every number of up to nineteen digits without an
// exponent is in (zero included: its bits are all zero).
bool mayRoundApart(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr std::uint64_t droppedBits = (std::uint64_t{1} << 29) - 1;
    constexpr std::uint64_t halfway = std::uint64_t{1} << 28;
    constexpr std::uint64_t margin = 8;
    return (bits & droppedBits) - (halfway - margin) < 2 * margin;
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
    // fewer without an exponent are rounded to a double by a multiplication,
    // not a division, then to the float.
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
        const double result =
            static_cast<double>(significand) * negativePowersOfTen[-exponent];
        if (!mayRoundApart(result)) {
            value = static_cast<float>(withSign(result, negative));
            reader.position = static_cast<std::size_t>(p - begin);
            return true;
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
