#include "memoryPlatform.h"

#include <algorithm>
#include <utility>

#include "blockSizes.h"

struct modelFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    std::uint32_t state;
    bool mappable;
    modelPieces pieces;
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

modelFile* openMemoryModel(const std::uint8_t* data, std::size_t size, std::uint32_t readSizes) {
    // Half the seeds read the file in place, as a regular file is read.
    // The fuzzer's inputs are far shorter than the program's own windows and
    // read blocks: cut into ones of 1 to 256 bytes, an eighth of them of 1
    // to 8, their lines lie across many ends, and long lines grow them.
    // The few inputs made longer than a read block are cut as the program
    // cuts a file.
    const std::uint32_t cut = readSizes >> 8;
    const std::size_t largest = (cut & 7) == 0 ? 8 : 256;
    const modelPieces pieces =
        size > readBlockSize ? modelPieces{mapWindowSize, readBlockSize}
                             : modelPieces{1 + (cut >> 3) % largest, 1 + (cut >> 12) % largest};
    return new modelFile{data, size, 0, readSizes | 1u, (readSizes & 2u) != 0, pieces};
}

modelPieces modelFilePieces(const modelFile* file) { return file->pieces; }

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

// A window is a copy of exactly its bytes on the heap, so that a read past
// its end is caught.
bool mapModelFile(modelFile* file, std::uint64_t offset, std::size_t size, mappedBytes& bytes) {
    if (!file->mappable) return false;
    bytes = mappedBytes{};
    if (offset >= file->size) return true;
    const std::size_t length = std::min<std::uint64_t>(size, file->size - offset);
    char* const copy = new char[length];
    std::copy_n(file->data + offset, length, copy);
    bytes.data = copy;
    bytes.size = length;
    return true;
}

void unmapModelFile(mappedBytes& bytes) {
    delete[] bytes.data;
    bytes = mappedBytes{};
}

bool modelFileShrank() { return false; }

std::uint64_t modelFileSize(modelFile* file) { return file->size; }

bool prepareStandardOutput() { return false; }

writeOutcome writeStandardOutput(const char* data, std::size_t size) {
    standardOutput.append(data, size);
    return writeOutcome::written;
}

std::string_view writeFailureReason() { return ""; }

void writeStandardError(std::string_view) {}

writeOutcome pauseConsole() { return writeOutcome::written; }
