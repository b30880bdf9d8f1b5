// lineLoop: the one pass over a model file, line by line.
//
// A line is everything up to the next line feed, which is not part of it; the
// last piece of the file is a line too when it is not empty. Lines of any
// length are read; only the current line is held in memory. A line whose
// first field is exactly "v" is a vertex record, exactly "f" a polygon
// record; every other line is ignored.
#pragma once

#include <string_view>

#include "../model/face.h"
#include "../model/lineReader.h"
#include "../model/vertex.h"
#include "console.h"
#include "platform.h"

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

enum class checkEnd {
    finished,     // every line of the file, every report written
    outOfMemory,  // memory ran out first; every report written is a whole line
    outputLost,   // a write failed (outcomeOf says how); reading stopped
};

// Reads the whole file and reports every polygon record on `out`. A read
// error ends the file early, as if it ended there.
checkEnd checkModel(modelFile* file, console& out);
