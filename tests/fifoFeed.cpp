/*
 * Plays a model into a FIFO from a thread of its own: the head at once, then a wait, then the
 * rest. startFeed launches that thread, tellToGoOn cuts the wait short and finishFeed joins it.
 * `goOn` is shared under the lock, while `written` and `readerLeft` are plain fields that only the
 * join makes readable.
 */
#include "fifoFeed.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runProgram.h"

namespace {

// Writes `bytes` in pieces, counting what was taken; false at the first
// failure.
bool feedBytes(fifoFeed& feed, int descriptor, std::string_view bytes) {
    constexpr std::size_t piece = 65536;
    while (!bytes.empty()) {
        // A write may take less than offered, so the count and the view both move by its result:
        // 100000 bytes go as 65536 and 34464 if each is taken whole.
        const ssize_t got = write(descriptor, bytes.data(), std::min(piece, bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            feed.readerLeft = got < 0 && errno == EPIPE;
            return false;
        }
        feed.written += static_cast<std::size_t>(got);
        bytes.remove_prefix(static_cast<std::size_t>(got));
    }
    return true;
}

void writeFeed(fifoFeed& feed) {
    // A reader that has gone shows as EPIPE here; the signal it raises stays
    // with this thread, blocked, and goes when the thread ends.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Unblocked, SIGPIPE would by default end the whole test process.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int descriptor;
    // Without a reader a non-blocking open fails at once, which lets the deadline be checked; a
    // blocking one could hold the join forever.
    while ((descriptor = open(feed.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (descriptor < 0) return;
    // Blocking again, so that a full pipe makes write wait; EAGAIN would count as a failure in
    // feedBytes.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (feedBytes(feed, descriptor, feed.head)) {
        feed.headWrittenAt = std::chrono::steady_clock::now().time_since_epoch().count();
        {
            std::unique_lock<std::mutex> held(feed.lock);
            // The predicate catches a `goOn` set before the wait began and ignores spurious
            // wakeups.
            feed.told.wait_for(held, feed.pause, [&] { return feed.goOn; });
        }
        feed.wentOn = true;
        feedBytes(feed, descriptor, feed.rest);
    }
    close(descriptor);
}

}  // namespace

void startFeed(fifoFeed& feed, const std::string& name) {
    feed.path = temporaryFolder() + "/" + name;
    if (mkfifo(feed.path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + feed.path);
    feed.writer = std::thread(writeFeed, std::ref(feed));
}

void tellToGoOn(fifoFeed& feed) {
    {
        std::lock_guard<std::mutex> held(feed.lock);
        feed.goOn = true;
    }
    feed.told.notify_all();
}

void finishFeed(fifoFeed& feed) {
    // Not joinable if never started or already joined, so a test may call this before the
    // destructor does.
    if (feed.writer.joinable()) feed.writer.join();
}

fifoFeed::~fifoFeed() {
    // Told first, or the join would sit out the rest of `pause`.
    tellToGoOn(*this);
    finishFeed(*this);
    if (!path.empty()) unlink(path.c_str());
}
