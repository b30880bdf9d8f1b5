// longLine: a line longer than the bytes the line loop holds at once, read
// a piece at a time and never held whole.
//
// Its bytes stop mattering as soon as its record's reading has ended: at
// its first field when that is no "v" or "f", after a vertex's three
// coordinates, once a polygon's list of references has ended. Leading white
// space is passed over too, and so is the white space between fields. What
// is held is a keyword's one byte, which the byte after it decides, the
// number being read as far as it has come (numberPieces.h), and what the
// model keeps of the record so far: memory is then the same whatever the
// length of the line or of any of its fields, but for the digits of an
// index that a report names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "../model/face.h"
#include "../model/lineReader.h"
#include "../model/outputBuffer.h"
#include "../model/vertex.h"

struct longLine {
    enum class stage {
        none,      // no long line is being read
        keyword,   // leading white space or the first field so far
        vertex,    // a vertex record, its coordinates being read
        face,      // a polygon record, its references being checked
        passOver,  // the rest is no record's: it is skipped to the line feed
    };
    stage at = stage::none;
    std::string held;  // the keyword's byte, to be read again with the next piece
    vertexPieces vertexReading;
    facePieces faceReading;
};

inline bool isLongLine(const longLine& line) { return line.at != longLine::stage::none; }

// Hands on the next piece of the line, the first one from its start: all of
// the bytes there are of it, or, with `lineEnds`, the last of them before its
// line feed or the file's end. A line that ends is forgotten; the next piece
// then starts a new one. Throws std::bad_alloc as the model's readings do.
void continueLongLine(longLine& line, std::string_view piece, bool lineEnds, face& polygon,
                      outputBuffer& report);
