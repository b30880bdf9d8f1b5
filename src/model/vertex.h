// vertex: the vertex records of a model, numbered from 1 in file order.
//
// Every "v" line takes the next number, whether or not its three coordinates
// can be read, so that references keep pointing where the file means them to.
// Only records with three readable coordinates are correctly defined; the
// numbers of the others are kept apart. The list only grows: nothing is ever
// removed, and growing it never copies what it already holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lineReader.h"
#include "numberPieces.h"
#include "scan.h"

struct vertex {
    float x;
    float y;
    float z;
};

// A record's number. As wide as an address, which is wide enough: every
// record numbered keeps at least four bytes of memory (its coordinates, or
// its number among the malformed), so no process can hold more records than
// this counts. A 32-bit program then works on the numbers of every polygon
// reference in one register instead of two.
using vertexNumber = std::size_t;

struct vertexList {
    // Fixed-size chunks: a full chunk is never moved, so the peak memory of a
    // growing list stays close to its size.
    std::vector<std::unique_ptr<vertex[]>> chunks;
    vertex* next = nullptr;   // the free place in the last chunk
    vertex* limit = nullptr;  // the end of the last chunk
    // Numbers of the "v" records that are not correctly defined, ascending.
    std::vector<vertexNumber> malformed;
    // How many "v" records have been read, correctly defined or not.
    vertexNumber total = 0;
};

constexpr std::size_t vertexChunkSize = std::size_t{1} << 16;

// The vertex records of the model being checked, from the first line read.
extern vertexList vertices;

// How many "v" records have been read, correctly defined or not.
inline vertexNumber vertexCount(const vertexList& list) { return list.total; }

// Whether record `number` (from 1) exists and was correctly defined. Inline:
// it runs for every reference of every polygon.
inline bool isDefinedVertex(const vertexList& list, vertexNumber number) {
    if (number == 0 || number > list.total) return false;
    return list.malformed.empty() ||
           !std::binary_search(list.malformed.begin(), list.malformed.end(), number);
}

// How many records from the first are all correctly defined: every number
// from 1 to this one names one, with no look at the malformed.
inline vertexNumber definedRun(const vertexList& list) {
    return list.malformed.empty() ? list.total : list.malformed.front() - 1;
}

// Makes room for vertexChunkSize more records. Throws std::bad_alloc,
// leaving the list as it was, when there is none.
void addChunk(vertexList& list);

// Numbers a correctly defined record and keeps it. Throws std::bad_alloc,
// leaving the list as it was, when the list cannot grow.
inline void addVertex(vertexList& list, const vertex& record) {
    if (list.next == list.limit) addChunk(list);
    *list.next++ = record;
    // Counted only once stored, so that running out of memory leaves the
    // list as it was.
    ++list.total;
}

// Numbers and keeps the record written to the list's free place
// (list.next), which the last chunk must have.
inline void keepNextVertex(vertexList& list) {
    ++list.next;
    ++list.total;
}

// Numbers a record that is not correctly defined. Throws std::bad_alloc,
// leaving the list as it was, when the list cannot grow.
inline void addMalformedVertex(vertexList& list) {
    list.malformed.push_back(list.total + 1);
    ++list.total;
}

namespace vertexDetail {

// The three coordinates of the usual shape, one after another from `p`
// within the line from `begin` to `end`: where the third ends, or null when
// any is of another shape, which readVertexGenerally then reads.
inline const char* readShortVertex(const char* const begin, const char* p, const char* const end,
                                   vertex& record) {
    p = lineReaderDetail::readShortFloat(begin, p, end, record.x);
    if (p != nullptr) p = lineReaderDetail::readShortFloat(begin, p, end, record.y);
    if (p != nullptr) p = lineReaderDetail::readShortFloat(begin, p, end, record.z);
    return p;
}

// readVertex for a record whose coordinates readShortVertex did not take:
// three readFloat.
void readVertexGenerally(lineReader& reader);

}  // namespace vertexDetail

// Reads the three coordinates after a "v" field and numbers the record:
// the general reading of a vertex record, bounded by its line. Whatever
// follows the third coordinate is not read. Prints nothing. Throws
// std::bad_alloc when the list cannot grow. Inline for the usual record,
// which needs no call.
inline void readVertex(lineReader& reader);

// How many bytes from a line's start readVertexUnbounded may read: the
// bytes searched for spaces, and a coordinate after the last of them; they
// hold the reach of the family's reading of the whole line too.
constexpr std::ptrdiff_t vertexUnboundedReach = spaceBitsBytes + floatUnboundedReach;
static_assert(vertexUnboundedReach >= vertexFieldsReach);

