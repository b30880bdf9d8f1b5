#include "lineLoop.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "../model/lineReader.h"
#include "../model/vertex.h"

namespace {

// Large enough that the system calls vanish in the parsing time; the buffer
// only grows beyond it for a line longer than a block.
constexpr std::size_t readBlockSize = std::size_t{1} << 18;

}  // namespace

void checkLine(std::string_view line, face& polygon, std::string& report) {
    if (line.empty()) return;
    lineReader reader = makeLineReader(line);
    char keyword = line[0];
    if (isWhiteSpace(static_cast<unsigned char>(keyword))) {
        std::string_view field;
        if (!readToken(reader, field) || field.size() != 1) return;
        keyword = field[0];
    } else {
        // Nearly every line starts with its keyword: two bytes decide it.
        if (line.size() > 1 && !isWhiteSpace(static_cast<unsigned char>(line[1]))) {
            return;
        }
        reader.position = 1;
    }
    if (keyword == 'v') {
        readVertex(reader);
    } else if (keyword == 'f') {
        checkFace(reader, polygon, report);
    }
}

bool checkModel(modelFile* file, console& out) {
    try {
        std::vector<char> buffer(readBlockSize);
        face polygon;
        std::size_t lineStart = 0;  // first byte of the unfinished line
        std::size_t filled = 0;     // bytes of the buffer holding file data
        std::size_t scanned = 0;    // bytes already searched for a line feed
        for (;;) {
            const char* const data = buffer.data();
            while (const void* found =
                       std::memchr(data + scanned, '\n', filled - scanned)) {
                const std::size_t lineEnd =
                    static_cast<std::size_t>(static_cast<const char*>(found) - data);
                checkLine(std::string_view(data + lineStart, lineEnd - lineStart),
                          polygon, out.pending);
                flushIfDue(out);
                lineStart = scanned = lineEnd + 1;
            }
            scanned = filled;

            // Keep the unfinished line at the front and read more after it.
            if (lineStart > 0) {
                std::memmove(buffer.data(), data + lineStart, filled - lineStart);
                filled -= lineStart;
                scanned = filled;
                lineStart = 0;
            }
            if (filled == buffer.size()) {
                if (buffer.size() > buffer.max_size() / 2) throw std::bad_alloc();
                buffer.resize(buffer.size() * 2);
            }
            const std::size_t got =
                readModelFile(file, buffer.data() + filled, buffer.size() - filled);
            if (got == 0) break;
            filled += got;
        }
        if (filled > 0) {
            checkLine(std::string_view(buffer.data(), filled), polygon, out.pending);
        }
        flushConsole(out);
        return true;
    } catch (const std::bad_alloc&) {
        flushConsole(out);
        return false;
    }
}
