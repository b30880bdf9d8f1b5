/*
 * Cuts fields out of a line by position: each reading skips white space, takes what it can and
 * moves `position` just past it, or sets `failed` and leaves `position` where it was.
 * readFloatGenerally does not test `failed` itself: the inline readFloat has done so before
 * calling it.
 */
#include "lineReader.h"

#include "digits.h"

namespace {

const char* skipWhiteSpace(const char* p, const char* end) {
    while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace

bool readToken(lineReader& reader, std::string_view& field) {
    if (reader.failed) return false;
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    const char* const start = skipWhiteSpace(begin + reader.position, end);
    const char* p = start;
    while (p != end && !isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    // Nothing but white space, or nothing at all, was left; `field` keeps its old value.
    if (p == start) {
        reader.failed = true;
        return false;
    }
    field = std::string_view(start, static_cast<std::size_t>(p - start));
    reader.position = static_cast<std::size_t>(p - begin);
    return true;
}

const char* floatTextEnd(const char* const start, const char* const end) {
    const char* p = start;
    p += p != end && (*p == '+' || *p == '-');
    const char* const digitsStart = p;
    while (p != end && isDigit(*p)) ++p;
    bool sawDigit = p != digitsStart;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        while (p != end && isDigit(*p)) ++p;
        // "5." and ".5" both count as having a digit, "." alone does not.
        sawDigit |= p != fractionStart;
    }
    // Without a digit before it, an "e" ends the text. After one, "1e+" is taken whole, though no
    // exponent digit has come yet.
    if (!sawDigit || p == end || (*p != 'e' && *p != 'E')) return p;
    ++p;
    p += p != end && (*p == '+' || *p == '-');
    while (p != end && isDigit(*p)) ++p;
    return p;
}

bool lineReaderDetail::readFloatGenerally(lineReader& reader, float& value) {
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    const char* const start = skipWhiteSpace(begin + reader.position, end);
    const char* const numberEnd = readFloat(start, end, value);
    if (numberEnd == nullptr) {
        reader.failed = true;
        return false;
    }
    reader.position = static_cast<std::size_t>(numberEnd - begin);
    return true;
}
