// inMemory: the whole check of a model held in memory, over and over: the
// processor's work on the hot path alone, without the page faults of a
// mapped file and of the vertex list, without system calls for the output,
// and without the start of a process. A change to the line loop is judged
// here in seconds where whole runs need dozens of rounds. Not part of the
// product.
//
//   bench/inMemory MODEL [RUNS]
//
// Prints the fastest of RUNS timed runs (default 20) after one untimed run,
// and a hash of that first run's reports, the same for two builds that
// report the same.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "blockSizes.h"
#include "console.h"
#include "face.h"
#include "lineLoop.h"
#include "platform.h"

// The platform under the line loop: the model is one mapped window over the
// text in memory, and the reports are counted, and hashed when asked.
struct modelFile {
    const std::string* text;
};

namespace {

std::uint64_t outputBytes = 0;
bool hashing = false;
std::uint64_t outputHash = 14695981039346656037u;

}  // namespace

modelFile* openModelFile(const pathChar*) { return nullptr; }
std::size_t readModelFile(modelFile*, char*, std::size_t) { return 0; }
void closeModelFile(modelFile*) {}
modelPieces modelFilePieces(const modelFile*) { return {mapWindowSize, readBlockSize}; }
bool mapModelFile(modelFile* file, std::uint64_t offset, std::size_t size, mappedBytes& bytes) {
    bytes = mappedBytes{};
    if (offset >= file->text->size()) return true;
    bytes.data = file->text->data() + offset;
    bytes.size =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, file->text->size() - offset));
    return true;
}
void unmapModelFile(mappedBytes& bytes) { bytes = mappedBytes{}; }
bool modelFileShrank() { return false; }
std::uint64_t modelFileSize(modelFile* file) { return file->text->size(); }
bool prepareStandardOutput() { return false; }
writeOutcome writeStandardOutput(const char* data, std::size_t size) {
    outputBytes += size;
    if (hashing) {
        for (std::size_t i = 0; i < size; ++i) {
            outputHash = (outputHash ^ static_cast<unsigned char>(data[i])) * 1099511628211u;
        }
    }
    return writeOutcome::written;
}
std::string_view writeFailureReason() { return ""; }
void writeStandardError(std::string_view) {}
void preparePause() {}
writeOutcome pauseConsole() { return writeOutcome::written; }

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: inMemory MODEL [RUNS]\n");
        return 2;
    }
#if defined(__GLIBC__)
    // The vertex chunks freed by one run are the next run's, already in
    // memory: no page faults after the first run.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "inMemory: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    double fastest = 0;
    for (int i = 0; i <= runs; ++i) {
        startModel();
        outputBytes = 0;
        hashing = i == 0;
        modelFile file{&text};
        console out = openConsole();
        const auto start = std::chrono::steady_clock::now();
        checkModel(&file, out);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 1 || (i > 1 && seconds < fastest)) fastest = seconds;
    }
    std::printf("%.2f ms, %.3f ns a byte, %llu bytes of reports, hash %016llx\n", fastest * 1e3,
                fastest * 1e9 / static_cast<double>(std::max<std::size_t>(1, text.size())),
                static_cast<unsigned long long>(outputBytes),
                static_cast<unsigned long long>(outputHash));
}
