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

#include "eightBytes.h"
#include "plainDecimal.h"
#include "shortDecimal.h"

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

// The six white-space characters of the file format.
inline bool isWhiteSpace(unsigned char c) {
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// The first white-space byte from `p` on, or `end`. Every byte from `begin`
// to `end` may be read. Eight bytes at a time: the rest of a reference field
// ("//123456") is skipped without a branch per byte.
// Inline: it runs for every reference of every polygon.
inline const char* findWhiteSpace(const char* const begin, const char* p, const char* const end) {
    for (;;) {
        std::uint64_t word;
        if (end - p >= 8) {
            word = eightBytes::load(p);
        } else if (end - begin >= 8 && p != end) {
            word = eightBytes::loadTail(end, end - p);  // zeros past the end
        } else {
            while (p != end && !isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
            return p;
        }
        const std::uint64_t marks = eightBytes::markBelowExclamation(word);
        if (marks == 0) {
            p += 8;
            continue;
        }
        // A mark is white space or another control character, which is an
        // ordinary byte of a field.
        const char* const candidate = p + eightBytes::firstMarked(marks);
        if (candidate >= end) return end;
        if (isWhiteSpace(static_cast<unsigned char>(*candidate))) return candidate;
        p = candidate + 1;
    }
}

// The longest run of characters that are not white space; fails when the
// rest of the line is white space only. The field is a view into the line.
bool readToken(lineReader& reader, std::string_view& field);

// A decimal number: optional sign, digits with at most one '.', then an
// optional exponent ("e" or "E", optional sign, digits) once a digit has been
// seen. Characters after the number stay for the next read. The value is the
// nearest 32-bit float; a magnitude beyond the largest finite float fails,
// one below the smallest becomes a subnormal or zero and succeeds.
// Inline, with only the usual shape read here and every other left to
// readFloatGenerally.
bool readFloat(lineReader& reader, float& value);

// Any number, the way readFloat reads it, from the reader's position on.
bool readFloatGenerally(lineReader& reader, float& value);

// The usual coordinate at `p`, after one optional space: where it ends, or
// null when it has another shape, which the general reading then decides.
// Coordinates are nearly always one space apart.
inline const char* readShortFloat(const char* const begin, const char* p, const char* const end,
                                  float& value) {
    p += p != end && *p == ' ';
    const bool negative = p != end && *p == '-';
    p += negative;
    const shortDecimal quick = readShortDecimal(begin, p, end);
    if (quick.stop == nullptr ||
        !roundPlainDecimal(quick.significand, quick.fractionDigits, negative, value)) {
        return nullptr;
    }
    return quick.stop;
}

inline bool readFloat(lineReader& reader, float& value) {
    if (reader.failed) return false;
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    if (const char* const stop = readShortFloat(begin, begin + reader.position, end, value)) {
        reader.position = static_cast<std::size_t>(stop - begin);
        return true;
    }
    return readFloatGenerally(reader, value);
}
