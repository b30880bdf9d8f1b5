#include "lineLoop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "longLine.h"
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
            // fewer instructions than these marks.
            if (at - last > longLine) return last;
        } else {
            const std::uint32_t stops = here & marks.mayBeRecord;
            if (stops != 0) return at + lowestBit(stops);
            last = at + highestBit(here);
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
            if (const char* feed = readVertexLine(line, end)) {
                // Vertex lines come in runs: the next is tried at once,
                // without the tests for the lines of other kinds.
                do {
                    line = searched = feed + 1;
                    if (end - line > prefetchDistance) scan::prefetch(line + prefetchDistance);
                } while ((feed = readVertexLine(line, end)) != nullptr);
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

// The rest of the long line that `bytes` go on with, handed on up to its
// line feed if they hold one: where the lines after it start, or the end of
// `bytes`. A line being passed over is not looked at again.
std::size_t continueFrom(longLine& pending, std::string_view bytes, face& polygon, console& out) {
    const char* const data = bytes.data();
    const char* const feed =
        bytes.empty() ? nullptr : scan::findLineFeed(data, data + bytes.size());
    const std::size_t pieceEnd =
        feed != nullptr ? static_cast<std::size_t>(feed - data) : bytes.size();
    if (pending.at != longLine::stage::passOver) {
        continueLongLine(pending, bytes.substr(0, pieceEnd), feed != nullptr, polygon,
                         reportsOf(out));
    }
    if (feed == nullptr) return bytes.size();
    pending = longLine{};
    flushIfDue(out);
    return pieceEnd + 1;
}

// The file's end: the unfinished last line is a line too.
void finishModel(longLine& pending, std::string_view tail, face& polygon, console& out) {
    if (isLongLine(pending)) {
        if (pending.at != longLine::stage::passOver) {
            continueLongLine(pending, tail, true, polygon, reportsOf(out));
        }
    } else if (!tail.empty()) {
        checkLine(tail, polygon, reportsOf(out));
    }
}

// The window being read, unmapped however its reading ends: the bus-error
// handover of the pause counts on no window being left mapped.
struct mappedWindow {
    mappedBytes bytes;
    mappedWindow() = default;
    mappedWindow(const mappedWindow&) = delete;
    mappedWindow& operator=(const mappedWindow&) = delete;
    ~mappedWindow() { unmapModelFile(bytes); }
};

// The file read in place, a window at a time, where the platform can map
// it: no copy of its bytes at all. A window starts at the line the last
// one left unfinished; a line that fills a window is read on a piece at a
// time. False when the file cannot be mapped from its start.
bool checkMappedModel(modelFile* file, face& polygon, console& out) {
    const std::size_t window = modelFilePieces(file).window;
    std::uint64_t offset = 0;
    longLine pending;
    for (;;) {
        mappedWindow mapped;
        if (!mapModelFile(file, offset, window, mapped.bytes)) {
            // The file maps, so what fails later is room for the window.
            if (offset != 0) throw std::bad_alloc();
            return false;
        }
        std::string_view text(mapped.bytes.data, mapped.bytes.size);
        bool last = text.size() < window;
        std::size_t lineStart = isLongLine(pending) ? continueFrom(pending, text, polygon, out) : 0;
        if (outcomeOf(out) != writeOutcome::written) return true;
        lineStart += checkBlock(text.substr(lineStart), 0, polygon, out);
        if (outcomeOf(out) != writeOutcome::written) return true;
        if (modelFileShrank()) {
            // Bytes lost to a shrinking file read as zeros, which end no
            // line: the file ends where it ends now, and its last piece is
            // checked as a run on the cut file would check it.
            const std::uint64_t size = modelFileSize(file);
            const std::uint64_t kept = size > offset ? size - offset : 0;
            text = text.substr(0, std::max<std::size_t>(
                                      lineStart, static_cast<std::size_t>(
                                                     std::min<std::uint64_t>(kept, text.size()))));
            last = true;
        }
        if (last) {
            finishModel(pending, text.substr(lineStart), polygon, out);
            return true;
        }
        if (!flushIfLate(out)) return true;
        if (lineStart == 0) {
            continueLongLine(pending, text, false, polygon, reportsOf(out));
            lineStart = text.size();
        }
        offset += lineStart;
    }
}

// The file read through a buffer, for what cannot be mapped. The buffer
// keeps the unfinished line at its front for the next read, and grows for
// a line longer than a block up to the size of a mapped window, so that
// such lines are read as fast as mapped ones; a line that fills it then is
// read on a piece at a time.
void checkReadModel(modelFile* file, face& polygon, console& out) {
    const modelPieces pieces = modelFilePieces(file);
    std::vector<char> buffer(pieces.block);
    std::size_t filled = 0;  // bytes of the unfinished line, searched before
    longLine pending;
    for (;;) {
        // A pipe or a device may keep the next read waiting for long.
        if (!flushBeforeRead(out)) return;
        const std::size_t got = readModelFile(file, buffer.data() + filled, buffer.size() - filled);
        if (got == 0) break;
        const std::string_view bytes(buffer.data(), filled + got);
        std::size_t lineStart =
            isLongLine(pending) ? continueFrom(pending, bytes, polygon, out) : 0;
        if (outcomeOf(out) != writeOutcome::written) return;
        lineStart += checkBlock(bytes.substr(lineStart), filled, polygon, out);
        if (outcomeOf(out) != writeOutcome::written) return;
        if (lineStart == 0 && bytes.size() == buffer.size() && buffer.size() >= pieces.window) {
            continueLongLine(pending, bytes, false, polygon, reportsOf(out));
            lineStart = bytes.size();
        }
        filled = bytes.size() - lineStart;
        std::memmove(buffer.data(), buffer.data() + lineStart, filled);
        if (filled == buffer.size()) buffer.resize(2 * buffer.size());
    }
    finishModel(pending, std::string_view(buffer.data(), filled), polygon, out);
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
