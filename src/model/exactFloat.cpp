// exactFloat: the reading of any number, however many digits or however
// large its exponent, correctly rounded to a float: readFloat on bytes
// (lineReader.h). The slow way, kept apart from the usual shape, which
// lineReader.h reads inline, so that the common case stays small.

#include "lineReader.h"

#include "digits.h"
#include "plainDecimal.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

// Every power of ten up to 1e10 is exact in a float (5^10 < 2^24), so one
// multiplication or division by it rounds once, correctly.
constexpr float exactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr std::int64_t largestExactPower = 10;
constexpr std::uint64_t largestExactSignificand = std::uint64_t{1} << 24;

// Enough to decide any overflow or underflow; larger exponents saturate so
// that a million-digit exponent cannot overflow the arithmetic.
constexpr std::int64_t exponentCap = 1000000000;
constexpr std::size_t keptDigits = 19;  // 10^19 - 1 still fits 64 bits

// A decimal without exponent of up to nineteen digits, the shape of nearly
// every coordinate too long for readFloat's own quick way, in one pass over
// its digits. Returns its end, or null when it is of another shape or too
// close to a halfway point between floats to round through a double.
const char* readPlainDecimal(const char* const start, const char* const end, float& value) {
    const char* p = start;
    const bool negative = p != end && *p == '-';
    p += p != end && (*p == '+' || *p == '-');
    std::uint64_t significand = 0;  // wraps past 19 digits, then unused
    std::size_t digitCount = readDigits(start, p, end, significand);
    std::size_t fractionDigits = 0;
    if (p != end && *p == '.') {
        ++p;
        fractionDigits = readDigits(start, p, end, significand);
        digitCount += fractionDigits;
    }
    const bool exponentFollows = p != end && (*p == 'e' || *p == 'E');
    if (digitCount == 0 || digitCount > keptDigits || exponentFollows) return nullptr;
    if (!roundPlainDecimal(significand, static_cast<unsigned>(fractionDigits), negative, value)) {
        return nullptr;
    }
    return p;
}

}  // namespace

// The significand is kept to nineteen digits, which decides every case
// from_chars is then asked to round.
const char* readFloat(const char* const start, const char* const end, float& value) {
    if (const char* const plainEnd = readPlainDecimal(start, end, value)) return plainEnd;
    const char* p = start;

    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    // The number is significand * 10^exponent, up to digits dropped past the
    // first nineteen significant ones (truncated says whether any was not 0).
    std::uint64_t significand = 0;
    std::size_t significantDigits = 0;
    std::int64_t exponent = 0;
    bool truncated = false;
    bool sawDigit = false;

    // A digit joins the significand while fewer than nineteen are kept;
    // past them it only moves the exponent (before the point) and says
    // whether the kept ones are exact.
    const auto takeDigit = [&](char c, bool afterPoint) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (significantDigits < keptDigits) {
            if (significand != 0 || digit != 0) {
                significand = significand * 10 + digit;
                ++significantDigits;
            }
            if (afterPoint) --exponent;
        } else {
            if (!afterPoint) ++exponent;
            truncated |= digit != 0;
        }
    };
    for (; p != end && isDigit(*p); ++p) {
        sawDigit = true;
        takeDigit(*p, false);
    }
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            sawDigit = true;
            takeDigit(*p, true);
        }
    }
    if (!sawDigit) return nullptr;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        // "1e", "1e+" and "1ex" took the exponent letter: not a number.
        if (p == end || !isDigit(*p)) return nullptr;
        std::int64_t written = 0;
        for (; p != end && isDigit(*p); ++p) {
            if (written < exponentCap) written = written * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -written : written;
    }

    if (significand == 0) {
        value = negative ? -0.0f : 0.0f;
    } else if (!truncated && significand <= largestExactSignificand &&
               exponent >= -largestExactPower && exponent <= largestExactPower) {
        float result = static_cast<float>(significand);
        if (exponent < 0) {
            result /= exactPowersOfTen[-exponent];
        } else {
            result *= exactPowersOfTen[exponent];
        }
        value = negative ? -result : result;
    } else {
        // from_chars rounds correctly whatever the number of digits, but takes
        // no '+' and reports underflow as out of range, where we want zero.
        const char* const digits = *start == '+' ? start + 1 : start;
        float result = 0.0f;
        const std::from_chars_result converted =
            std::from_chars(digits, p, result, std::chars_format::general);
        if (converted.ec == std::errc::result_out_of_range &&
            exponent + static_cast<std::int64_t>(significantDigits) <= 0) {
            result = negative ? -0.0f : 0.0f;
        } else if (converted.ec != std::errc() || converted.ptr != p) {
            return nullptr;
        }
        value = result;
    }
    return p;
}
