#include "vertex.h"

#include <algorithm>

vertexList vertices;

namespace {

std::uint64_t definedCount(const vertexList& list) {
    if (list.chunks.empty()) return 0;
    return std::uint64_t{list.chunks.size() - 1} * vertexChunkSize +
           list.chunks.back().size();
}

void appendVertex(vertexList& list, const vertex& record) {
    if (list.chunks.empty() || list.chunks.back().size() == vertexChunkSize) {
        list.chunks.emplace_back();
        list.chunks.back().reserve(vertexChunkSize);
    }
    list.chunks.back().push_back(record);
}

}  // namespace

std::uint64_t vertexCount(const vertexList& list) {
    return definedCount(list) + list.malformed.size();
}

bool isDefinedVertex(const vertexList& list, std::uint64_t number) {
    if (number == 0 || number > vertexCount(list)) return false;
    return list.malformed.empty() ||
           !std::binary_search(list.malformed.begin(), list.malformed.end(),
                               number);
}

void readVertex(lineReader& reader) {
    vertex record{};
    readFloat(reader, record.x);
    readFloat(reader, record.y);
    if (readFloat(reader, record.z)) {
        appendVertex(vertices, record);
    } else {
        vertices.malformed.push_back(vertexCount(vertices) + 1);
    }
}
