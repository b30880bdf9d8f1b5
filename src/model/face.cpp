#include "face.h"

#include <cstddef>
#include <limits>
#include <string_view>

#include "digits.h"
#include "scan.h"
#include "vertex.h"

std::uint64_t faceNumber = 1;
reportText faceReports;

void startModel(std::string_view lineBreak) {
    vertices = vertexList{};
    faceNumber = 1;
    faceReports = reportText{};
    faceReports.lineBreak = lineBreak;
}

namespace {

constexpr std::size_t numberFitsDigits = 19;  // any 19 digits fit 64 bits

// What the start of one reference field says.
struct reference {
    const char* start;  // the field's first byte, its sign if it has one
    bool negative;
    vertexNumber value;  // above any vertex count when too large to hold
};

// The index's digits as written, leading zeros included: looked for again
// only for the report of a failing index, so that the usual reference
// keeps nothing but its value.
std::string_view digitsOf(const reference& ref, const char* const end) {
    const char* const first = ref.start + (*ref.start == '+' || *ref.start == '-');
    const char* last = first;
    while (last != end && isDigit(*last)) ++last;
    return std::string_view(first, static_cast<std::size_t>(last - first));
}

// The usual field, from one load of its bytes. Leaves `p` and `ref` alone
// and returns false for any other field, which the general reading then
// takes.
inline bool readShortReference(const char* const begin, const char*& p, const char* const end,
                               reference& ref) {
    const shortIndex index = scan::readShortIndex(begin, p, end);
    if (index.fieldEnd == nullptr) return false;
    ref.value = index.value;
    p = index.fieldEnd;
    return true;
}

// The value of an index of `length` digits from `first`, read into
// `value` (which wraps past 19 digits): above any vertex count when it is
// too large to hold.
inline vertexNumber indexValue(const char* const first, const std::size_t length,
                               const std::uint64_t value) {
    // Only an overlong index needs its leading zeros counted.
    const std::string_view digits(first, length);
    // Any vertex count is below the largest vertexNumber.
    const bool tooLarge =
        (length > numberFitsDigits && significantDigits(digits).size() > numberFitsDigits) ||
        value > std::numeric_limits<vertexNumber>::max();
    return tooLarge ? std::numeric_limits<vertexNumber>::max() : static_cast<vertexNumber>(value);
}

// Reads the reference at the start of the field at `p` and moves `p` to the
// end of the field, in one pass over its bytes. False when the field does
// not begin with an index.
bool readReference(const char* const begin, const char*& p, const char* const end, reference& ref) {
    ref.negative = *p == '-';
    p += *p == '+' || *p == '-';
    if (readShortReference(begin, p, end, ref)) return true;
    const char* const first = p;
    std::uint64_t value = 0;  // wraps past 19 digits, then unused
    const std::size_t length = readDigits(begin, p, end, value);
    if (length == 0) return false;
    ref.value = indexValue(first, length, value);
    p = scan::findWhiteSpace(begin, p, end);
    return true;
}

// The vertex number the reference names, or 0 when it names none.
vertexNumber resolve(const reference& ref, vertexNumber defined) {
    const vertexNumber n = ref.value;
    if (!ref.negative) return n <= defined ? n : 0;
    return n <= defined ? defined + 1 - n : 0;  // "-0" stays 0
}

}  // namespace

void checkFace(lineReader& reader, face& polygon, outputBuffer& report) {
    polygon.indices.clear();
    const vertexNumber defined = vertexCount(vertices);
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    const char* p = begin + reader.position;
    if (reader.failed) p = end;
    reference ref;
    p += p != end && *p == ' ';
    for (;;) {
        ref.start = p;
        ref.negative = false;
        // Nearly every field starts right there with its digits; only the
        // others are looked at byte by byte: more white space, a sign, a
        // long index, the end of the line.
        if (!readShortReference(begin, p, end, ref)) {
            while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
            if (p == end) break;
            ref.start = p;
            if (!readReference(begin, p, end, ref)) break;
        }
        // The field ended at white space or at the line's end. Its one byte
        // of white space is passed over without being read again: the next
        // field's start then waits only on this one's end, not on a load.
        p += p != end;
        const vertexNumber number = resolve(ref, defined);
        if (!isDefinedVertex(vertices, number)) {
            reportInvalid(faceReports, faceNumber, ref.negative, digitsOf(ref, end), report);
            ++faceNumber;
            return;
        }
        polygon.indices.push_back(number);
    }
    reportValid(faceReports, faceNumber, polygon.indices.size(), report);
    ++faceNumber;
}

bool checkFacePiece(facePieces& reading, std::string_view piece, bool lineEnds, face& polygon,
                    outputBuffer& report) {
    if (!reading.begun) {
        polygon.indices.clear();
        reading.begun = true;
    }
    const char* const begin = piece.data();
    const char* const end = begin + piece.size();
    const char* p = begin;
    const vertexNumber defined = vertexCount(vertices);
    for (;;) {
        if (reading.inField) {
            // The rest of a reference's field is not looked at.
            p = scan::findWhiteSpace(begin, p, end);
            if (p == end && !lineEnds) return false;
            reading.inField = false;
        }
        if (!reading.inIndex) {
            while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
            if (p == end && !lineEnds) return false;
            if (p == end) break;
            reading.index = indexPieces{};
            reading.inIndex = true;
        }
        p = takeIndexText(reading.index, p, end);
        if (p == end && !lineEnds) return false;  // the digits may go on
        reading.inIndex = false;
        const indexPieces& index = reading.index;
        if (!index.sawDigit) break;  // the field does not begin with an index
        const bool tooLarge = index.significant > numberFitsDigits ||
                              index.value > std::numeric_limits<vertexNumber>::max();
        const reference ref{nullptr, index.negative,
                            tooLarge ? std::numeric_limits<vertexNumber>::max()
                                     : static_cast<vertexNumber>(index.value)};
        const vertexNumber number = resolve(ref, defined);
        if (!isDefinedVertex(vertices, number)) {
            reportInvalid(faceReports, faceNumber, index.negative, indexDigits(index), report);
            ++faceNumber;
            return true;
        }
        polygon.indices.push_back(number);
        reading.inField = true;
    }
    reportValid(faceReports, faceNumber, polygon.indices.size(), report);
    ++faceNumber;
    return true;
}
