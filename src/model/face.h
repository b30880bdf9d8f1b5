// face: the check of one polygon record.
//
// What a reference is, for every reading of it here, in face.cpp and in
// faceUnbounded.cpp: each field after the "f" is one vertex reference. It
// must begin with the vertex index, an optional sign and one or more
// decimal digits; the rest of the field (texture and normal indices) is not
// examined. A field that does not begin that way ends the polygon. "-n"
// refers to the n-th most recent vertex record. An index passes when it
// names a vertex record correctly defined on an earlier line; the first
// that does not is named in the report and ends the reading of the line.
// Indices of any length are read: one too large for any file simply fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "lineReader.h"
#include "numberPieces.h"
#include "outputBuffer.h"
#include "report.h"
#include "vertex.h"

// The allocator of a polygon's list, which leaves a new element as it is:
// the fast checks write a line's references by position into the storage
// the list has ahead of its end, with no end pointer kept in memory on the
// way from one reference to the next, and then set the list's length to
// their number, which keeps what they wrote. (A number is an object as soon
// as its storage is written; only the length says how many of them the
// list holds.)
template <typename element>
struct unfilledAllocator : std::allocator<element> {
    template <typename to>
    struct rebind {
        using other = unfilledAllocator<to>;
    };
    unfilledAllocator() = default;
    template <typename from>
    unfilledAllocator(const unfilledAllocator<from>&) noexcept {}
    template <typename made>
    void construct(made*) noexcept {}
    template <typename made, typename... arguments>
    void construct(made* place, arguments&&... values) {
        ::new (static_cast<void*>(place)) made(std::forward<arguments>(values)...);
    }
};

struct face {
    // The vertex numbers the polygon's references resolved to, in order.
    std::vector<vertexNumber, unfilledAllocator<vertexNumber>> indices;
};

// The number of the next polygon report, from 1; never wraps.
extern std::uint64_t faceNumber;

// The text of the last polygon report, kept for the next one.
extern reportText faceReports;

// A new model: no vertex records yet, the next polygon report numbered 1,
// every report line ending in `lineBreak` ("\n" or "\r\n").
void startModel(std::string_view lineBreak = "\n");

// Checks the references after an "f" field against `vertices`, puts
// exactly one report line at the end of `report`, and advances faceNumber:
// the general check of a polygon record, bounded by its line. `polygon` is
// scratch space, emptied first, so that its memory is reused from line to
// line. Throws std::bad_alloc, with `report` and faceNumber unchanged, when
// memory runs out.
void checkFace(lineReader& reader, face& polygon, outputBuffer& report);

// A polygon record whose line arrives in pieces, for a line longer than the
// bytes held at once: the references so far are in the polygon, and this
// says where their reading stands.
struct facePieces {
    bool begun = false;    // the polygon holds this line's references
    bool inField = false;  // in a reference's field, past its index
    bool inIndex = false;  // in a reference's index, taken so far
    indexPieces index;
};

// Checks the next piece of a polygon record's line, the first one starting
// right after the "f" field, as checkFace would check the whole line, and
// takes every byte of it until the record's reading ends: once the list of
// references has ended, or one names no vertex, the report is put at the
// end of `report` and faceNumber advanced; true then, and the rest of the
// line does not matter. `lineEnds`: the line ends with this piece. Only the
// index being read is kept, in memory of a fixed size but for the digits of
// one that its report names, never the references' text. Throws
// std::bad_alloc as checkFace does.
bool checkFacePiece(facePieces& reading, std::string_view piece, bool lineEnds, face& polygon,
                    outputBuffer& report);

// The fast check of the polygon record at `line`, which starts with "f ",
// before its line feed is known, in one pass over its bytes.
// REQUIRES: every byte from `line` to `available` is readable.
// Takes the usual record, fields of an optional sign, one to seven digits
// and no control character, each shorter than fieldMasksBytes, one space
// apart, the last ending the line at "\n" or "\r\n", every index naming a
// vertex defined, where fieldMasksBytes and eight more bytes lie before
// `available` from the first field and from each field that ends past the
// masks made before it: the line feed is then found as the last field's
// end. Every other line it hands to checkFace once its line feed is found.
// Either way it puts the report checkFace puts and returns the line feed;
// or null, with nothing changed but `polygon`, when the line has no line
// feed before `available`.
// Throws std::bad_alloc as checkFace does. Held to checkFace by
// checkFace.UnboundedCheckReportsAsTheGeneralOne.
const char* checkFaceUnbounded(const char* line, const char* available, face& polygon,
                               outputBuffer& report);
