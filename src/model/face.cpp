#include "face.h"

#include <cstddef>
#include <string_view>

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

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// What the start of one reference field says.
struct reference {
    bool negative;
    std::string_view digits;  // without leading zeros; empty for zero
};

bool readReference(std::string_view field, reference& ref) {
    std::size_t p = 0;
    ref.negative = false;
    if (field[0] == '+' || field[0] == '-') {
        ref.negative = field[0] == '-';
        p = 1;
    }
    const std::size_t first = p;
    while (p < field.size() && field[p] == '0') ++p;
    const std::size_t significant = p;
    while (p < field.size() && isDigit(field[p])) ++p;
    if (p == first) return false;
    ref.digits = field.substr(significant, p - significant);
    return true;
}

// The value of the digits, or a value above any vertex count when there are
// too many digits to hold.
std::uint64_t valueOf(std::string_view digits) {
    if (digits.size() > numberFitsDigits) return UINT64_MAX;
    std::uint64_t value = 0;
    for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

// The vertex number the reference names, or 0 when it names none.
std::uint64_t resolve(const reference& ref, std::uint64_t defined) {
    const std::uint64_t n = valueOf(ref.digits);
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

void append(std::string& report, std::string_view text) {
    report.append(text.data(), text.size());
}

void appendDecimal(std::string& report, std::uint64_t value) {
    char digits[maxDecimalDigits];
    char* const end = digits + maxDecimalDigits;
    const char* const begin = formatDecimal(value, end);
    report.append(begin, static_cast<std::size_t>(end - begin));
}

// Room for the whole line first, so that running out of memory leaves no
// half-written report behind.
void reserveLine(std::string& report, std::size_t length) {
    if (report.capacity() - report.size() < length) {
        report.reserve(report.size() + length);
    }
}

void reportInvalid(std::string& report, const reference& ref) {
    const std::size_t nameLength =
        ref.digits.empty() ? 1 : ref.digits.size() + (ref.negative ? 1 : 0);
    reserveLine(report, reportStart.size() + maxDecimalDigits +
                            invalidMiddle.size() + nameLength +
                            invalidEnd.size());
    append(report, reportStart);
    appendDecimal(report, faceNumber);
    append(report, invalidMiddle);
    if (ref.digits.empty()) {
        report.push_back('0');
    } else {
        if (ref.negative) report.push_back('-');
        append(report, ref.digits);
    }
    append(report, invalidEnd);
}

void reportValid(std::string& report, std::uint64_t vertexTotal) {
    reserveLine(report, reportStart.size() + maxDecimalDigits +
                            validMiddle.size() + maxDecimalDigits +
                            validEnd.size());
    append(report, reportStart);
    appendDecimal(report, faceNumber);
    append(report, validMiddle);
    appendDecimal(report, vertexTotal);
    append(report, validEnd);
}

}  // namespace

void checkFace(lineReader& reader, face& polygon, std::string& report) {
    polygon.indices.clear();
    const std::uint64_t defined = vertexCount(vertices);
    std::string_view field;
    while (readToken(reader, field)) {
        reference ref;
        if (!readReference(field, ref)) break;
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
