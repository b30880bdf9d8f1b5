// Fuzz target: the whole check of a model file on arbitrary bytes. It must
// never crash, hang, leak or touch memory outside its buffers, and the
// reports must not depend on where the reads of the file happen to end: the
// run through checkModel, read in pieces of varying size, must print exactly
// what checking the same lines one by one gives.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "blockSizes.h"
#include "console.h"
#include "face.h"
#include "lineLoop.h"
#include "memoryPlatform.h"
#include "checkDocument.h"

namespace {

std::uint32_t hashOf(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string document(reinterpret_cast<const char*>(data), size);
    const std::uint32_t hash = hashOf(data, size);
    if (hash % 32 == 0) {
        // The fuzzer's inputs are short; a run longer than a read block
        // makes the line buffer grow, with the fuzzed bytes around it. Rare,
        // because such an input costs a hundred ordinary ones.
        static const char fillers[] = {' ', '1', '0', 'x', '\t', '/', '\n', '\0'};
        const std::size_t at = size == 0 ? 0 : (hash >> 8) % (size + 1);
        document.insert(at, readBlockSize + 1 + (hash >> 5) % 4096, fillers[(hash >> 20) % 8]);
    }

    const std::string expected = checkDocument(document);

    startModel();
    console out = openConsole();
    modelFile* file = openMemoryModel(reinterpret_cast<const std::uint8_t*>(document.data()),
                                      document.size(), hash);
    const bool finished = checkModel(file, out) == checkEnd::finished;
    closeModelFile(file);
    const std::string printed = takeStandardOutput();

    if (!finished || printed != expected) {
        std::fprintf(stderr, "checkModel printed %zu bytes (finished: %d), line by line %zu\n",
                     printed.size(), finished ? 1 : 0, expected.size());
        std::abort();
    }
    return 0;
}
