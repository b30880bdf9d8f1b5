// Fuzz target: the fast readings of a whole vertex line against the
// general reading of that line. The bytes follow "v " and are repeated up
// to the readings' reach, in an allocation of exactly that size, so that a
// read past the reach is caught; the general reading reads the line up to
// its first line feed. Whatever a fast reading takes must be what the
// general reading gives: the same end and the same bits.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "exactBytes.h"
#include "vertex.h"
#include "vertexLines.h"

namespace {

using vertexReading = const char* (*)(const char*, vertex&);

[[noreturn]] void disagree(const char* reading, const std::string& why) {
    std::fprintf(stderr, "%s disagrees with the general reading: %s\n", reading, why.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line = "v ";
    line.append(reinterpret_cast<const char*>(data), size);
    const std::size_t length = std::max(line.size(), std::size_t{vertexUnboundedReach});
    for (std::size_t i = line.size(); i < length; ++i) line += line[2 + (i - 2) % (size + 1)];
    const guardedBytes exact = exactBytes(line, length);
    const std::string_view bytes(exact.get(), length);
    const struct {
        const char* name;
        vertexReading reading;
    } readings[] = {{"readVertexUnbounded", readVertexUnbounded},
                    {"readVertexFieldsUnbounded", readVertexFieldsUnbounded}};
    for (const auto& r : readings) {
        vertex fast{};
        const char* const stop = r.reading(exact.get(), fast);
        const std::string why = vertexLines::disagreement(bytes, exact.get(), stop, fast);
        if (!why.empty()) disagree(r.name, why);
    }
    return 0;
}
