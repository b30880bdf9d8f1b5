#include "console.h"

#include <new>

#include "platform.h"

console openConsole() {
    console out;
    if (prepareStandardOutput()) out.flushAt = 1;
    // Room for a full block and a few long reports beyond it. Without it the
    // run still works, growing the buffer as reports come.
    try {
        out.pending.reserve(outputBlockSize * 2);
    } catch (const std::bad_alloc&) {
    }
    return out;
}

void flushConsole(console& out) {
    writeStandardOutput(out.pending.data(), out.pending.size());
    out.pending.clear();
}

void printLine(console& out, std::string_view text) {
    flushConsole(out);
    writeStandardOutput(text.data(), text.size());
    writeStandardOutput("\n", 1);
}
