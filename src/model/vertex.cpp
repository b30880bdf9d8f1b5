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

void vertexDetail::readVertexGenerally(lineReader& reader) {
    vertex record{};
    // A failed read leaves the reader failed, so the last result speaks for
    // all three.
    readFloat(reader, record.x);
    readFloat(reader, record.y);
    if (readFloat(reader, record.z)) {
        addVertex(vertices, record);
    } else {
        vertices.malformed.push_back(vertices.total + 1);
        ++vertices.total;
    }
}
