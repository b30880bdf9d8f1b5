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

// The polygon record that a line starting at `line` holds, if it starts
// with "f ", checked in bytes that may run on past the line up to
// `available`: the usual record is read before its line feed is searched
// for, which then is where its last field ends. Returns the line feed that
// ends the line, with its report put at the end of `report`; or null, with
// nothing changed, when the line does not start with "f " or has no line
// feed before `available`, so that the caller hands over the whole line
// once it has it. Throws std::bad_alloc as checkFace does. Inline for the
// test of "f ", which every line that is no vertex record goes through.
const char* checkFaceLine(const char* line, const char* available, face& polygon,
                          outputBuffer& report);

// checkFaceLine for a line that starts with "f ".
const char* checkFaceAt(const char* line, const char* available, face& polygon,
                        outputBuffer& report);

inline const char* checkFaceLine(const char* const line, const char* const available, face& polygon,
                                 outputBuffer& report) {
    if (available - line <= 2 || line[0] != 'f' || line[1] != ' ') return nullptr;
    return checkFaceAt(line, available, polygon, report);
}

// The usual polygon record at `line`, which starts with "f ", checked in
// one pass over its bytes: fields of an optional sign, one to seven digits
// and no control character, one space apart, the last ending the line at
// "\n" or "\r\n", every index naming a vertex defined. Where each field
// starts, its sign and roomyIndexReach bytes and one more must be there
// before `available`; the line feed is then found as the last field's end.
// Returns the line feed, with the report made; or null for any other line,
// with nothing changed but `polygon`, so that checkFace decides it.
const char* checkUsualFace(const char* line, const char* available, face& polygon,
                           outputBuffer& report);
