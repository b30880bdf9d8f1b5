#include "console.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

// A full block of reports is written by a thread of its own, so that the
// system's copy of it into a file or a pipe overlaps the reading of the
// next: to a file that copy is a fifth of the run. Only one block is ever
// handed over: the next waits until it is out, so reports go out in order
// and the memory held is two blocks.
struct blockWriter {
    std::mutex lock;
    std::condition_variable changed;
    outputBuffer block;  // handed over to be written, while `full`
    bool full = false;
    bool stopping = false;
    writeOutcome outcome = writeOutcome::written;  // of the last block written
    std::thread thread;
};

namespace {

void writeBlocks(blockWriter& writer) {
    std::unique_lock<std::mutex> held(writer.lock);
    for (;;) {
        writer.changed.wait(held, [&writer] { return writer.full || writer.stopping; });
        if (!writer.full) return;
        held.unlock();
        const writeOutcome outcome =
            writeStandardOutput(writer.block.data.get(), writer.block.size);
        held.lock();
        writer.outcome = outcome;
        writer.block.size = 0;
        writer.full = false;
        writer.changed.notify_all();
    }
}

// Waits until the block handed over is out; false if writing it failed.
bool waitForWriter(console& out) {
    blockWriter& writer = *out.writer;
    std::unique_lock<std::mutex> held(writer.lock);
    writer.changed.wait(held, [&writer] { return !writer.full; });
    if (writer.outcome != writeOutcome::written) out.outcome = writer.outcome;
    return out.outcome == writeOutcome::written;
}

// The thread and its block, once: without them, blocks are written in turn.
void startWriter(console& out) {
    out.writerTried = true;
    try {
        std::unique_ptr<blockWriter, blockWriterEnd> writer(new blockWriter);
        makeRoom(writer->block, out.pending.capacity);
        writer->thread = std::thread(writeBlocks, std::ref(*writer));
        out.writer = std::move(writer);
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
}

// Hands the pending block to the writer, taking back the one it has
// written; false once a write has failed.
bool handOver(console& out) {
    if (!waitForWriter(out)) return false;
    blockWriter& writer = *out.writer;
    {
        const std::lock_guard<std::mutex> held(writer.lock);
        std::swap(writer.block, out.pending);
        writer.full = true;
    }
    writer.changed.notify_all();
    return true;
}

// How long a report may wait on a terminal for others to go out with it,
// and how many bytes of reports come between two looks at the clock.
constexpr std::chrono::milliseconds terminalDelay{30};
constexpr std::size_t terminalCheckStep = 512;

}  // namespace

console openConsole() {
    console out;
    if (prepareStandardOutput()) {
        out.terminal = true;
        out.flushAt = 1;  // the first report starts the clock
    }
    // Room for a full block and a few long reports beyond it. Without it the
    // run still works, growing the buffer as reports come.
    try {
        makeRoom(out.pending, outputBlockSize * 2);
    } catch (const std::bad_alloc&) {
    }
    return out;
}

void blockWriterEnd::operator()(blockWriter* writer) const {
    {
        const std::lock_guard<std::mutex> held(writer->lock);
        writer->stopping = true;
    }
    writer->changed.notify_all();
    if (writer->thread.joinable()) writer->thread.join();
    delete writer;
}

bool flushConsole(console& out) {
    if (out.outcome != writeOutcome::written) return false;
    if (out.writer && !waitForWriter(out)) return false;
    if (out.pending.size != 0) {
        out.outcome = writeStandardOutput(out.pending.data.get(), out.pending.size);
        out.pending.size = 0;
    }
    if (out.terminal) {
        out.timing = false;
        out.flushAt = 1;
    }
    return out.outcome == writeOutcome::written;
}

bool serveConsole(console& out) {
    if (!out.terminal) {
        if (out.outcome != writeOutcome::written) return false;
        if (!out.writerTried) startWriter(out);
        return out.writer ? handOver(out) : flushConsole(out);
    }
    if (out.pending.size >= terminalBlockSize) return flushConsole(out);
    const auto now = std::chrono::steady_clock::now();
    if (!out.timing) {
        out.timing = true;
        out.oldest = now;
    } else if (now - out.oldest >= terminalDelay) {
        return flushConsole(out);
    }
    out.flushAt = out.pending.size + terminalCheckStep;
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
