#include "lineReader.h"

#include "digits.h"
#include "eightBytes.h"
#include "exactFloat.h"
#include "plainDecimal.h"

#include <cstdint>
#include <cstring>

namespace {

const char* skipWhiteSpace(const char* p, const char* end) {
    while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The usual coordinate, "123.456789" after its sign: up to seven digits, a
// point and up to seven digits, or up to seven digits alone, read from the
// sixteen bytes at `p` without a branch on the digits. The point's place
// and the number's end come from one mask each, so the fraction does not
// wait on a second load. Any other shape (fewer than eight bytes left, a
// longer run, an exponent, no digit) is left to the general reading, and
// `stop` is then null.
struct shortDecimal {
    std::uint64_t significand;
    unsigned fractionDigits;
    const char* stop;
};

// Whether a byte, xor '0', is "e" or "E".
bool isExponentLetter(unsigned value) { return ((value ^ '0') | 0x20) == 'e'; }

shortDecimal readShortDecimal(const char* p, const char* end) {
    using namespace eightBytes;
    using digitDetail::powersOfTen;
    using digitDetail::valueOfEight;
    shortDecimal result{0, 0, nullptr};
    const std::ptrdiff_t left = end - p;
    if (left < 8) return result;
    // Digits become 0 to 9; bytes past the end of the line read as zero
    // bytes, which are no digits.
    const std::uint64_t first = load(p) ^ (everyByte * '0');
    const std::uint64_t second =
        (left >= 16 ? load(p + 8) : left > 8 ? loadTail(end, left - 8) : 0) ^
        (everyByte * '0');
    const std::uint64_t firstMarks = digitDetail::notDigits(first);
    if (firstMarks == 0) return result;
    const unsigned integerDigits = firstMarked(firstMarks);
    const unsigned afterInteger =
        static_cast<unsigned>(first >> (8 * integerDigits)) & 0xFF;
    const std::uint64_t integerValue =
        integerDigits == 0 ? 0 : valueOfEight(first << (8 * (8 - integerDigits)));
    if (afterInteger != ('.' ^ '0')) {
        if (integerDigits == 0 || isExponentLetter(afterInteger)) return result;
        result.significand = integerValue;
        result.stop = p + integerDigits;
        return result;
    }
    // The eight bytes after the point, and which of them are no digits.
    const unsigned shift = 8 * integerDigits;
    const std::uint64_t fraction =
        ((first >> shift) >> 8) | (second << (56 - shift));
    const std::uint64_t fractionMarks =
        ((firstMarks >> shift) >> 8) | (digitDetail::notDigits(second) << (56 - shift));
    if (fractionMarks == 0) return result;
    const unsigned fractionDigits = firstMarked(fractionMarks);
    const unsigned afterFraction =
        static_cast<unsigned>(fraction >> (8 * fractionDigits)) & 0xFF;
    if (integerDigits + fractionDigits == 0 || isExponentLetter(afterFraction)) {
        return result;
    }
    const std::uint64_t fractionValue =
        fractionDigits == 0 ? 0 : valueOfEight(fraction << (8 * (8 - fractionDigits)));
    result.significand = integerValue * powersOfTen[fractionDigits] + fractionValue;
    result.fractionDigits = fractionDigits;
    result.stop = p + integerDigits + 1 + fractionDigits;
    return result;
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
    const char* p = begin + reader.position;
    // Coordinates are nearly always one space apart; anything else is left
    // to the general reading below.
    p += p != end && *p == ' ';
    const char* const number = p;
    const bool negative = p != end && *p == '-';
    p += negative;
    const shortDecimal quick = readShortDecimal(p, end);
    if (quick.stop != nullptr &&
        roundPlainDecimal(quick.significand, quick.fractionDigits, negative, value)) {
        reader.position = static_cast<std::size_t>(quick.stop - begin);
        return true;
    }
    const char* const numberEnd = readFloatExactly(skipWhiteSpace(number, end), end, value);
    if (numberEnd == nullptr) {
        reader.failed = true;
        return false;
    }
    reader.position = static_cast<std::size_t>(numberEnd - begin);
    return true;
}
