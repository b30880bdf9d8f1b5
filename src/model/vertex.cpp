#include "vertex.h"

vertexList vertices;

namespace {

void appendVertex(vertexList& list, const vertex& record) {
    if (list.chunks.empty() || list.chunks.back().size() == vertexChunkSize) {
        list.chunks.emplace_back();
        list.chunks.back().reserve(vertexChunkSize);
    }
    list.chunks.back().push_back(record);
}

}  // namespace

void readVertex(lineReader& reader) {
    vertex record{};
    readFloat(reader, record.x);
    readFloat(reader, record.y);
    if (readFloat(reader, record.z)) {
        appendVertex(vertices, record);
    } else {
        vertices.malformed.push_back(vertices.total + 1);
    }
    // Counted only once stored, so that running out of memory leaves the
    // list as it was.
    ++vertices.total;
}
