#include "platform.h"

#include <cstdio>
#include <cstdlib>

#include <io.h>

struct modelFile {
    std::FILE* stream;
};

modelFile* openModelFile(const pathChar* path) {
    // Text mode, as every Windows program reads a text file: CRLF becomes LF
    // and Ctrl-Z ends the file. A folder cannot be opened this way.
    std::FILE* stream = _wfopen(path, L"r");
    if (stream == nullptr) return nullptr;
    return new modelFile{stream};
}

std::size_t readModelFile(modelFile* file, char* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file->stream);
}

void closeModelFile(modelFile* file) {
    std::fclose(file->stream);
    delete file;
}

// Text mode turns CRLF into LF, which a mapping cannot do.
bool mapModelFile(modelFile*, std::uint64_t, std::size_t, mappedBytes&) { return false; }

void unmapModelFile(mappedBytes&) {}

bool modelFileShrank() { return false; }

bool prepareStandardOutput() { return _isatty(_fileno(stdout)) != 0; }

void writeStandardOutput(const char* data, std::size_t size) {
    // Standard output is in text mode: each '\n' goes out as CRLF.
    std::fwrite(data, 1, size, stdout);
    std::fflush(stdout);
}

void pauseConsole() { std::system("pause"); }
