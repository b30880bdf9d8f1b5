#include "face.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "digits.h"
#include "eightBytes.h"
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

// The usual field, "123//123" and the like: up to seven digits, then the
// field's end within sixteen bytes, both found from one load. Leaves `p`
// and `ref` alone and returns false for any other field, which the general
// reading then takes.
inline bool readShortReference(const char* const begin, const char*& p,
                        const char* const end, reference& ref) {
    using namespace eightBytes;
    sixteen bytes;
    if (!loadSixteen(begin, p, end, bytes)) return false;
    const std::uint64_t values = bytes.low ^ (everyByte * '0');
    const std::uint64_t notDigit = digitDetail::notDigitsUpToHighByte(values);  // first mark only
    if (notDigit == 0) return false;
    const unsigned length = firstMarked(notDigit);
    if (length == 0) return false;
    // The first byte below '!' after the digits: the digits themselves are
    // none, so this mark is exact.
    const std::uint64_t lowMarks = markBelowExclamation(bytes.low);
    const std::uint64_t highMarks = markBelowExclamation(bytes.high);
    const char* const fieldEnd =
        lowMarks != 0 ? p + firstMarked(lowMarks)
                      : highMarks != 0 ? p + 8 + firstMarked(highMarks) : end;
    if (fieldEnd >= end) {
        if (end - p > 16) return false;  // the field runs on past sixteen bytes
    } else if (!isWhiteSpace(static_cast<unsigned char>(*fieldEnd))) {
        return false;  // a control character inside the field
    }
    ref.digits = std::string_view(p, length);
    ref.value = digitDetail::valueOfEight(values << (8 * (8 - length)));
    p = fieldEnd < end ? fieldEnd : end;
    return true;
}

// Reads the reference at the start of the field at `p` and moves `p` to the
// end of the field, in one pass over its bytes. False when the field does
// not begin with an index.
bool readReference(const char* const begin, const char*& p,
                   const char* const end, reference& ref) {
    ref.negative = *p == '-';
    p += *p == '+' || *p == '-';
    if (readShortReference(begin, p, end, ref)) return true;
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

// "Wielokat #<faceNumber>", kept from one report to the next: the number
// nearly always goes up by one, which is a carry through its last digits
// instead of a division per digit. Right-aligned, so that a carry out of the
// first digit only moves the start. Right after it stands the rest of a
// valid report for the last vertex count, which in a mesh seldom changes:
// the usual report is then one append of text that is already there.
constexpr std::size_t reportHeadWidth = reportStart.size() + maxDecimalDigits;
constexpr std::size_t validTailWidth = validMiddle.size() + maxDecimalDigits + validEnd.size();

struct reportHead {
    std::uint64_t number = 0;
    std::size_t start = reportHeadWidth;  // where the text begins; none yet
    std::uint64_t tailCount = 0;          // the vertex count the tail names
    std::size_t tailLength = 0;           // none yet
    char text[reportHeadWidth + validTailWidth] = {};  // head ends at reportHeadWidth
};

reportHead faceReportHead;

// Brings the head up to faceNumber.
void updateReportHead(reportHead& head) {
    constexpr std::size_t last = reportHeadWidth - 1;
    const std::size_t firstDigit = head.start + reportStart.size();
    if (head.number + 1 == faceNumber && head.start != reportHeadWidth) {
        std::size_t i = last;
        while (head.text[i] == '9' && i > firstDigit) head.text[i--] = '0';
        if (head.text[i] != '9') {
            ++head.text[i];
        } else {  // all nines: 999 becomes 1000, which needs a digit more
            head.text[i] = '0';
            head.text[firstDigit - 1] = '1';
            --head.start;
            std::memcpy(head.text + head.start, reportStart.data(), reportStart.size());
        }
    } else if (head.number != faceNumber || head.start == reportHeadWidth) {
        char* const digits = formatDecimal(faceNumber, head.text + reportHeadWidth);
        head.start = static_cast<std::size_t>(digits - head.text) - reportStart.size();
        std::memcpy(head.text + head.start, reportStart.data(), reportStart.size());
    }
    head.number = faceNumber;
}

// "Wielokat #<faceNumber>" at `p`, which must have room for reportHeadWidth
// bytes: copied at that fixed width, without a call for a length known only
// now.
char* putReportStart(char* p) {
    reportHead& head = faceReportHead;
    updateReportHead(head);
    std::memcpy(p, head.text + head.start, reportHeadWidth);
    return p + (reportHeadWidth - head.start);
}

// The name may have any number of digits, so only the fixed part is put
// together on the stack. Room for the whole line is made first, so that
// running out of memory leaves no half-written report behind.
void reportInvalid(std::string& report, const reference& ref) {
    const std::string_view digits = significantDigits(ref.digits);
    char head[reportStart.size() + maxDecimalDigits + invalidMiddle.size() + 1];
    char* p = putReportStart(head);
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

void reportValid(std::string& report, std::uint64_t vertexTotal) {
    reportHead& head = faceReportHead;
    updateReportHead(head);
    if (head.tailLength == 0 || head.tailCount != vertexTotal) {
        char* const tail = head.text + reportHeadWidth;
        char* p = put(tail, validMiddle);
        p = putDecimal(p, vertexTotal);
        p = put(p, validEnd);
        head.tailCount = vertexTotal;
        head.tailLength = static_cast<std::size_t>(p - tail);
    }
    report.append(head.text + head.start, reportHeadWidth - head.start + head.tailLength);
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
        // The field before ended at white space: one byte of it is known.
        p += p != end && *p == ' ';
        reference ref;
        ref.negative = false;
        // Nearly every field starts right there with its digits; only the
        // others are looked at byte by byte: more white space, a sign, a
        // long index, the end of the line.
        if (!readShortReference(begin, p, end, ref)) {
            while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
            if (p == end) break;
            if (!readReference(begin, p, end, ref)) break;
        }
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
