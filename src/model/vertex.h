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
#include <vector>

#include "lineReader.h"

struct vertex {
    float x;
    float y;
    float z;
};

struct vertexList {
    // Fixed-size chunks: a full chunk is never moved, so the peak memory of a
    // growing list stays close to its size.
    std::vector<std::unique_ptr<vertex[]>> chunks;
    vertex* next = nullptr;   // the free place in the last chunk
    vertex* limit = nullptr;  // the end of the last chunk
    // Numbers of the "v" records that are not correctly defined, ascending.
    std::vector<std::uint64_t> malformed;
    // How many "v" records have been read, correctly defined or not.
    std::uint64_t total = 0;
};

constexpr std::size_t vertexChunkSize = std::size_t{1} << 16;

// The vertex records of the model being checked, from the first line read.
extern vertexList vertices;

// How many "v" records have been read, correctly defined or not.
inline std::uint64_t vertexCount(const vertexList& list) { return list.total; }

// Whether record `number` (from 1) exists and was correctly defined. Inline:
// it runs for every reference of every polygon.
inline bool isDefinedVertex(const vertexList& list, std::uint64_t number) {
    if (number == 0 || number > list.total) return false;
    return list.malformed.empty() ||
           !std::binary_search(list.malformed.begin(), list.malformed.end(),
                               number);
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

// The three coordinates of the usual shape, one after another on a local
// position: where the third ends, or null, leaving the reader alone, when
// any is of another shape. The coordinates hold no white space but the one
// space before each, so they never reach past a line feed.
inline const char* readShortVertex(const lineReader& reader, vertex& record) {
    if (reader.failed) return nullptr;
    const char* const begin = reader.text.data();
    const char* const end = begin + reader.text.size();
    const char* p = readShortFloat(begin, begin + reader.position, end, record.x);
    if (p != nullptr) p = readShortFloat(begin, p, end, record.y);
    if (p != nullptr) p = readShortFloat(begin, p, end, record.z);
    return p;
}

// readVertex for a record whose coordinates readShortVertex did not take.
void readVertexGenerally(lineReader& reader);

// Reads the three coordinates after a "v" field and numbers the record.
// Whatever follows the third coordinate is not read. Prints nothing.
// Throws std::bad_alloc when the list cannot grow. Inline for the usual
// record, which needs no call.
inline void readVertex(lineReader& reader) {
    vertex record;
    if (readShortVertex(reader, record) != nullptr) {
        addVertex(vertices, record);
    } else {
        readVertexGenerally(reader);
    }
}
