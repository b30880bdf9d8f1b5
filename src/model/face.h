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
#include <string_view>
#include <vector>

#include "lineReader.h"
#include "outputBuffer.h"
#include "report.h"
#include "vertex.h"

struct face {
    // The vertex numbers the polygon's references resolved to, in order.
    std::vector<vertexNumber> indices;
};

// The number of the next polygon report, from 1; never wraps.
extern std::uint64_t faceNumber;

// The text of the last polygon report, kept for the next one.
extern reportText faceReports;

// A new model: no vertex records yet, the next polygon report numbered 1,
// every report line ending in `lineBreak` ("\n" or "\r\n").
void startModel(std::string_view lineBreak = "\n");

// Checks the references after an "f" field against `vertices`, puts
// exactly one report line at the end of `report`, and advances faceNumber.
// `polygon` is scratch space, emptied first, so that its memory is reused
// from line to line. Throws std::bad_alloc, with `report` and faceNumber
// unchanged, when memory runs out.
void checkFace(lineReader& reader, face& polygon, outputBuffer& report);
