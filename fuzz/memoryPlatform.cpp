#include "memoryPlatform.h"

#include <algorithm>
#include <utility>

struct modelFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    std::uint32_t state;
};

namespace {

std::string standardOutput;

// A cheap generator is enough: the sizes need only vary, not be random.
std::uint32_t nextState(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

modelFile* openMemoryModel(const std::uint8_t* data, std::size_t size,
                           std::uint32_t readSizes) {
    return new modelFile{data, size, 0, readSizes | 1u};
}

std::string takeStandardOutput() { return std::exchange(standardOutput, std::string()); }

modelFile* openModelFile(const pathChar*) { return nullptr; }

std::size_t readModelFile(modelFile* file, char* buffer, std::size_t size) {
    // Mostly tiny reads, now and then a large one, as from a pipe.
    const std::uint32_t r = nextState(file->state);
    const std::size_t wanted = (r & 3) == 0 ? size : 1 + (r >> 8) % 64;
    const std::size_t got = std::min({size, wanted, file->size - file->position});
    std::copy_n(file->data + file->position, got, buffer);
    file->position += got;
    return got;
}

void closeModelFile(modelFile* file) { delete file; }

bool prepareStandardOutput() { return false; }

void writeStandardOutput(const char* data, std::size_t size) {
    standardOutput.append(data, size);
}

void pauseConsole() {}
