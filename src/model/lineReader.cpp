#include "lineReader.h"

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
    if (p == start) {
        reader.failed = true;
        return false;
    }
    field = std::string_view(start, static_cast<std::size_t>(p - start));
    reader.position = static_cast<std::size_t>(p - begin);
    return true;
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
