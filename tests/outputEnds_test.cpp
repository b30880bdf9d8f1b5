// Where the output goes when it cannot all be written: a full disk, a pipe
// whose reader leaves, and a terminal, where the reports are wanted as they
// are made. The real executable reads a model that is a FIFO, so that each
// test sees how far it read before it ended. POSIX only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "blockSizes.h"
#include "fifoFeed.h"
#include "reports.h"
#include "runProgram.h"
#include "terminalSession.h"

extern char** environ;

namespace {

// Far more polygons than fit in one output block (blockSizes.h): a run that
// reads all of them has not ended when its output did.
std::string manyPolygons() {
    std::string model = "v 0 0 0\n";
    for (int i = 0; i < 4000000; ++i) model += "f 1\n";
    return model;
}

// Runs objcheck on `model` with standard input empty and standard output
// and standard error where given.
pid_t startObjcheck(const std::string& model, int output, int error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
    const char* const argv[] = {OBJCHECK_PATH, model.c_str(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, OBJCHECK_PATH, &actions, nullptr,
                                    const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot run " OBJCHECK_PATH);
    return child;
}

// As startObjcheck, with its files limited to `limit` bytes (ulimit -f).
pid_t startObjcheckWithFileSizeLimit(const std::string& model, int output, int error,
                                     rlim_t limit) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        const struct rlimit fileSize { limit, limit };
        const int input = open("/dev/null", O_RDONLY);
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || input < 0 || dup2(input, STDIN_FILENO) < 0 ||
            dup2(output, STDOUT_FILENO) < 0 || dup2(error, STDERR_FILENO) < 0) {
            _exit(127);
        }
        execl(OBJCHECK_PATH, OBJCHECK_PATH, model.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

struct endedRun {
    int exitStatus = -1;  // -1: it did not end by itself, and was killed
    std::string error;    // what it wrote on standard error
};

// Reads standard error to its end, then waits for the run to end; a run
// that does not end within `patience` is killed.
endedRun awaitEnd(pid_t child, int error) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    endedRun run;
    char block[4096];
    for (;;) {
        pollfd ready{error, POLLIN, 100};
        if (poll(&ready, 1, 100) > 0) {
            const ssize_t got = read(error, block, sizeof block);
            if (got == 0) break;
            if (got > 0) run.error.append(block, static_cast<std::size_t>(got));
        }
        if (std::chrono::steady_clock::now() > deadline) break;
    }
    int status = 0;
    pid_t got;
    while ((got = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (got == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return run;
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(outputEnds, FullDiskEndsTheRunEarlyWithOneLineOnStandardError) {
    fifoFeed feed;
    feed.rest = manyPolygons();
    startFeed(feed, "fullDisk.fifo");
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    int error[2];
    ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
    const pid_t child = startObjcheck(feed.path, full, error[1]);
    close(full);
    close(error[1]);
    const endedRun run = awaitEnd(child, error[0]);
    close(error[0]);
    finishFeed(feed);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.error, "Nie mozna zapisac raportu: brak miejsca na dysku\n");
    EXPECT_TRUE(feed.readerLeft) << feed.written << " bytes read of " << feed.rest.size();
    EXPECT_LT(feed.written, feed.rest.size() / 8);
}

TEST(outputEnds, FileSizeLimitEndsTheRunAsAFullDiskDoes) {
    // The limit's signal (SIGXFSZ) would end the process silently, with no
    // word of why; the write that fails instead says it.
    std::string model = "v 0 0 0\n";
    std::string reports;
    for (int i = 1; i <= 100000; ++i) {
        model += "f 1\n";
        reports += valid(i, 1);
    }
    constexpr rlim_t limit = 100000;
    const std::string modelPath = writeTemporaryFile("fileSizeLimit.obj", model);
    const std::string outputPath = temporaryFolder() + "/fileSizeLimit.txt";
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    int error[2];
    ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
    const pid_t child = startObjcheckWithFileSizeLimit(modelPath, output, error[1], limit);
    close(output);
    close(error[1]);
    const endedRun run = awaitEnd(child, error[0]);
    close(error[0]);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.error, "Nie mozna zapisac raportu: plik raportu jest za duzy\n");
    // Every byte up to the limit, and nothing of the pause.
    std::ifstream written(outputPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, reports.substr(0, limit));
}

TEST(outputEnds, ReaderLeavingThePipeEndsTheRunEarlyAndQuietly) {
    fifoFeed feed;
    feed.rest = manyPolygons();
    startFeed(feed, "closedPipe.fifo");
    int output[2];
    int error[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
    const pid_t child = startObjcheck(feed.path, output[1], error[1]);
    close(output[1]);
    close(error[1]);
    // As `| head -3` reads.
    std::string lines;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::count(lines.begin(), lines.end(), '\n') < 3 &&
           std::chrono::steady_clock::now() < deadline) {
        char block[256];
        pollfd ready{output[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const ssize_t got = read(output[0], block, sizeof block);
        if (got <= 0) break;
        lines.append(block, static_cast<std::size_t>(got));
    }
    close(output[0]);
    const endedRun run = awaitEnd(child, error[0]);
    close(error[0]);
    finishFeed(feed);
    const std::string firstThree = valid(1, 1) + valid(2, 1) + valid(3, 1);
    EXPECT_EQ(lines.substr(0, firstThree.size()), firstThree);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.error, "");
    EXPECT_TRUE(feed.readerLeft) << feed.written << " bytes read of " << feed.rest.size();
    EXPECT_LT(feed.written, feed.rest.size() / 8);
}

// Reports of many output blocks reach a regular file whole, once each and
// in order.
TEST(outputEnds, ReportsOfManyBlocksReachAFileWholeAndInOrder) {
    std::string model = "v 0 0 0\nv 1 1 1\n";
    std::string reports;
    for (int i = 1; i <= 100000; ++i) {
        model += i % 7 == 0 ? "f 1 3\n" : "f 1 2 -1\n";
        reports += i % 7 == 0 ? invalid(i, "3") : valid(i, 3);
    }
    ASSERT_GT(reports.size(), 20 * outputBlockSize);
    const std::string modelPath = writeTemporaryFile("manyBlocks.obj", model);
    const std::string outputPath = temporaryFolder() + "/manyBlocks.txt";
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    int error[2];
    ASSERT_EQ(pipe2(error, O_CLOEXEC), 0);
    const pid_t child = startObjcheck(modelPath, output, error[1]);
    close(output);
    close(error[1]);
    const endedRun run = awaitEnd(child, error[0]);
    close(error[0]);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.error, "");
    std::ifstream written(outputPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, reports + "\n" + pauseOutput());
}

TEST(outputEnds, ReportsOnATerminalAppearAsTheyAreMade) {
    terminalSession session;
    fifoFeed feed;
    feed.head = "v 0 0 0\nf 1\n";
    feed.rest = "f 1\nf 2\n";
    feed.pause = std::chrono::seconds(3);
    startFeed(feed, "asMade.fifo");
    startJob(session, {OBJCHECK_PATH, feed.path}, true);
    ASSERT_TRUE(awaitOutput(session, onTerminal(valid(1, 1)))) << session.seen;
    const auto shownAt = std::chrono::steady_clock::now();
    EXPECT_FALSE(feed.wentOn) << "the first report came only with the rest of the model";
    const std::chrono::steady_clock::time_point headWrittenAt{
        std::chrono::steady_clock::duration(feed.headWrittenAt.load())};
    EXPECT_LT(shownAt - headWrittenAt, std::chrono::seconds(1));
    tellToGoOn(feed);
    const std::string untilThePause =
        onTerminal(valid(1, 1) + valid(2, 1) + invalid(3, "2") + "\n") +
        "Nacisnij dowolny klawisz, aby kontynuowac . . .";
    ASSERT_TRUE(awaitOutput(session, untilThePause)) << session.seen;
    type(session, "k");
    int status = 0;
    ASSERT_TRUE(nextJobEvent(session, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(allOutput(session), untilThePause + "\r\n");
}

}  // namespace
