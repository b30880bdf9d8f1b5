#include "face.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "digits.h"
#include "vertex.h"

std::uint64_t faceNumber = 1;

namespace {

constexpr std::string_view reportStart = "Wielokat #";
constexpr std::string_view invalidMiddle =
    " jest niepoprawny! Wierzcholek o indeksie ";
constexpr std::string_view invalidEnd =
    " nie zostal wczesniej poprawnie zdefiniowany!\n";
constexpr std::string_view validMiddle =
    " jest zdefiniowany poprawnie. Sklada sie z ";
constexpr std::string_view validEnd = " wierzcholkow.\n";

constexpr std::size_t maxDecimalDigits = 20;  // of a 64-bit number
constexpr std::size_t numberFitsDigits = 19;  // any 19 digits fit 64 bits

// What the start of one reference field says.
struct reference {
    bool negative;
    std::string_view digits;  // as written, leading zeros included
    std::uint64_t value;      // above any vertex count when too long to hold
};

// The digits without leading zeros; empty for zero. Only a failing or an
// overlong reference needs them, so the zeros are not skipped up front.
std::string_view significantDigits(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Reads the reference at the start of the field at `p` and moves `p` to the
// end of the field, in one pass over its bytes. False when the field does
// not begin with an index.
bool readReference(const char* const begin, const char*& p,
                   const char* const end, reference& ref) {
    ref.negative = *p == '-';
    p += *p == '+' || *p == '-';
    const char* const first = p;
    std::uint64_t value = 0;  // wraps past 19 digits, then unused
    const std::size_t length = readDigits(begin, p, end, value);
    if (length == 0) return false;
    ref.digits = std::string_view(first, length);
    ref.value = length > numberFitsDigits &&
                        significantDigits(ref.digits).size() > numberFitsDigits
                    ? UINT64_MAX
                    : value;
    p = findWhiteSpace(begin, p, end);
    return true;
}

// The vertex number the reference names, or 0 when it names none.
std::uint64_t resolve(const reference& ref, std::uint64_t defined) {
    const std::uint64_t n = ref.value;
    if (!ref.negative) return n <= defined ? n : 0;
    return n <= defined ? defined + 1 - n : 0;  // "-0" stays 0
}

char* formatDecimal(std::uint64_t value, char* end) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return p;
}

char* put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* putDecimal(char* p, std::uint64_t value) {
    char digits[maxDecimalDigits];
    char* const end = digits + maxDecimalDigits;
    const char* const begin = formatDecimal(value, end);
    return put(p, std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// The name may have any number of digits, so only the fixed part is put
// together on the stack. Room for the whole line is made first, so that
// running out of memory leaves no half-written report behind.
void reportInvalid(std::string& report, const reference& ref) {
    const std::string_view digits = significantDigits(ref.digits);
    char head[reportStart.size() + maxDecimalDigits + invalidMiddle.size() + 1];
    char* p = put(head, reportStart);
    p = putDecimal(p, faceNumber);
    p = put(p, invalidMiddle);
    if (digits.empty()) {
        *p++ = '0';
    } else if (ref.negative) {
        *p++ = '-';
    }
    const std::size_t headLength = static_cast<std::size_t>(p - head);
    const std::size_t length = headLength + digits.size() + invalidEnd.size();
    if (report.capacity() - report.size() < length) report.reserve(report.size() + length);
    report.append(head, headLength);
    report.append(digits.data(), digits.size());
    report.append(invalidEnd.data(), invalidEnd.size());
}

// The line is put together on the stack and appended at once: one append per
// polygon instead of five.
void reportValid(std::string& report, std::uint64_t vertexTotal) {
    char line[reportStart.size() + maxDecimalDigits + validMiddle.size() +
              maxDecimalDigits + validEnd.size()];
    char* p = put(line, reportStart);
    p = putDecimal(p, faceNumber);
    p = put(p, validMiddle);
    p = putDecimal(p, vertexTotal);
    p = put(p, validEnd);
    report.append(line, static_cast<std::size_t>(p - line));
}

}  // namespace

void checkFace(lineReader& reader, face& polygon, std::string& report) {
    polygon.indices.clear();
    const std::uint64_t defined = vertexCount(vertices);
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    const char* p = begin + reader.position;
    if (reader.failed) p = end;
    for (;;) {
        while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
        if (p == end) break;
        reference ref;
        if (!readReference(begin, p, end, ref)) break;
        const std::uint64_t number = resolve(ref, defined);
        if (!isDefinedVertex(vertices, number)) {
            reportInvalid(report, ref);
            ++faceNumber;
            return;
        }
        polygon.indices.push_back(number);
    }
    reportValid(report, polygon.indices.size());
    ++faceNumber;
}