// The fast reading of the usual vertex record at `line`, which starts with
// "v ", into `record`: where its third coordinate ends, before its line feed
// is known.
// REQUIRES: vertexUnboundedReach bytes from `line` are readable.
// Takes "v " and three coordinates of readFloatUnbounded's shape one space
// apart, and gives for them what readVertex's three coordinates give, with
// the same end; refuses (null) every other record, which readVertex then
// reads. Held to the general reading by
// vertex.UnboundedReadingTakesWhatTheGeneralReadingTakes.
//
// The coordinates are taken to start after the first three spaces, and are
// read side by side, none waiting for the end of the one before; the
// reading holds only if each of the first two ends right at the next space,
// where the one-by-one reading would have found the next. A space is no
// exponent letter, so those two are read without that test; the third,
// which may end at anything, keeps it.
inline const char* readVertexUnbounded(const char* const line, vertex& record) {
    // The usual line has its second and third spaces in its first 32 bytes,
    // which one 32-bit word marks: a 32-bit program then keeps no pair of
    // registers for them. Only long coordinates need the other 16 bytes.
    const std::uint32_t nearSpaces = scan::nearSpaceBits(line) & ~3u;  // past "v "
    const std::uint32_t laterNear = nearSpaces & (nearSpaces - 1);
    const char* second;
    const char* third;
    if (laterNear != 0) {
        second = line + lowestBit(nearSpaces);
        third = line + lowestBit(laterNear);
    } else {
        const std::uint64_t spaces = scan::spaceBits(line) & ~std::uint64_t{3};
        const std::uint64_t laterSpaces = spaces & (spaces - 1);
        if (laterSpaces == 0) return nullptr;
        second = line + lowestBit(spaces);
        third = line + lowestBit(laterSpaces);
    }
    const char* const firstEnd = readFloatUnbounded<true>(line + 2, record.x);
    const char* const secondEnd = readFloatUnbounded<true>(second + 1, record.y);
    const char* const thirdEnd = readFloatUnbounded(third + 1, record.z);
    if (firstEnd != second || secondEnd != third) return nullptr;
    return thirdEnd;
}

// The fast reading of the usual vertex record at `line`, which starts with
// "v ": the family's reading of the whole line at once
// (scan::readVertexFields), which rounds each coordinate to the float that
// readFloatUnbounded gives; a line it refuses goes to readVertexUnbounded.
// REQUIRES: vertexUnboundedReach bytes from `line` are readable.
// Gives what readVertex gives, or refuses (null). Held to the general
// reading by vertex.UnboundedReadingTakesWhatTheGeneralReadingTakes and
// vertex.WholeLineReadingAgreesOnGeneratedLines.
inline const char* readVertexFieldsUnbounded(const char* const line, vertex& record) {
    const char* const stop = scan::readVertexFields(line, record);
    return stop != nullptr ? stop : readVertexUnbounded(line, record);
}

namespace vertexDetail {

// readVertexRecord for a line the fast readings do not take: the record
// read once its line feed is found.
inline const char* readWholeVertexLine(const char* const line, const char* const end) {
    const char* const feed = scan::findLineFeed(line, end);
    if (feed == nullptr) return nullptr;
    lineReader whole =
        makeLineReader(std::string_view(line, static_cast<std::size_t>(feed - line)));
    whole.position = 1;
    readVertex(whole);
    return feed;
}

// readVertexRecord where the last chunk is full: the record read to one of
// its own and added once kept, so that the list grows only for a record it
// keeps. Not inline: one line in vertexChunkSize records comes here.
const char* readVertexRecordAtChunkEnd(const char* line, const char* end);

}  // namespace vertexDetail

// The vertex record at `line`, which starts with "v ", read from bytes
// that may run on past the line up to `end`: the usual record by
// readVertexFieldsUnbounded before its line feed is searched for, which then
// nearly always is the next byte; any other, and one too near `end`, by
// readVertex once its line feed is found. Returns the line feed, with the
// record numbered and kept; or null, with no record numbered, when the line
// has no line feed before `end`, so that the caller hands over the whole
// line once it has it. Throws std::bad_alloc, as addVertex does.
inline const char* readVertexRecord(const char* const line, const char* const end) {
    if (end - line < vertexUnboundedReach) return vertexDetail::readWholeVertexLine(line, end);
    if (vertices.next == vertices.limit) return vertexDetail::readVertexRecordAtChunkEnd(line, end);
    // Read straight to the list's free place, and counted once its line is
    // known to end: the coordinates go from registers to the list.
    vertex& record = *vertices.next;
    const char* const stop = readVertexFieldsUnbounded(line, record);
    if (stop == nullptr) return vertexDetail::readWholeVertexLine(line, end);
    // A fast reading ends within its reach, short of `end`.
    const char* const feed = *stop == '\n' ? stop : scan::findLineFeed(stop, end);
    if (feed != nullptr) keepNextVertex(vertices);
    return feed;
}

// A vertex record whose line arrives in pieces: the coordinates read so far,
// and the one being read.
struct vertexPieces {
    vertex record{};
    unsigned coordinates = 0;
    bool inNumber = false;
    floatPieces number;
};

// Reads the next piece of a vertex record's line, the first one starting
// right after the "v" field, as readVertex would read the whole line, and
// takes every byte of it until the record's reading ends: once three
// coordinates have been read, or one cannot be, the record is numbered, and
// kept if it is correctly defined; true then, and the rest of the line does
// not matter. `lineEnds`: the line ends with this piece. Throws
// std::bad_alloc, as addVertex does.
bool readVertexPiece(vertexPieces& reading, std::string_view piece, bool lineEnds);

inline void readVertex(lineReader& reader) {
    vertex record;
    const char* const begin = reader.text.data();
    if (!reader.failed && vertexDetail::readShortVertex(begin, begin + reader.position,
                                                        begin + reader.text.size(), record)) {
        addVertex(vertices, record);
    } else {
        vertexDetail::readVertexGenerally(reader);
    }
}
