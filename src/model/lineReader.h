// lineReader: reads the fields of one line of a model file.
//
// A field is taken only after skipping white space (space, tab, line feed,
// vertical tab, form feed, carriage return); every other byte, NUL and bytes
// above 127 included, is an ordinary character. The reader never looks
// outside its line and never allocates. Once a read fails, the reader stays
// failed: every later read on it fails too, so a caller that reads several
// fields in a row need only check the last result.
//
// Numbers follow plain formatted input in the classic locale and nothing
// else: no regional settings, no "inf", "nan" or hexadecimal forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plainDecimal.h"
#include "scan.h"
#include "whiteSpace.h"

struct lineReader {
    std::string_view text;
    std::size_t position = 0;
    bool failed = false;
};

inline lineReader makeLineReader(std::string_view line) {
    lineReader reader;
    reader.text = line;
    return reader;
}

// The longest run of characters that are not white space; fails when the
// rest of the line is white space only. The field is a view into the line.
bool readToken(lineReader& reader, std::string_view& field);

// A decimal number: optional sign, digits with at most one '.', then an
// optional exponent ("e" or "E", optional sign, digits) once a digit has been
// seen. Characters after the number stay for the next read. The value is the
// nearest 32-bit float; a magnitude beyond the largest finite float fails,
// one below the smallest becomes a subnormal or zero and succeeds. The
// general reading of a coordinate, bounded by its line. Inline, with only
// the usual shape read here.
inline bool readFloat(lineReader& reader, float& value);

// The same reading of the number at `start` (its sign, if any, included),
// bounded by `end`: where it ends, or null when there is no number there or
// it overflows (exactFloat.cpp).
const char* readFloat(const char* start, const char* end, float& value);

// Where the text that readFloat takes from `start` ends, whether or not it
// makes a number: at the first byte that cannot continue one, or at `end`.
// A reading of a line that arrives in pieces waits for the next piece when
// this reaches the end of the one it has, for the number may go on there.
const char* floatTextEnd(const char* start, const char* end);

// How many bytes from its start readFloatUnbounded may read: the sign and
// the sixteen bytes of the number.
constexpr std::ptrdiff_t floatUnboundedReach = 1 + shortFieldBytes;

namespace lineReaderDetail {

// The usual coordinate at `p`, after one optional space, within the line
// from `begin` to `end`: where it ends, or null when it has another shape,
// which the general reading then decides. Coordinates are nearly always one
// space apart.
inline const char* readShortFloat(const char* const begin, const char* p, const char* const end,
                                  float& value) {
    p += p != end && *p == ' ';
    const bool negative = p != end && *p == '-';
    p += negative;
    const shortDecimal quick = scan::readShortDecimal(begin, p, end);
    if (quick.stop == nullptr ||
        !roundShortDecimal(quick.high, quick.low, quick.fractionDigits, negative, value)) {
        return nullptr;
    }
    return quick.stop;
}

// readFloat for a number readShortFloat did not take.
bool readFloatGenerally(lineReader& reader, float& value);

}  // namespace lineReaderDetail

// The fast reading of the usual coordinate at `p`, after its space: an
// optional minus, then up to seven digits and fifteen bytes with the point
// ("-123.456789"), or up to seven digits alone.
// REQUIRES: floatUnboundedReach bytes from `p` are readable.
// Gives what readFloat gives from the space before `p`, value and end, or
// refuses (null) every other shape, which readFloat then decides. Held to
// readFloat by lineReader.UnboundedFloatReadsAsTheGeneralOne.
// The number's sixteen bytes are read as a line of their own, which gives
// what any longer line gives: the usual shape ends within them. With
// `endsAtSpace`, the caller keeps the number only where it ends right at a
// space, and the test of an exponent after it is left out.
template <bool endsAtSpace = false>
inline const char* readFloatUnbounded(const char* p, float& value) {
    const bool negative = *p == '-';
    p += negative;
    const shortDecimal quick = scan::readShortDecimal<endsAtSpace>(p, p, p + shortFieldBytes);
    if (quick.stop == nullptr ||
        !roundShortDecimal(quick.high, quick.low, quick.fractionDigits, negative, value)) {
        return nullptr;
    }
    return quick.stop;
}

inline bool readFloat(lineReader& reader, float& value) {
    if (reader.failed) return false;
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    if (const char* const stop =
            lineReaderDetail::readShortFloat(begin, begin + reader.position, end, value)) {
        reader.position = static_cast<std::size_t>(stop - begin);
        return true;
    }
    return lineReaderDetail::readFloatGenerally(reader, value);
}
