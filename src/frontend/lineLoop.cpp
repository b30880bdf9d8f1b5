#include "lineLoop.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "scan.h"
#include "../model/lineReader.h"
#include "../model/vertex.h"

namespace {

// How far ahead of the line being read its bytes are asked for: about a
// hundred lines, as long as memory takes to deliver them to a mapped file's
// reading, whose pages the processor's own prefetching does not cross.
constexpr std::ptrdiff_t prefetchDistance = 3072;

// From `line` on, the lines that are no record by their first two bytes
// ("vn", "vt", comments, groups), passed over 32 bytes a step, however long
// they are: the run of them costs what its bytes cost, and no line waits for
// the end of the one before to be found. Returns the first line start that
// may be a record, or, once `end` is near, the last line start seen; `line`
// itself when it may be one.
const char* skipOtherLines(const char* const line, const char* const end) {
    constexpr int lastByte = lineStartMarksBytes - 1;
    constexpr std::ptrdiff_t longLine = 128;
    const char* at = line;
    const char* last = line;
    std::uint32_t starts = 1;  // a line starts at `at`
    while (end - at > lineStartMarksBytes) {
        if (end - at > prefetchDistance) scan::prefetch(at + prefetchDistance);
        const lineStartMarks marks = scan::markLineStarts(at);
        const std::uint32_t here = starts | marks.feeds << 1;
        if (here == 0) {
            // Deep in a long line, whose end the line-feed search finds in
            // a third of the instructions.
            if (at - last > longLine) return last;
        } else {
            const std::uint32_t stops = here & marks.mayBeRecord;
            if (stops != 0) return at + std::countr_zero(stops);
            last = at + (lastByte - std::countl_zero(here));
        }
        starts = marks.feeds >> lastByte;
        at += lineStartMarksBytes;
    }
    return starts != 0 ? at : last;
}

// Hands every line of `bytes` to checkLine; returns where the unfinished
// last line starts, or where it stopped when the output was lost. The first
// `scanned` bytes are known to hold no line feed, so that a long line is not
// searched again with every read. A line not searched yet may be a vertex
// or a polygon record, which the model reads straight from the bytes,
// before its line feed is known.
std::size_t checkBlock(std::string_view bytes, std::size_t scanned, face& polygon, console& out) {
    if (scanned >= bytes.size()) return 0;  // an empty mapping has no address
    const char* const data = bytes.data();
    const char* const end = data + bytes.size();
    const char* line = data;
    const char* searched = data + scanned;  // where the line feed is looked for
    while (searched != end) {
        if (end - line > prefetchDistance) scan::prefetch(line + prefetchDistance);
        if (line == searched) {
            if (const char* const feed = readVertexLine(line, end)) {
                line = searched = feed + 1;
                continue;
            }
            if (const char* const feed = checkFaceLine(line, end, polygon, reportsOf(out))) {
                line = searched = feed + 1;
                if (!flushIfDue(out)) break;
                continue;
            }
            if constexpr (scan::skipsLinesByMarks) {
                if (const char* const next = skipOtherLines(line, end); next != line) {
                    line = searched = next;
                    continue;
                }
            }
        }
        const char* const feed = scan::findLineFeed(searched, end);
        if (feed == nullptr) break;
        checkLine(std::string_view(line, static_cast<std::size_t>(feed - line)), polygon,
                  reportsOf(out));
        line = searched = feed + 1;
        if (!flushIfDue(out)) break;  // the output is lost: nothing more to do
    }
    return static_cast<std::size_t>(line - data);
}

// The file read in place, a window at a time, where the platform can map
// it: no copy of its bytes at all. A window starts at the line the last
// one left unfinished, and doubles while a single line fills it. False
// when the file cannot be mapped from its start.
bool checkMappedModel(modelFile* file, face& polygon, console& out) {
    const std::size_t firstWindow = modelFilePieces(file).window;
    std::uint64_t offset = 0;
    std::size_t window = firstWindow;
    std::size_t scanned = 0;  // bytes from `offset` known to hold no line feed
    for (;;) {
        mappedBytes bytes;
        if (!mapModelFile(file, offset, window, bytes)) {
            // The file maps, so what fails later is room for the window.
            if (offset != 0 || window != firstWindow) throw std::bad_alloc();
            return false;
        }
        const std::string_view text(bytes.data, bytes.size);
        const bool last = bytes.size < window;
        const std::size_t lineStart = checkBlock(text, scanned, polygon, out);
        // Bytes lost to a shrinking file read as zeros: no line is taken
        // from them, and the file ends there.
        const bool lost = modelFileShrank();
        if (last && !lost && lineStart < text.size() && outcomeOf(out) == writeOutcome::written) {
            checkLine(text.substr(lineStart), polygon, reportsOf(out));
        }
        unmapModelFile(bytes);
        if (last || lost || !flushIfLate(out)) return true;
        if (lineStart == 0) {
            if (window > SIZE_MAX / 2) throw std::bad_alloc();
            window *= 2;
            scanned = text.size();
        } else {
            offset += lineStart;
            window = firstWindow;
            scanned = 0;
        }
    }
}

// The file read through a buffer, for what cannot be mapped.
void checkReadModel(modelFile* file, face& polygon, console& out) {
    std::vector<char> buffer(modelFilePieces(file).block);
    std::size_t filled = 0;  // bytes of the buffer holding file data
    for (;;) {
        // A pipe or a device may keep the next read waiting for long.
        if (!flushBeforeRead(out)) return;
        const std::size_t got = readModelFile(file, buffer.data() + filled, buffer.size() - filled);
        if (got == 0) break;
        const std::size_t scanned = filled;  // the unfinished line, searched before
        filled += got;
        const std::size_t lineStart =
            checkBlock(std::string_view(buffer.data(), filled), scanned, polygon, out);
        if (outcomeOf(out) != writeOutcome::written) return;
        // Keep the unfinished line at the front and read more after it.
        std::memmove(buffer.data(), buffer.data() + lineStart, filled - lineStart);
        filled -= lineStart;
        if (filled == buffer.size()) {
            if (buffer.size() > buffer.max_size() / 2) throw std::bad_alloc();
            buffer.resize(buffer.size() * 2);
        }
    }
    if (filled > 0) checkLine(std::string_view(buffer.data(), filled), polygon, reportsOf(out));
}

}  // namespace

checkEnd checkModel(modelFile* file, console& out) {
    try {
        face polygon;
        if (!checkMappedModel(file, polygon, out)) checkReadModel(file, polygon, out);
        return flushConsole(out) ? checkEnd::finished : checkEnd::outputLost;
    } catch (const std::bad_alloc&) {
        return flushConsole(out) ? checkEnd::outOfMemory : checkEnd::outputLost;
    }
}
