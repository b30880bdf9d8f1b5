#include "console.h"

#include <new>

namespace {

// How long a report may wait on a terminal for others to go out with it,
// and how many bytes of reports come between two looks at the clock.
constexpr std::chrono::milliseconds terminalDelay{30};
constexpr std::size_t terminalCheckStep = 512;

}  // namespace

console openConsole() {
    console out;
    if (prepareStandardOutput()) {
        out.terminal = true;
        out.nextLook = 1;  // the first report starts the clock
    }
    // Room for a full block and a few long reports beyond it. Without it the
    // run still works, growing the buffer as reports come.
    try {
        makeRoom(out.pending, outputBlockSize * 2);
    } catch (const std::bad_alloc&) {
    }
    return out;
}

bool flushConsole(console& out) {
    if (out.outcome != writeOutcome::written) return false;
    if (out.pending.size != 0) {
        out.outcome = writeStandardOutput(out.pending.data.get(), out.pending.size);
        out.pending.size = 0;
    }
    if (out.terminal) {
        out.timing = false;
        out.nextLook = 1;
    }
    return out.outcome == writeOutcome::written;
}

bool serveConsole(console& out) {
    if (!out.terminal || out.pending.size >= terminalBlockSize) return flushConsole(out);
    const auto now = std::chrono::steady_clock::now();
    if (!out.timing) {
        out.timing = true;
        out.oldest = now;
    } else if (now - out.oldest >= terminalDelay) {
        return flushConsole(out);
    }
    out.nextLook = out.pending.size + terminalCheckStep;
    return true;
}

bool flushIfLate(console& out) {
    if (!out.timing || std::chrono::steady_clock::now() - out.oldest < terminalDelay) {
        return out.outcome == writeOutcome::written;
    }
    return flushConsole(out);
}

bool printLine(console& out, std::string_view text) {
    if (!flushConsole(out)) return false;
    out.outcome = writeStandardOutput(text.data(), text.size());
    if (out.outcome == writeOutcome::written) {
        out.outcome = writeStandardOutput(outputLineBreak.data(), outputLineBreak.size());
    }
    return out.outcome == writeOutcome::written;
}
