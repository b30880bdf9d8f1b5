// face: the check of one polygon record.
//
// Each field after the "f" is one vertex reference. It must begin with the
// vertex index, an optional sign and one or more decimal digits; the rest of
// the field (texture and normal indices) is not examined. A field that does
// not begin that way ends the polygon. "-n" refers to the n-th most recent
// vertex record. An index passes when it names a vertex record correctly
// defined on an earlier line; the first that does not is named in the report
// and ends the reading of the line. Indices of any length are read: one too
// large for any file simply fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lineReader.h"
#include "report.h"

struct face {
    // The vertex numbers the polygon's references resolved to, in order.
    std::vector<std::uint64_t> indices;
};

// The number of the next polygon report, from 1; never wraps.
extern std::uint64_t faceNumber;

// The text of the last polygon report, kept for the next one.
extern reportText faceReports;

// A new model: no vertex records yet, the next polygon report numbered 1.
void startModel();

// Checks the references after an "f" field against `vertices`, appends
// exactly one report line (ending in '\n') to `report`, and advances
// faceNumber. `polygon` is scratch space, emptied first, so that its memory
// is reused from line to line. Throws std::bad_alloc, with `report` and
// faceNumber unchanged, when memory runs out.
void checkFace(lineReader& reader, face& polygon, std::string& report);
