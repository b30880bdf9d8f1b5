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

// How the reading of a reference's field in a piece of its line ended.
enum class fieldReading {
    taken,        // `p` is at the field's end: white space or `end`
    noReference,  // the field does not begin with an index
    goesOn,       // the sign or the digits reach `end`, and the line goes on
};

// readReference for a field in a piece of a polygon line, which ends at
// `end` with `lineEnds` and goes on after it otherwise. Apart from the usual
// check's, so that that one keeps its single caller.
fieldReading readPieceReference(const char* const begin, const char*& p, const char* const end,
                                bool lineEnds, reference& ref) {
    ref.negative = *p == '-';
    p += *p == '+' || *p == '-';
    const char* const first = p;
    std::uint64_t value = 0;
    const std::size_t length = readDigits(begin, p, end, value);
    if (p == end && !lineEnds) return fieldReading::goesOn;
    if (length == 0) return fieldReading::noReference;
    ref.value = indexValue(first, length, value);
    p = scan::findWhiteSpace(begin, p, end);
    return fieldReading::taken;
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

pieceReading checkFacePiece(facePieces& reading, std::string_view piece, bool lineEnds,
                            face& polygon, outputBuffer& report) {
    if (!reading.begun) {
        polygon.indices.clear();
        reading.begun = true;
    }
    const char* const begin = piece.data();
    const char* const end = begin + piece.size();
    const char* p = begin;
    const auto used = [&](const char* upTo, bool ended) {
        return pieceReading{static_cast<std::size_t>(upTo - begin), ended};
    };
    if (reading.inField) {
        p = scan::findWhiteSpace(begin, p, end);
        if (p == end && !lineEnds) return used(end, false);
        reading.inField = false;
    }
    const vertexNumber defined = vertexCount(vertices);
    reference ref;
    for (;;) {
        while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
        if (p == end && !lineEnds) return used(end, false);
        if (p == end) break;
        ref.start = p;
        const fieldReading field = readPieceReference(begin, p, end, lineEnds, ref);
        if (field == fieldReading::goesOn) return used(ref.start, false);
        if (field == fieldReading::noReference) break;
        const vertexNumber number = resolve(ref, defined);
        if (!isDefinedVertex(vertices, number)) {
            reportInvalid(faceReports, faceNumber, ref.negative, digitsOf(ref, end), report);
            ++faceNumber;
            return used(p, true);
        }
        polygon.indices.push_back(number);
        if (p == end && !lineEnds) {
            reading.inField = true;
            return used(end, false);
        }
    }
    reportValid(faceReports, faceNumber, polygon.indices.size(), report);
    ++faceNumber;
    return used(p, true);
}
