// lineLoop: the one pass over a model file, line by line.
//
// A line is everything up to the next line feed, which is not part of it; the
// last piece of the file is a line too when it is not empty. Lines of any
// length are read; of a line longer than the bytes held at once, only what
// its record still needs is kept (longLine.h). A line whose first field is
// exactly "v" is a vertex record, exactly "f" a polygon record; every other
// line is ignored.
#pragma once

#include <string_view>

#include "../model/face.h"
#include "../model/lineReader.h"
#include "../model/vertex.h"
#include "console.h"
#include "platform.h"

// Which lines are records, in one place: a line whose first field is
// exactly "v" is a vertex record, exactly "f" a polygon record; every other
// line is none. checkLine below decides it for any line. The quick tests of
// readVertexLine and checkFaceLine ("v " or "f " and more) and the byte
// scans' marks of the lines that may be records (markLineStarts) are this
// same rule on a line's first two bytes. The quick tests are written out
// where they are made, not in a function of their own: so the readings
// after them measured fewer instructions (bench/compare --count).

// Handles one line (without its line feed), appending a report line to
// `report` for a polygon record.
inline void checkLine(std::string_view line, face& polygon, outputBuffer& report) {
    if (line.empty()) return;
    char keyword = line[0];
    // Nearly every line starts with its keyword: two bytes decide it, and
    // most lines that are no record ("vn", "vt") go before anything else.
    const bool leadingWhiteSpace = isWhiteSpace(static_cast<unsigned char>(keyword));
    if (!leadingWhiteSpace && line.size() > 1 &&
        !isWhiteSpace(static_cast<unsigned char>(line[1]))) {
        return;
    }
    lineReader reader = makeLineReader(line);
    if (leadingWhiteSpace) {
        std::string_view field;
        if (!readToken(reader, field) || field.size() != 1) return;
        keyword = field[0];
    } else {
        reader.position = 1;
    }
    if (keyword == 'v') {
        readVertex(reader);
    } else if (keyword == 'f') {
        checkFace(reader, polygon, report);
    }
}

// The vertex record that a line starting at `line` holds, if it starts
// with "v ", read from bytes that may run on past the line up to `end`
// (readVertexRecord): the line feed that ends it, with the record numbered;
// or null, with nothing changed, when the line does not start with "v " or
// has no line feed before `end`.
inline const char* readVertexLine(const char* const line, const char* const end) {
    if (end - line <= 2 || line[0] != 'v' || line[1] != ' ') return nullptr;
    return readVertexRecord(line, end);
}

// The polygon record that a line starting at `line` holds, if it starts
// with "f ", checked by checkFaceUnbounded in bytes up to `end`: the line
// feed that ends it, with its report made; or null, with nothing changed,
// when the line does not start with "f " or has no line feed before `end`.
inline const char* checkFaceLine(const char* const line, const char* const end, face& polygon,
                                 outputBuffer& report) {
    if (end - line <= 2 || line[0] != 'f' || line[1] != ' ') return nullptr;
    return checkFaceUnbounded(line, end, polygon, report);
}

enum class checkEnd {
    finished,     // every line of the file, every report written
    outOfMemory,  // memory ran out first; every report written is a whole line
    outputLost,   // a write failed (outcomeOf says how); reading stopped
};

// Reads the whole file and reports every polygon record on `out`. A read
// error ends the file early, as if it ended there.
checkEnd checkModel(modelFile* file, console& out);
