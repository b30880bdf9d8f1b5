#include "vertex.h"

#include <memory>
#include <utility>

vertexList vertices;

void addChunk(vertexList& list) {
    // Either may throw; the list is unchanged until both have succeeded.
    std::unique_ptr<vertex[]> chunk = std::make_unique_for_overwrite<vertex[]>(vertexChunkSize);
    list.chunks.reserve(list.chunks.size() + 1);
    list.chunks.push_back(std::move(chunk));
    list.next = list.chunks.back().get();
    list.limit = list.next + vertexChunkSize;
}

const char* vertexDetail::readVertexRecordAtChunkEnd(const char* const line,
                                                     const char* const end) {
    vertex record;
    const char* const stop = readVertexFieldsUnbounded(line, record);
    if (stop == nullptr) return readWholeVertexLine(line, end);
    const char* const feed = *stop == '\n' ? stop : scan::findLineFeed(stop, end);
    if (feed != nullptr) addVertex(vertices, record);
    return feed;
}

void vertexDetail::readVertexGenerally(lineReader& reader) {
    vertex record{};
    // A failed read leaves the reader failed, so the last result speaks for
    // all three.
    readFloat(reader, record.x);
    readFloat(reader, record.y);
    if (readFloat(reader, record.z)) {
        addVertex(vertices, record);
    } else {
        addMalformedVertex(vertices);
    }
}

bool readVertexPiece(vertexPieces& reading, std::string_view piece, bool lineEnds) {
    const char* const end = piece.data() + piece.size();
    const char* p = piece.data();
    float* const coordinates[] = {&reading.record.x, &reading.record.y, &reading.record.z};
    while (reading.coordinates < 3) {
        if (!reading.inNumber) {
            while (p != end && isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
            // White space alone is passed over: the number may start in the
            // next piece.
            if (p == end && !lineEnds) return false;
            reading.number = floatPieces{};
            reading.inNumber = true;
        }
        p = takeFloatText(reading.number, p, end);
        if (p == end && !lineEnds) return false;  // the number may go on
        reading.inNumber = false;
        if (!finishFloat(reading.number, *coordinates[reading.coordinates])) {
            addMalformedVertex(vertices);
            return true;
        }
        ++reading.coordinates;
    }
    addVertex(vertices, reading.record);
    return true;
}
